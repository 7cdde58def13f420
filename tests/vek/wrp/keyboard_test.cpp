/*
 * Tests the keyboard's key states, mostly against a pretend keyboard whose held keys the test sets
 * between updates. The keyboard keeps two frames: update(true) makes the current frame the
 * previous one and samples afresh, while update(false) and press add to the current frame. isDown
 * reads the current frame, and changed, justPressed and justReleased compare the two. The last
 * tests use the real X display and change state shared with other tests, namely held keys and the
 * DISPLAY variable, so they put it back before checking results.
 */
#include "vek/wrp/keyboard.hpp"

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using vek::wrp::Keyboard;

namespace {

// Pause has the highest code, so valid codes run from 0 to 100.
const int A = 0, D = 3, LControl = 37, LShift = 38, RAlt = 43, Pause = 100;

// Keys held on a pretend keyboard; every poll is recorded.
struct FakeKeys
{
    std::set<int> held;
    // A set, so repeated polls of a key count once and the lowest and highest codes are at its
    // ends.
    std::set<int> asked;

    // The returned function holds a pointer to this object, which must therefore outlive the
    // keyboard's last update.
    Keyboard::KeyPoll poll()
    {
        return [this](int key) {
            asked.insert(key);
            return held.count(key) > 0;
        };
    }
};

// Applies the same AltGr rule as the Windows class.
class AltGrKeyboard : public Keyboard
{
public:
    using Keyboard::Keyboard;
    // Corrects the states in place; the tests below see its effect after update and after press.
    void adjust(KeyStates& states) override { vek::wrp::dropAltGrControl(states); }
};

class KeyboardTest : public ::testing::Test
{
protected:
    // Declared before the keyboard, whose initializer calls keys.poll(): members are built in this
    // order and destroyed in reverse.
    FakeKeys keys;
    Keyboard keyboard{keys.poll()};
};

}  // namespace

// Over four frames A is held, held, free, free. isDown gives true, true, false, false, and changed
// gives true, false, true, false.
TEST_F(KeyboardTest, HeldKeyIsDownInBothUpdatesAndChangesOnlyOnce)
{
    keys.held = {A};
    keyboard.update(true);
    EXPECT_TRUE(keyboard.isDown(A));
    EXPECT_TRUE(keyboard.changed(A));
    EXPECT_TRUE(keyboard.justPressed(A));

    keyboard.update(true);
    EXPECT_TRUE(keyboard.isDown(A));
    EXPECT_FALSE(keyboard.changed(A));
    EXPECT_FALSE(keyboard.justPressed(A));
    EXPECT_FALSE(keyboard.justReleased(A));

    keys.held.clear();
    keyboard.update(true);
    EXPECT_FALSE(keyboard.isDown(A));
    EXPECT_TRUE(keyboard.changed(A));
    EXPECT_TRUE(keyboard.justReleased(A));
    EXPECT_FALSE(keyboard.justPressed(A));

    keyboard.update(true);
    EXPECT_FALSE(keyboard.changed(A));
    EXPECT_FALSE(keyboard.justReleased(A));
}

TEST_F(KeyboardTest, SamplesAccumulateUntilTheNextNewFrame)
{
    keys.held = {D};
    keyboard.update(true);
    keys.held = {A};
    // This sample finds A alone, yet D stays: a sample that does not start a frame can add keys
    // but not remove them.
    keyboard.update(false);
    EXPECT_TRUE(keyboard.isDown(D)) << "a key stays down until the next new frame";
    EXPECT_TRUE(keyboard.isDown(A));
    EXPECT_EQ(keyboard.pressedKeys(false), (std::vector<int>{A, D}));

    keys.held.clear();
    // The merged frame {A, D} becomes the previous one as a whole, and the new one starts from
    // this poll, which finds nothing.
    keyboard.update(true);
    EXPECT_FALSE(keyboard.isDown(D));
    EXPECT_EQ(keyboard.pressedKeys(true), (std::vector<int>{A, D}));
    EXPECT_TRUE(keyboard.pressedKeys(false).empty());
}

