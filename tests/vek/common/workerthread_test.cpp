/*
 * Holds a worker's first job on a future so that the tests decide when the queue may advance. The
 * first test shows that posting does not block and that jobs run in order on another thread; the
 * second, that destroying the worker finishes the queued jobs.
 */
#include "vek/common/workerthread.hpp"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

using vek::cmn::WorkerThread;

TEST(ThreadedWorkerThread, PostReturnsWhileAJobRunsAndJobsRunInOrderOffTheCaller)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    // Declared after everything the jobs capture by reference, so it is destroyed first and no job
    // outlives its captures.
    WorkerThread worker;
    for (int i = 0; i < 3; ++i) {
        worker.post([&, i] {
            if (i == 0) {
                released.wait();  // a write that waits for the disk
            }
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_TRUE(order.empty()) << "the first job is still waiting, and the caller is not";
    }
    release.set_value();
    worker.waitIdle();
    // Read without the mutex, since waitIdle() has returned and no further job was posted.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(threads.size(), 3u);
    for (const std::thread::id id : threads) {
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST(ThreadedWorkerThread, TheDestructorRunsWhatIsStillQueued)
{
    int done = 0;
    {
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        WorkerThread worker;
        // Keeps the thread busy while the five counting jobs queue up behind it.
        worker.post([&] { released.wait(); });
        for (int i = 0; i < 5; ++i) {
            worker.post([&] { ++done; });
        }
        release.set_value();
    }
    // A plain int is enough: it is read only after the worker's destructor has finished the jobs.
    EXPECT_EQ(done, 5);
}
