#include "vek/common/framepacing.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using vek::cmn::FramePacing;

namespace {

// Frame pacing on the test's clock; its sleeps are noted and move the clock on.
struct PacingLoop
{
    explicit PacingLoop(bool paced)
        : pacing(
              paced, [this] { return now; },
              [this](std::int64_t micros) {
                  slept.push_back(micros);
                  now += micros;
              })
    {}

    std::int64_t now = 1000000;
    std::vector<std::int64_t> slept;
    FramePacing pacing;
};

}  // namespace

TEST(FramePacing, AFrameOfSeveralPeriodsWaitsThemAll)
{
    // At 50 frames a second (20 000 us), frames that cost 5 000 us: after the first, which sets
    // the beat, a frame of one period sleeps 15 000 us and one of two periods 35 000 us.
    const struct
    {
        int periods;
        std::int64_t slept;
    } frames[] = {{1, 0}, {1, 15000}, {2, 35000}, {1, 15000}};
    PacingLoop loop(true);
    loop.pacing.matchDisplay([] { return 50; });
    EXPECT_EQ(loop.pacing.rate(), 50);
    for (const auto& f : frames) {
        SCOPED_TRACE(f.periods);
        loop.now += 5000;
        const std::int64_t before = loop.now;
        loop.pacing.endFrame(f.periods);
        EXPECT_EQ(loop.now - before, f.slept);
    }
}

TEST(FramePacing, UnpacedItNeitherAsksTheDisplayNorUsesItsClock)
{
    PacingLoop loop(false);
    bool asked = false;
    loop.pacing.matchDisplay([&] {
        asked = true;
        return 50;
    });
    EXPECT_FALSE(asked);
    EXPECT_EQ(loop.pacing.rate(), 0);
    loop.pacing.endFrame(2);
    EXPECT_TRUE(loop.slept.empty()) << "the 1 ms sleep is the system's";
}
