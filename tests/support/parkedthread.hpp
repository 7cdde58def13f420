#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zelmo::test {

// Runs the body on a fresh thread and waits for it, so that nothing a test does to its thread
// (a name, a priority) outlives the test.
inline void onFreshThread(const std::function<void()>& body)
{
    std::thread worker(body);
    worker.join();
}

// A thread that waits until released, for operations on a thread other than the caller. It runs
// `start` on itself first (to note its id, say); the constructor returns once that is done, and
// what `start` wrote can then be read without further locking.
class ParkedThread
{
public:
    explicit ParkedThread(std::function<void()> start = [] {})
        : m_thread([this, start = std::move(start)] {
              std::unique_lock<std::mutex> lock(m_mutex);
              start();
              m_started = true;
              m_ready.notify_all();
              m_ready.wait(lock, [this] { return m_released; });
          })
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [this] { return m_started; });
    }

    ParkedThread(const ParkedThread&) = delete;
    ParkedThread& operator=(const ParkedThread&) = delete;

    ~ParkedThread()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_released = true;
        }
        m_ready.notify_all();
        m_thread.join();
    }

    std::thread::native_handle_type handle() { return m_thread.native_handle(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_started = false;
    bool m_released = false;
    std::thread m_thread;  // last: it starts once the members it uses exist
};

}  // namespace zelmo::test
