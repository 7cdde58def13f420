#pragma once

#include "vek/common/iresstorage.hpp"

#include <memory>
#include <vector>

namespace sf {
class Texture;
}

namespace vek::cmn {

// Loading options of a resource type that has none.
struct NoOptions
{};

// Loading options of textures.
struct TextureOptions
{
    bool mipmaps = false;
    bool smooth = false;
    bool repeat = false;
};

template <typename T>
struct ResOptions
{
    using type = NoOptions;
};
template <>
struct ResOptions<sf::Texture>
{
    using type = TextureOptions;
};

// One cached resource of type T. The T is created with the storage, before anything is loaded
// into it. Holders of the shared T keep the bytes it reads from (fonts, music) alive with it,
// so both may outlive the storage.
template <typename T>
class ResStorage : public IResStorage
{
public:
    using Tag = typename ResOptions<T>::type;

    static inline const int s_typeId = core::nextTypeId();

    ResStorage() : m_payload(std::make_shared<Payload>()) {}

    int getTypeId() const override { return s_typeId; }

    T& object() { return m_payload->object; }
    std::shared_ptr<T> shared() const { return std::shared_ptr<T>(m_payload, &m_payload->object); }
    // The file contents for types that read from them for their whole life; empty otherwise.
    std::vector<char>& bytes() { return m_payload->bytes; }

private:
    struct Payload
    {
        std::vector<char> bytes;  // declared first: the object goes before the bytes it reads
        T object;
    };
    std::shared_ptr<Payload> m_payload;
};

}  // namespace vek::cmn
