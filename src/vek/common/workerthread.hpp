#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vek::cmn {

// Runs jobs one at a time, in the order they were posted, on a thread of its own that starts
// with the first job: whoever posts a slow job (a file written and synced, perhaps after waiting
// for another process's lock) goes on at once. The destructor runs what is still queued and
// joins, so that nothing posted is lost at exit.
//
// m_mutex guards the queue and the flags; any thread may post and wait. Header only: the
// engine's sources compile in batches, and this one is small.
class WorkerThread
{
public:
    using Job = std::function<void()>;

    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void post(Job job);
    // Returns once every job posted before the call has run.
    void waitIdle() const;

private:
    void run();

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

inline WorkerThread::~WorkerThread()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

inline void WorkerThread::post(Job job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
        if (!m_thread.joinable()) {
            m_thread = std::thread(&WorkerThread::run, this);
        }
    }
    m_changed.notify_all();
}

inline void WorkerThread::waitIdle() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

inline void WorkerThread::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty()) {
            return;  // stopped, and nothing left to run
        }
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        job();
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

}  // namespace vek::cmn
