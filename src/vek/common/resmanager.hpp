#pragma once

#include "vek/common/logchannel.hpp"
#include "vek/common/resstorage.hpp"
#include "vek/common/sfmusicbuffer.hpp"
#include "vek/common/textutils.hpp"
#include "vek/common/wholefile.hpp"
#include "vek/core/checkedptr.hpp"
#include "vek/core/noncopyable.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

class TiXmlElement;

namespace vek::cmn {

// The one place resources come from (a weak singleton). Loaded resources are cached under their
// file name (the text after the last '/' or '\'), whatever directory they were asked for from,
// and handed out as shared, null-checked references. File extensions choose the type that a
// package member is loaded as.
//
// Resource types: sf::Font, sf::Texture and SfMusicBuffer are handled here; any other T that
// offers bool loadFromFile(const std::string&) and bool loadFromMemory(const void*, std::size_t)
// can be registered and fetched as well.
class ResManager : public core::NonCopyable
{
public:
    template <typename T>
    using Tag = typename ResStorage<T>::Tag;

    // The loader registered for one file extension.
    class ITagWrapper
    {
    public:
        virtual ~ITagWrapper() = default;
        // Loads a package member; resElement is the member's description in the package
        // metadata, or null.
        bool load(ResManager& manager, const std::string& fileName, std::vector<char> bytes,
                  const TiXmlElement* resElement)
        {
            return loadReusing(manager, fileName, bytes, resElement);
        }
        // The same, for a caller that reads member after member into one buffer: a resource
        // that reads its bytes for as long as it lives (fonts, music) takes them and leaves the
        // vector empty; any other leaves them, so that their storage serves the next member.
        virtual bool loadReusing(ResManager& manager, const std::string& fileName, std::vector<char>& bytes,
                                 const TiXmlElement* resElement) = 0;
    };

    // Loads members as T with the options registered for the extension.
    template <typename T>
    class TagWrapper : public ITagWrapper
    {
    public:
        explicit TagWrapper(const Tag<T>& tag) : m_tag(tag) {}
        bool loadReusing(ResManager& manager, const std::string& fileName, std::vector<char>& bytes,
                         const TiXmlElement* resElement) override
        {
            return manager.loadFromBytes<T>(fileName, bytes, optionsFor(m_tag, resElement));
        }

    private:
        Tag<T> m_tag;
    };

    ResManager();
    ~ResManager();

    // Extensions are compared without regard to ASCII case; a later registration of the same
    // extension replaces the earlier one.
    template <typename T>
    void registerExtension(const std::string& extension, const Tag<T>& tag);
    // The loader registered for the extension, or null.
    ITagWrapper* findLoader(const std::string& extension);

    // Loads the package at path and the packages it requires; failures are logged.
    void loadPackage(const std::string& path);

    // Loads a resource from its file's bytes under the file name of name. False when the name is
    // already taken (the first resource stays) or the bytes do not load.
    template <typename T>
    bool loadFromMemory(const std::string& name, std::vector<char> bytes, const Tag<T>& options = {});

    // The cached resource of that file name, or else the one loaded from the file at path. Empty
    // when the file does not load or the name is cached as another type. The options apply only
    // to a resource loaded now.
    template <typename T>
    core::CheckedPtr<T> get(const std::string& path, const Tag<T>& options = {});

    // Options of a texture member: the registered ones, each replaced by the integer attribute of
    // the same name on the member's description where that holds a whole 32-bit integer.
    static TextureOptions optionsFor(const TextureOptions& registered, const TiXmlElement* resElement);
    static NoOptions optionsFor(const NoOptions& registered, const TiXmlElement*) { return registered; }

private:
    // loadFromMemory on bytes that are taken only by a resource that keeps them.
    template <typename T>
    bool loadFromBytes(const std::string& name, std::vector<char>& bytes, const Tag<T>& options);
    template <typename T>
    bool fillFromMemory(ResStorage<T>& storage, std::vector<char>& bytes, const Tag<T>& options);
    template <typename T>
    bool fillFromFile(ResStorage<T>& storage, const std::string& path, const Tag<T>& options);
    void applyTextureOptions(sf::Texture& texture, const TextureOptions& options);

