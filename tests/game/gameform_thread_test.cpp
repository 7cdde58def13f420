#include "screenfixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// The screen with its real update thread: ticks arrive from the thread while the main thread
// draws and clicks (run under ThreadSanitizer by ./test.sh --tsan).
class ThreadedGameScreen : public zelmo::test::ScreenTest
{
protected:
    void SetUp() override {}

    void startThreaded() { startScreen(true, std::string(), true); }

    // Frames until the condition holds or five seconds have passed.
    template <typename Condition>
    bool framesUntil(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            frame();
            std::lock_guard<std::mutex> lock(m_form->gameMutex());
            if (condition()) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(ThreadedGameScreen, UpdateThreadRunsTheGameWhileTheMainThreadDraws)
{
    startThreaded();
    ASSERT_TRUE(framesUntil([&] { return m_form->counters().ticks() >= 3; }));
    clickControl(m_form->waveButton());
    clickControl(m_form->speedButton());
    ASSERT_TRUE(framesUntil([&] { return game().enemies().size() >= 2; }));
    EXPECT_GT(m_form->counters().steps(), m_form->counters().ticks()) << "triple speed took effect";

    // Showing the screen again starts a new game but keeps the one running thread.
    m_form->onShow();
    const std::uint64_t ticks = m_form->counters().ticks();
    ASSERT_TRUE(
        framesUntil([&] { return m_form->counters().ticks() >= ticks + 3 && game().waveNumber() == 0; }));

    // Destruction stops and joins the thread before the game goes.
    m_form.reset();
}