TEST_F(KeyboardTest, EveryKeyCodeIsPolledAndNoOther)
{
    keyboard.update(true);
    // 101 distinct codes with 0 the lowest and 100 the highest leave no gap, so the three checks
    // together prove the whole range. The assertion comes first because begin() of an empty set
    // must not be dereferenced.
    ASSERT_EQ(keys.asked.size(), 101u);
    EXPECT_EQ(*keys.asked.begin(), 0);
    EXPECT_EQ(*keys.asked.rbegin(), Pause);
}

TEST_F(KeyboardTest, PressedKeysAreAscendingForBothFrames)
{
    // Pressed in descending order, so an ascending result cannot come from the order of the calls.
    keyboard.press(D);
    keyboard.press(A);
    EXPECT_EQ(keyboard.pressedKeys(false), (std::vector<int>{A, D}));
    EXPECT_TRUE(keyboard.pressedKeys(true).empty());

    keys.held = {Pause, LShift};
    keyboard.update(true);
    EXPECT_EQ(keyboard.pressedKeys(true), (std::vector<int>{A, D}));
    EXPECT_EQ(keyboard.pressedKeys(false), (std::vector<int>{LShift, Pause}));
}

TEST_F(KeyboardTest, PressCountsAsDownUntilTheNextNewFrame)
{
    keyboard.update(true);
    keyboard.press(LShift);
    EXPECT_TRUE(keyboard.isDown(LShift));
    EXPECT_TRUE(keyboard.justPressed(LShift));
    // The poll does not report Left Shift as held, but a sample within the frame leaves the press
    // standing.
    keyboard.update(false);
    EXPECT_TRUE(keyboard.isDown(LShift));
    keyboard.update(true);
    EXPECT_FALSE(keyboard.isDown(LShift));
    EXPECT_TRUE(keyboard.justReleased(LShift));
}

TEST_F(KeyboardTest, CodesOutsideTheTableAnswerFalseAndPressIgnoresThem)
{
    keys.held = {A};
    keyboard.update(true);
    // 101 is the first code past the table and -1 the last before it; INT_MAX and INT_MIN would
    // show a range check that overflows.
    for (int key : {101, 102, 1000, INT_MAX, -1, -2, INT_MIN}) {
        SCOPED_TRACE(key);
        keyboard.press(key);
        EXPECT_FALSE(keyboard.isDown(key));
        EXPECT_FALSE(keyboard.changed(key));
        EXPECT_FALSE(keyboard.justPressed(key));
        EXPECT_FALSE(keyboard.justReleased(key));
    }
    // A alone is still down, so none of the ignored presses landed on another key's entry.
    EXPECT_EQ(keyboard.pressedKeys(false), (std::vector<int>{A}));
    EXPECT_EQ(keys.asked.count(101), 0u);
}

TEST(KeyboardAltGr, BaseClassKeepsBothKeys)
{
    FakeKeys keys;
    keys.held = {LControl, RAlt};
    Keyboard keyboard(keys.poll());
    keyboard.update(true);
    EXPECT_TRUE(keyboard.isDown(LControl));
    EXPECT_TRUE(keyboard.isDown(RAlt));
}

TEST(KeyboardAltGr, RightAltDropsLeftControl)
{
    FakeKeys keys;
    AltGrKeyboard keyboard(keys.poll());

    keys.held = {LControl, RAlt};
    keyboard.update(true);
    EXPECT_FALSE(keyboard.isDown(LControl));
    EXPECT_TRUE(keyboard.isDown(RAlt));
    EXPECT_EQ(keyboard.pressedKeys(false), (std::vector<int>{RAlt}));

    keys.held = {LControl};
    keyboard.update(true);
    EXPECT_TRUE(keyboard.isDown(LControl)) << "Left Control alone is a real key";

    // Left Control is already down in this frame, so the correction must work on all the states
    // together and not just on the key being pressed.
    keyboard.press(RAlt);
    EXPECT_FALSE(keyboard.isDown(LControl)) << "press applies the correction too";
    EXPECT_EQ(keyboard.pressedKeys(false), (std::vector<int>{RAlt}));
}