    // m_mutex guards everything here; it is recursive because a package load holds it while the
    // loaders and nested package loads call back in.
    std::map<std::string, std::unique_ptr<IResStorage>> m_resources;
    std::map<std::string, std::unique_ptr<ITagWrapper>> m_loaders;
    LogChannel m_log;
    std::recursive_mutex m_mutex;
};

template <typename T>
void ResManager::registerExtension(const std::string& extension, const Tag<T>& tag)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_loaders[upperAscii(extension)] = std::make_unique<TagWrapper<T>>(tag);
}

template <typename T>
bool ResManager::loadFromMemory(const std::string& name, std::vector<char> bytes, const Tag<T>& options)
{
    return loadFromBytes<T>(name, bytes, options);
}

template <typename T>
bool ResManager::loadFromBytes(const std::string& name, std::vector<char>& bytes, const Tag<T>& options)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::string key = fileName(name);
    if (m_resources.count(key) != 0) {
        return false;
    }
    auto storage = std::make_unique<ResStorage<T>>();
    if (!fillFromMemory(*storage, bytes, options)) {
        return false;
    }
    m_resources.emplace(std::move(key), std::move(storage));
    return true;
}

template <typename T>
core::CheckedPtr<T> ResManager::get(const std::string& path, const Tag<T>& options)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::string key = fileName(path);
    const auto found = m_resources.find(key);
    if (found != m_resources.end()) {
        IResStorage* stored = found->second.get();
        if (stored->getTypeId() == ResStorage<T>::s_typeId) {
            if (auto* typed = dynamic_cast<ResStorage<T>*>(stored)) {
                return typed->shared();
            }
        }
        return {};
    }
    auto storage = std::make_unique<ResStorage<T>>();
    if (!fillFromFile(*storage, path, options)) {
        return {};
    }
    std::shared_ptr<T> object = storage->shared();
    m_resources.emplace(std::move(key), std::move(storage));
    return object;
}

template <typename T>
bool ResManager::fillFromMemory(ResStorage<T>& storage, std::vector<char>& bytes,
                                [[maybe_unused]] const Tag<T>& options)
{
    T& object = storage.object();
    if constexpr (std::is_same_v<T, sf::Font>) {
        // The font reads its glyphs from these bytes for as long as it lives.
        storage.bytes() = std::move(bytes);
        return object.loadFromMemory(storage.bytes().data(), storage.bytes().size());
    } else if constexpr (std::is_same_v<T, sf::Texture>) {
        if (!object.loadFromMemory(bytes.data(), bytes.size())) {
            return false;
        }
        applyTextureOptions(object, options);
        return true;
    } else if constexpr (std::is_same_v<T, SfMusicBuffer>) {
        storage.bytes() = std::move(bytes);
        object.m_bytes = &storage.bytes();
        return true;
    } else {
        return object.loadFromMemory(bytes.data(), bytes.size());
    }
}

template <typename T>
bool ResManager::fillFromFile(ResStorage<T>& storage, const std::string& path,
                              [[maybe_unused]] const Tag<T>& options)
{
    T& object = storage.object();
    if constexpr (std::is_same_v<T, sf::Texture>) {
        if (!object.loadFromFile(path)) {
            return false;
        }
        applyTextureOptions(object, options);
        return true;
    } else if constexpr (std::is_same_v<T, SfMusicBuffer>) {
        if (!readWholeFile(path, storage.bytes())) {
            return false;
        }
        object.m_bytes = &storage.bytes();
        return true;
    } else {
        return object.loadFromFile(path);
    }
}

}  // namespace vek::cmn
