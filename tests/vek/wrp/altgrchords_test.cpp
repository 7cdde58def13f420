#include "vek/wrp/altgrchords.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using vek::wrp::AltGrChords;
using Verdict = AltGrChords::Verdict;

// Named, so that the helpers keep apart from other tests compiled in one batch with these.
namespace altgrchords_test {

namespace {

// Keys (sf::Keyboard::Key) and X key codes as the Polish and US layouts of a PC keyboard have
// them: Right Alt (108) is AltGr on the first and Alt on the second; both have a level-three key
// (92) and a mode switch (203) that only the modifier mapping's Mod5 lists.
const int kS = 18, kN = 13, kRAlt = 43;
const unsigned kCodeS = 39, kCodeN = 57, kRightAlt = 108, kLevel3 = 92, kModeSwitch = 203;
const unsigned kMod1 = 0x08, kMod5 = 0x80, kGroup2 = 0x2000;

AltGrChords::Keymap layout(bool polish)
{
    AltGrChords::Keymap keymap;
    keymap.keys[kCodeS] = kS;
    keymap.keys[kCodeN] = kN;
    keymap.altGrKeycodes.set(kLevel3).set(kModeSwitch);
    if (polish) {
        keymap.altGrKeycodes.set(kRightAlt);
    } else {
        keymap.keys[kRightAlt] = kRAlt;
    }
    keymap.altGrModifiers = kMod5;
    return keymap;
}

// One step of what the server tells: a key event, the focus coming with keys held or going,
// or the layout switched.
struct Step
{
    enum Kind
    {
        Press,
        Release,
        FocusWith,
        FocusLost,
        SwitchTo,
    } kind;
    unsigned keycode = 0;  // FocusWith: the one key held; SwitchTo: 1 for Polish
    unsigned state = 0;
};

Step press(unsigned keycode, unsigned state = 0)
{
    return {Step::Press, keycode, state};
}

Step release(unsigned keycode, unsigned state = 0)
{
    return {Step::Release, keycode, state};
}

void run(AltGrChords& chords, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Press:
        case Step::Release:
            chords.feed({step.kind == Step::Press, step.keycode, step.state});
            break;
        case Step::FocusWith: {
            AltGrChords::Keycodes held;
            held.set(step.keycode);
            chords.setHeld(held);
            break;
        }
        case Step::FocusLost:
            chords.clearHeld();
            break;
        case Step::SwitchTo:
            chords.setKeymap(layout(step.keycode == 1));
            break;
        }
    }
}

struct Take
{
    int key;
    Verdict verdict;
};

struct Case
{
    const char* name;
    bool polish;
    std::vector<Step> steps;
    std::vector<Take> takes;
};

}  // namespace

