#pragma once

#include "vek/core/resexception.hpp"

#include <memory>

namespace vek::core {

// A shared, possibly empty reference to a resource. Testing it for emptiness is free;
// dereferencing an empty one throws vek::cmn::ResException.
template <typename T>
class CheckedPtr
{
public:
    CheckedPtr() = default;
    CheckedPtr(std::shared_ptr<T> object) : m_object(std::move(object)) {}

    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }

    explicit operator bool() const { return m_object != nullptr; }
    bool isNull() const { return m_object == nullptr; }

    // The plain pointer, null when empty; never throws.
    T* get() const { return m_object.get(); }
    const std::shared_ptr<T>& shared() const { return m_object; }
    void reset() { m_object.reset(); }

    friend bool operator==(const CheckedPtr& a, const CheckedPtr& b) { return a.m_object == b.m_object; }
    friend bool operator!=(const CheckedPtr& a, const CheckedPtr& b) { return a.m_object != b.m_object; }

private:
    T& deref() const
    {
        if (!m_object) {
            throw vek::cmn::ResException("CheckedPtr: Null pointer dereferenced.");
        }
        return *m_object;
    }

    std::shared_ptr<T> m_object;
};

}  // namespace vek::core
