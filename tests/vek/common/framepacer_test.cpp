#include "vek/common/framepacer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using vek::cmn::FramePacer;

namespace {

// A pacer on the test's clock; its sleeps are noted and move the clock on.
struct PacedLoop
{
    explicit PacedLoop(int rate)
        : pacer(
              rate, [this] { return now; },
              [this](std::int64_t micros) {
                  slept.push_back(micros);
                  now += micros;
              })
    {}

    // A frame that took the given time, then its wait; what the wait slept (0 for none).
    std::int64_t frame(std::int64_t cost)
    {
        now += cost;
        const std::size_t before = slept.size();
        pacer.wait();
        return slept.size() > before ? slept.back() : 0;
    }

    std::int64_t now = 1000000;
    std::vector<std::int64_t> slept;
    FramePacer pacer;
};

}  // namespace

TEST(FramePacer, EachFrameWaitsForItsTurnOnePeriodAfterTheLast)
{
    // Frame costs in microseconds and what the wait after each sleeps, at 50 frames a second
    // (20 000 us a frame).
    const struct
    {
        const char* name;
        std::int64_t cost;
        std::int64_t sleeps;
    } frames[] = {
        {"the first frame sets the beat", 3000, 0},
        {"a quick frame sleeps the rest of its period", 5000, 15000},
        {"a frame that took the whole period", 20000, 0},
        {"a late frame does not sleep", 25000, 0},
        {"the next one makes up for it", 10000, 5000},
        {"more than a period late: the count starts again", 70000, 0},
        {"from the late frame on", 1000, 19000},
    };
    PacedLoop loop(50);
    for (const auto& f : frames) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(loop.frame(f.cost), f.sleeps);
    }
}

TEST(FramePacer, RatesThatAreNotPositiveMeanSixty)
{
    const struct
    {
        int asked;
        int rate;
        std::int64_t sleeps;
    } cases[] = {{144, 144, 1000000 / 144}, {0, 60, 1000000 / 60}, {-5, 60, 1000000 / 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        PacedLoop loop(c.asked);
        EXPECT_EQ(loop.pacer.rate(), c.rate);
        loop.frame(0);
        EXPECT_EQ(loop.frame(0), c.sleeps);
    }
    PacedLoop loop(30);
    loop.pacer.setRate(0);
    EXPECT_EQ(loop.pacer.rate(), FramePacer::kDefaultRate);
}
