/*
 * Checks that on Windows the process-wide keyboard is the Windows class and that this class drops
 * Left Control when Right Alt is down; on other systems both tests are skipped.
 */
#include "vek/wrp/keyboard.hpp"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "vek/wrp/keyboardimplwin32.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>
#endif

using vek::wrp::Keyboard;

TEST(KeyboardWin32, InstanceIsTheWindowsClass)
{
#ifndef _WIN32
    GTEST_SKIP() << "the Windows keyboard class exists only on Windows";
#else
    // The cast gives null if instance() returns an object of another class.
    EXPECT_NE(dynamic_cast<vek::wrp::_impl::KeyboardImplWin32*>(&Keyboard::instance()), nullptr);
#endif
}

// Windows reports AltGr as Right Alt together with Left Control; only the Left Control that comes
// with a Right Alt is dropped.
TEST(KeyboardWin32, AltGrCorrection)
{
#ifndef _WIN32
    GTEST_SKIP() << "the Windows keyboard class exists only on Windows";
#else
    const int A = 0, LControl = 37, LShift = 38, RControl = 41, RAlt = 43, LAlt = 39;
    const struct
    {
        const char* label;
        std::set<int> held;
        // In ascending order of code, as pressedKeys returns them: held {41, 43, 37} loses 37 and
        // gives {41, 43}.
        std::vector<int> down;
    } cases[] = {
        {"AltGr", {LControl, RAlt}, {RAlt}},
        {"AltGr with a letter", {A, LControl, RAlt}, {A, RAlt}},
        {"Left Control alone", {LControl}, {LControl}},
        {"Right Alt alone", {RAlt}, {RAlt}},
        {"Left Control with Left Alt", {LControl, LAlt}, {LControl, LAlt}},
        {"Right Control stays with Right Alt", {RControl, RAlt, LControl}, {RControl, RAlt}},
        {"Shift untouched", {LShift, LControl, RAlt}, {LShift, RAlt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::set<int> held = c.held;
        // A new object for each case, so no key carries over; its poll refers to held, declared
        // before it.
        vek::wrp::_impl::KeyboardImplWin32 keyboard;
        keyboard.setKeyPoll([&held](int key) { return held.count(key) > 0; });
        keyboard.update(true);
        EXPECT_EQ(keyboard.pressedKeys(false), c.down);
        // Derived from the expected list, so isDown and pressedKeys must agree about Left Control.
        const bool controlDown = std::find(c.down.begin(), c.down.end(), LControl) != c.down.end();
        EXPECT_EQ(keyboard.isDown(LControl), controlDown);
    }
#endif
}
