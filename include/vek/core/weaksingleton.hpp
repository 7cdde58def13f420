#pragma once

#include <memory>
#include <mutex>

namespace vek::core {

// Tag that makes a WeakSingleton<T>::Ptr acquire its instance at construction.
struct AcquireTag
{};
inline constexpr AcquireTag acquire{};

// A process-wide service that exists exactly while some handle to it is alive: after the last
// handle goes the instance is destroyed, and the next getInstance() builds a fresh one.
template <typename T>
class WeakSingleton
{
public:
    struct InstanceHandle
    {
        T instance;
    };

    static std::shared_ptr<InstanceHandle> getInstance()
    {
        // Handles may be taken on several threads (the logger's channel, the audio engine);
        // the lock keeps two first callers from building two instances.
        std::lock_guard<std::mutex> lock(mutex());
        std::shared_ptr<InstanceHandle> alive = current().lock();
        if (!alive) {
            alive = std::make_shared<InstanceHandle>();
            current() = alive;
        }
        return alive;
    }

    // The live instance, or null when no handle holds one; never builds one.
    static std::shared_ptr<InstanceHandle> existing()
    {
        std::lock_guard<std::mutex> lock(mutex());
        return current().lock();
    }

    // The handle users keep. An empty one (default-constructed or moved from) acquires the
    // instance again on its next access.
    class Ptr
    {
    public:
        Ptr() = default;
        explicit Ptr(AcquireTag) : m_handle(getInstance()) {}

        T* operator->() { return &get(); }
        T& operator*() { return get(); }
        T& get()
        {
            if (!m_handle) {
                m_handle = getInstance();
            }
            return m_handle->instance;
        }

        bool isEmpty() const { return !m_handle; }
        void reset() { m_handle.reset(); }

    private:
        std::shared_ptr<InstanceHandle> m_handle;
    };

private:
    static std::weak_ptr<InstanceHandle>& current()
    {
        static std::weak_ptr<InstanceHandle> instance;
        return instance;
    }
    static std::mutex& mutex()
    {
        static std::mutex instance;
        return instance;
    }
};

}  // namespace vek::core