// Every case is fed whole before the first verdict is taken, as a frame does with the events that
// came since the last one: a chord pressed and released within one frame is judged as one held.
TEST(AltGrChords, JudgesEachPressByTheKeysAndStateOfItsMoment)
{
    const Case cases[] = {
        {"Polish: AltGr on Right Alt, then S, all released",
         true,
         {press(kRightAlt), press(kCodeS, kMod5), release(kCodeS, kMod5), release(kRightAlt, kMod5)},
         {{kS, Verdict::AltGr}}},
        {"the held AltGr key alone decides (a state without its modifier)",
         true,
         {press(kRightAlt), press(kCodeS)},
         {{kS, Verdict::AltGr}}},
        {"the state alone decides (AltGr held since before the focus)",
         true,
         {press(kCodeS, kMod5)},
         {{kS, Verdict::AltGr}}},
        {"S after AltGr was released is plain",
         true,
         {press(kRightAlt), release(kRightAlt, kMod5), press(kCodeS)},
         {{kS, Verdict::Plain}}},
        {"US: Right Alt is Alt, left to the event's own Alt flag",
         false,
         {press(kRightAlt), press(kCodeS, kMod1)},
         {{kS, Verdict::Plain}}},
        {"US: the level-three key is AltGr",
         false,
         {press(kLevel3), press(kCodeS, kMod5), release(kCodeS, kMod5), release(kLevel3, kMod5)},
         {{kS, Verdict::AltGr}}},
        {"the mode switch, which sets a group and no modifier, is AltGr",
         false,
         {press(kModeSwitch), press(kCodeN, kGroup2)},
         {{kN, Verdict::AltGr}}},
        {"two presses of one key are taken in their order",
         true,
         {press(kRightAlt), press(kCodeS, kMod5), release(kCodeS, kMod5), release(kRightAlt, kMod5),
          press(kCodeS)},
         {{kS, Verdict::AltGr}, {kS, Verdict::Plain}, {kS, Verdict::Unseen}}},
        {"a press not asked about is dropped when a later one is taken",
         true,
         {press(kRightAlt), press(kCodeN, kMod5), release(kCodeN, kMod5), release(kRightAlt, kMod5),
          press(kCodeS)},
         {{kS, Verdict::Plain}, {kN, Verdict::Unseen}}},
        {"releases and unknown keys leave nothing to take",
         true,
         {release(kCodeS), press(200), press(kRightAlt)},
         {{kS, Verdict::Unseen}}},
        {"AltGr held when the focus came",
         true,
         {{Step::FocusWith, kRightAlt}, press(kCodeS)},
         {{kS, Verdict::AltGr}}},
        {"keys held when the focus came that are not AltGr",
         true,
         {{Step::FocusWith, kCodeN}, press(kCodeS)},
         {{kS, Verdict::Plain}}},
        {"AltGr released while the focus was away",
         true,
         {press(kRightAlt), {Step::FocusLost}, press(kCodeS)},
         {{kS, Verdict::Plain}}},
        {"switched to Polish during play: Right Alt becomes AltGr",
         false,
         {press(kRightAlt),
          press(kCodeS, kMod1),
          release(kCodeS, kMod1),
          release(kRightAlt, kMod1),
          {Step::SwitchTo, 1},
          press(kRightAlt),
          press(kCodeS),
          release(kCodeS),
          release(kRightAlt)},
         {{kS, Verdict::Plain}, {kS, Verdict::AltGr}}},
        {"switched to US with Right Alt held: it is AltGr no more, and earlier verdicts stand",
         true,
         {press(kRightAlt), press(kCodeS), {Step::SwitchTo, 0}, press(kCodeN)},
         {{kS, Verdict::AltGr}, {kN, Verdict::Plain}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AltGrChords chords;
        chords.setKeymap(layout(c.polish));
        run(chords, c.steps);
        for (std::size_t i = 0; i < c.takes.size(); ++i) {
            SCOPED_TRACE("take " + std::to_string(i));
            EXPECT_EQ(chords.take(c.takes[i].key), c.takes[i].verdict);
        }
    }
}

TEST(AltGrChords, AltGrNowFollowsTheLatestEvent)
{
    AltGrChords chords;
    chords.setKeymap(layout(true));
    EXPECT_FALSE(chords.altGrNow());
    run(chords, {press(kRightAlt)});
    EXPECT_TRUE(chords.altGrNow());
    run(chords, {release(kRightAlt, kMod5)});
    EXPECT_FALSE(chords.altGrNow()) << "a release's state is the one before it";
    run(chords, {release(kCodeN, kMod5)});
    EXPECT_TRUE(chords.altGrNow()) << "AltGr held since before the focus";
    run(chords, {press(kCodeN)});
    EXPECT_FALSE(chords.altGrNow());
}

// Presses nobody asks about (their events were taken by something else) do not pile up.
TEST(AltGrChords, ForgetsTheOldestOfTooManyWaitingPresses)
{
    AltGrChords chords;
    chords.setKeymap(layout(true));
    run(chords, {press(kCodeN, kMod5)});
    for (std::size_t i = 0; i < AltGrChords::kMaxWaiting; ++i) {
        run(chords, {press(kCodeS)});
    }
    EXPECT_EQ(chords.take(kN), Verdict::Unseen);
    for (std::size_t i = 0; i < AltGrChords::kMaxWaiting; ++i) {
        ASSERT_EQ(chords.take(kS), Verdict::Plain) << i;
    }
    EXPECT_EQ(chords.take(kS), Verdict::Unseen);
}

}  // namespace altgrchords_test