TEST(KeyboardNames, EnumeratorNamesBothWays)
{
    FakeKeys keys;
    Keyboard keyboard(keys.poll());
    // Mostly the ends of runs of codes, where a shifted table would show: A to Z is 0 to 25, Num0
    // to Num9 is 26 to 35. Code -1 has a name though it is no key that can be held.
    const struct
    {
        int code;
        const wchar_t* name;
    } cases[] = {
        {-1, L"Unknown"}, {0, L"A"},          {25, L"Z"},         {26, L"Num0"},   {35, L"Num9"},
        {36, L"Escape"},  {37, L"LControl"},  {38, L"LShift"},    {42, L"RShift"}, {43, L"RAlt"},
        {45, L"Menu"},    {48, L"SemiColon"}, {53, L"BackSlash"}, {54, L"Tilde"},  {56, L"Dash"},
        {57, L"Space"},   {58, L"Return"},    {59, L"BackSpace"}, {66, L"Delete"}, {67, L"Add"},
        {74, L"Down"},    {75, L"Numpad0"},   {84, L"Numpad9"},   {85, L"F1"},     {99, L"F15"},
        {100, L"Pause"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // at() throws for a missing entry, so a gap in either map fails the test.
        EXPECT_EQ(keyboard.keyNames().at(c.code), c.name);
        EXPECT_EQ(keyboard.keyCodes().at(c.name), c.code);
    }
    // 101 keys and Unknown, every name distinct so the inverse map is complete.
    EXPECT_EQ(keyboard.keyNames().size(), 102u);
    EXPECT_EQ(keyboard.keyCodes().size(), 102u);
    for (const auto& [code, name] : keyboard.keyNames()) {
        EXPECT_EQ(keyboard.keyCodes().at(name), code);
    }
}

TEST(KeyboardInstance, StaticFunctionsReachTheProcessWideObject)
{
    FakeKeys keys;
    Keyboard& keyboard = Keyboard::instance();
    EXPECT_EQ(&keyboard, &Keyboard::instance());
    // The object outlives this test but the poll points at the local keys, so it has to be taken
    // out again before the end.
    keyboard.setKeyPoll(keys.poll());

    keys.held = {LShift};
    Keyboard::updateAll();
    EXPECT_TRUE(Keyboard::isKeyDown(LShift));
    EXPECT_TRUE(Keyboard::hasChanged(LShift));
    EXPECT_FALSE(Keyboard::isKeyDown(A));

    Keyboard::updateAll();
    EXPECT_TRUE(Keyboard::isKeyDown(LShift));
    EXPECT_FALSE(Keyboard::hasChanged(LShift));
    EXPECT_FALSE(Keyboard::isKeyDown(200));

    keys.held.clear();
    // Two updates, as the first still leaves Left Shift in the previous frame, where it would
    // count as a change; the second empties that too.
    Keyboard::updateAll();
    Keyboard::updateAll();
    keyboard.setKeyPoll(nullptr);
}

// Without a poll of its own the keyboard reads the system's keys, all in one request per update;
// every key must come out as SFML's own poll of that key reports it. Keys of every group are held
// on the X display through XTest, one at a time. (One test: held keys are shared by the display.)
TEST(KeyboardInstance, DefaultPollSeesKeysHeldOnTheDisplayAsSfmlDoes)
{
#ifndef __linux__
    GTEST_SKIP() << "reads keys held on an X display through XTest";
#else
    if (std::getenv("DISPLAY") == nullptr || std::system("command -v xdotool >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs an X display and xdotool";
    }
    // SFML opens and closes a display connection per poll; a connection held open keeps a bare
    // X server from resetting between them.
    sf::Context holdsTheDisplay;
    // The keypad digits go by their keysyms without Num Lock: KP_Insert is Numpad0 (75), KP_End
    // Numpad1 (76), KP_Prior Numpad9 (84).
    const struct
    {
        const char* keysym;  // as xdotool names it
        int code;
    } cases[] = {
        {"a", 0},
        {"q", 16},
        {"z", 25},
        {"0", 26},
        {"7", 33},
        {"Escape", 36},
        {"Control_L", 37},
        {"Shift_L", 38},
        {"Alt_L", 39},
        {"Super_L", 40},
        {"Control_R", 41},
        {"Shift_R", 42},
        {"Menu", 45},
        {"bracketleft", 46},
        {"bracketright", 47},
        {"semicolon", 48},
        {"comma", 49},
        {"period", 50},
        {"apostrophe", 51},
        {"slash", 52},
        {"backslash", 53},
        {"grave", 54},
        {"equal", 55},
        {"minus", 56},
        {"space", 57},
        {"Return", 58},
        {"BackSpace", 59},
        {"Tab", 60},
        {"Prior", 61},
        {"Next", 62},
        {"End", 63},
        {"Home", 64},
        {"Insert", 65},
        {"Delete", 66},
        {"KP_Add", 67},
        {"KP_Subtract", 68},
        {"KP_Multiply", 69},
        {"KP_Divide", 70},
        {"Left", 71},
        {"Down", 74},
        {"KP_Insert", 75},
        {"KP_End", 76},
        {"KP_Prior", 84},
        {"F1", 85},
        {"F12", 96},
        {"Pause", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keysym);
        const std::string name = c.keysym;
        ASSERT_EQ(std::system(("xdotool keydown " + name).c_str()), 0);
        // New keyboards for each case, so no earlier key is in their frames. One reads all keys in
        // a single request, the other asks SFML key by key.
        Keyboard oneRequest;
        Keyboard keyByKey(Keyboard::systemKeyPoll);
        oneRequest.update(true);
        keyByKey.update(true);
        // Released after both updates, which need the key held, and before the checks, so that a
        // failed one cannot leave it down.
        [[maybe_unused]] int rc = std::system(("xdotool keyup " + name).c_str());
        EXPECT_TRUE(oneRequest.isDown(c.code));
        // Compares the whole lists: a further key reported by one way of reading and not by the
        // other fails here.
        EXPECT_EQ(oneRequest.pressedKeys(false), keyByKey.pressedKeys(false));
    }
    // Shows that the releases arrived and no key stays held on the shared display.
    Keyboard afterwards;
    afterwards.update(true);
    EXPECT_TRUE(afterwards.pressedKeys(false).empty());
#endif
}

// Where no X display can be opened the keyboard has nothing held; it does not fall back to SFML's
// poll, which would end the process for want of a display.
TEST(KeyboardInstance, WithoutADisplayNoKeyIsDown)
{
#ifndef __linux__
    GTEST_SKIP() << "the keyboard reads an X display only on Linux";
#else
    const char* display = std::getenv("DISPLAY");
    // A copy, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = display ? display : "";
    ASSERT_EQ(setenv("DISPLAY", ":4242", 1), 0);  // no server listens there
    // Made after DISPLAY is changed and updated in both ways before it is restored, so both kinds
    // of sample meet the missing display.
    Keyboard keyboard;
    keyboard.update(true);
    keyboard.update(false);
    // Restored before the expectations. The pointer tells whether the variable was set, which the
    // saved string cannot, being empty both for unset and for set to nothing.
    if (display) {
        setenv("DISPLAY", saved.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    EXPECT_TRUE(keyboard.pressedKeys(false).empty());
    EXPECT_FALSE(keyboard.isDown(0));
#endif
}
