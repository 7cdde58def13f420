#include "vek/wrp/cursor.hpp"
#include "vek/wrp/inputsamplescope.hpp"
#include "vek/wrp/keyboard.hpp"

#include <gtest/gtest.h>

#include <SFML/Window/Mouse.hpp>
#include <SFML/Window/Window.hpp>

#include <cstdlib>
#include <string>

using vek::wrp::InputSampleScope;
using vek::wrp::Keyboard;
using vek::wrp::PointerSample;

#ifdef __linux__
namespace {

constexpr int kKeyA = 0;

bool xdotool(const std::string& arguments)
{
    return std::system(("xdotool " + arguments).c_str()) == 0;
}

// Moves the pointer through SFML's connection and waits until the server has done it: the
// samples ask on a connection of their own.
void movePointer(const sf::Window& window, sf::Vector2i client)
{
    sf::Mouse::setPosition(client, window);
    (void)sf::Mouse::getPosition();
}

}  // namespace
#endif

// Inside a scope the keys and the pointer are what the system answered when the scope was made,
// however they change meanwhile: the reads take its answers instead of asking again. After it
// they ask again, and see the changes.
TEST(InputSampleScope, ReadsInsideItTakeItsAnswersAndReadsAfterItAskAgain)
{
#ifndef __linux__
    GTEST_SKIP() << "holds keys on an X display through XTest";
#else
    if (std::getenv("DISPLAY") == nullptr || std::system("command -v xdotool >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs an X display and xdotool";
    }
    sf::Window window(sf::VideoMode(320, 240), "input sample", sf::Style::None);
    Keyboard keyboard;
    PointerSample sample;
    movePointer(window, {30, 40});
    ASSERT_TRUE(xdotool("keydown a"));
    {
        const InputSampleScope scope(&window);
        ASSERT_TRUE(xdotool("keyup a") && xdotool("keydown Shift_L"));
        movePointer(window, {60, 70});
        for (const bool newFrame : {true, false}) {
            SCOPED_TRACE(newFrame ? "first read" : "second read");
            keyboard.update(newFrame);
            EXPECT_TRUE(keyboard.isDown(kKeyA));
            EXPECT_FALSE(keyboard.isDown(Keyboard::kLShift));
            ASSERT_TRUE(vek::wrp::samplePointer(window, sample));
            EXPECT_EQ(sample.client, sf::Vector2i(30, 40));
        }
    }
    keyboard.update(true);
    const bool shiftSeen = keyboard.isDown(Keyboard::kLShift);
    const bool aSeen = keyboard.isDown(kKeyA);
    EXPECT_TRUE(xdotool("keyup Shift_L"));
    EXPECT_TRUE(shiftSeen);
    EXPECT_FALSE(aSeen);
    ASSERT_TRUE(vek::wrp::samplePointer(window, sample));
    EXPECT_EQ(sample.client, sf::Vector2i(60, 70));

    // A scope without a window holds the keys alone; the pointer is asked for anew.
    {
        const InputSampleScope scope(nullptr);
        movePointer(window, {90, 20});
        ASSERT_TRUE(vek::wrp::samplePointer(window, sample));
        EXPECT_EQ(sample.client, sf::Vector2i(90, 20));
    }
#endif
}
