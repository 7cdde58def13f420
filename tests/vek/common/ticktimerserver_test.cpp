/*
 * Checks a timer that turns elapsed clock time into numbered callbacks at a fixed rate. A test
 * moves m_now forward and calls update, which runs the due ticks in order before it returns; the
 * recorded numbers then tell which ticks came. Time stands still unless a test steps it, so the
 * expected ticks are exact. Numbers count from the timer's creation or its latest restart, with or
 * without a callback set.
 */
#include "support/assertcatcher.hpp"
#include "support/logcapture.hpp"
#include "vek/common/ticktimerserver.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

using vek::cmn::TickTimerServer;
using zelmo::test::LogCapture;

namespace {

constexpr std::int64_t kSecond = 1000000;

struct Recorder
{
    std::vector<std::uint64_t> ticks;
    void onTick(std::uint64_t tick) { ticks.push_back(tick); }
    // Swapping empties the record, so the next check sees only ticks run after this one.
    std::vector<std::uint64_t> take()
    {
        std::vector<std::uint64_t> taken;
        taken.swap(ticks);
        return taken;
    }
};

std::vector<std::uint64_t> range(std::uint64_t first, std::uint64_t last)
{
    std::vector<std::uint64_t> numbers;
    for (std::uint64_t n = first; n <= last; ++n) {
        numbers.push_back(n);
    }
    return numbers;
}

class ThreadedTickTimer : public ::testing::Test
{
protected:
    // Starts away from zero, so ticks must be counted from the timer's creation: counted from
    // clock zero, 5 s at 60 per second would make 300 due at once.
    std::int64_t m_now = 5 * kSecond;
    vek::cmn::Clock clock()
    {
        return [this] {
            return m_now;
        };
    }
};

}  // namespace

TEST_F(ThreadedTickTimer, RunsEachDueTickOnceInOrder)
{
    TickTimerServer timer(60, clock());
    Recorder recorder;
    timer.setCallback(&recorder, &Recorder::onTick);

    m_now += kSecond;
    timer.update();
    EXPECT_EQ(recorder.take(), range(1, 60));
    timer.update();
    EXPECT_TRUE(recorder.take().empty()) << "an immediate second poll runs nothing";

    // 60 * 16666 us is just short of one tick; one more microsecond makes it due.
    m_now += 16666;
    timer.update();
    EXPECT_TRUE(recorder.take().empty());
    m_now += 1;
    timer.update();
    EXPECT_EQ(recorder.take(), std::vector<std::uint64_t>{61});
}

TEST_F(ThreadedTickTimer, LongBatchesAreLogged)
{
    struct Case
    {
        std::int64_t stall;
        std::uint64_t ticks;
        std::vector<std::string> logged;
    };
    // The summary line starts at six ticks: 83334 us holds 5 of them at 60 per second, 100000 us
    // exactly 6. In the long stall the warning falls between the callbacks of ticks 100 and 101,
    // so it is written during the batch, and the summary after it.
    const Case cases[] = {
        {83334, 5, {"end"}},
        {100000, 6, {"Tick timer srv -- 6", "end"}},
        {2 * kSecond,
         120,
         {"tick 100", "[WARNING] High tick timer srv (and increasing!) -- 100", "tick 101",
          "Tick timer srv -- 120", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        LogCapture capture;
        std::uint64_t seen = 0;
        {
            TickTimerServer timer(60, clock());
            timer.setCallback([&](std::uint64_t tick) {
                seen = tick;
                if (tick == 100 || tick == 101) {
                    capture.logger().log(L"tick " + std::to_wstring(tick));
                }
            });
            m_now += c.stall;
            timer.update();
            capture.logger().log(L"end");
        }
        EXPECT_EQ(seen, c.ticks);
        EXPECT_EQ(capture.finishTexts(), c.logged);
    }
}

TEST_F(ThreadedTickTimer, RestartCountsFromOneAgain)
{
    TickTimerServer timer(60, clock());
    Recorder recorder;
    timer.setCallback(&recorder, &Recorder::onTick);
    m_now += kSecond;
    timer.update();
    ASSERT_EQ(recorder.take().size(), 60u);

    timer.restart();
    timer.update();
    EXPECT_TRUE(recorder.take().empty()) << "nothing is due right after a restart";
    m_now += kSecond / 60 + 1;
    timer.update();
    EXPECT_EQ(recorder.take(), std::vector<std::uint64_t>{1});
}

TEST_F(ThreadedTickTimer, CallbackMayRestartTheTimer)
{
    TickTimerServer timer(60, clock());
    std::vector<std::uint64_t> ticks;
    timer.setCallback([&](std::uint64_t tick) {
        ticks.push_back(tick);
        // 60 ticks are due at this point; restarting inside the third drops the other 57 instead
        // of running them under their old numbers.
        if (ticks.size() == 3) {
            timer.restart();
        }
    });
    m_now += kSecond;
    timer.update();
    EXPECT_EQ(ticks, range(1, 3)) << "the ticks of the old start are no longer due after a restart";

    ticks.clear();
    m_now += kSecond / 60 + 1;
    timer.update();
    EXPECT_EQ(ticks, std::vector<std::uint64_t>{1});
}

TEST_F(ThreadedTickTimer, NoLockIsHeldWhileTheCallbackRuns)
{
    TickTimerServer timer(60, clock());
    Recorder first;
    Recorder second;
    timer.setCallback([&](std::uint64_t tick) {
        first.onTick(tick);
        if (tick != 1) {
            return;
        }
        // Another thread must get through the timer's lock while this callback runs.
        auto replaced =
            std::async(std::launch::async, [&] { timer.setCallback(&second, &Recorder::onTick); });
        // Waiting here lets the exchange finish before tick 1 returns, so ticks 2 to 6 go to the
        // second recorder. The lambda is replaced while it still runs, so the timer must keep it
        // alive until it returns.
        EXPECT_EQ(replaced.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    });
    m_now += kSecond / 10;
    timer.update();
    EXPECT_EQ(first.take(), std::vector<std::uint64_t>{1});
    EXPECT_EQ(second.take(), range(2, 6)) << "each tick uses the callback set at that moment";
}

TEST_F(ThreadedTickTimer, TicksAreCountedWithoutACallback)
{
    TickTimerServer timer(60, clock());
    // Half a second makes ticks 1 to 30 due; they pass unseen, and the recorder set afterwards
    // starts at 31.
    m_now += kSecond / 2;
    timer.update();

    Recorder recorder;
    timer.setCallback(&recorder, &Recorder::onTick);
    m_now += kSecond / 60 + 1;
    timer.update();
    EXPECT_EQ(recorder.take(), std::vector<std::uint64_t>{31});
}

TEST_F(ThreadedTickTimer, RateMustBePositive)
{
    zelmo::test::AssertCatcher catcher;
    for (int rate : {0, -60}) {
        SCOPED_TRACE(rate);
        try {
            // The constructor's assertion is expected to throw while catcher lives, so the next
            // line is reached only when the rate was accepted.
            TickTimerServer timer(rate, clock());
            ADD_FAILURE() << "a non-positive rate must be refused";
        } catch (const zelmo::test::AssertionThrown& thrown) {
            EXPECT_EQ(thrown.failure.expression, "m_ticksPerSec > 0");
            EXPECT_EQ(thrown.failure.unit, "common/ticktimerserver");
        }
    }
}
