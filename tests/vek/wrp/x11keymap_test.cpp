#ifdef __linux__

#include "vek/wrp/x11keymap.hpp"

#include <gtest/gtest.h>

// After GoogleTest's headers: X.h defines None as a macro.
#include <X11/X.h>
#include <X11/keysym.h>

#include <map>
#include <set>
#include <vector>

using vek::wrp::_impl::X11Keymap;

// Named, so that the helpers keep apart from other tests compiled in one batch with these.
namespace x11keymap_test {

namespace {

const int kS = 18, kNumpad0 = 75, kRAlt = 43;
const unsigned kMod3 = 0x20, kMod5 = 0x80;

// A core mapping as an X server with the Polish or US layout of a PC keyboard gives it (seven
// symbols to a key code, rows as `xmodmap -pke` shows them), cut down to the keys that matter.
struct Mapping
{
    std::map<unsigned, std::vector<std::uint32_t>> rows;
    // Per modifier, Shift to Mod5.
    std::vector<std::vector<std::uint8_t>> modifiers;

    X11Keymap::CoreMapping core() const
    {
        X11Keymap::CoreMapping mapping;
        mapping.firstKeycode = 8;
        mapping.perKeycode = 7;
        mapping.keysyms.assign((256 - 8) * 7, NoSymbol);
        for (const auto& [keycode, symbols] : rows) {
            for (std::size_t i = 0; i < symbols.size(); ++i) {
                mapping.keysyms[(keycode - 8) * 7 + i] = symbols[i];
            }
        }
        mapping.perModifier = 2;
        for (const auto& modifier : modifiers) {
            for (std::size_t i = 0; i < 2; ++i) {
                mapping.modifierKeycodes.push_back(i < modifier.size() ? modifier[i] : 0);
            }
        }
        return mapping;
    }
};

Mapping pcKeyboard(bool polish)
{
    Mapping m;
    m.rows[39] = {XK_s, XK_S, XK_s, XK_S, XK_sacute, XK_Sacute, XK_sacute};
    m.rows[50] = {XK_Shift_L};
    m.rows[64] = {XK_Alt_L, XK_Meta_L};
    m.rows[90] = {XK_KP_Insert, XK_KP_0};
    m.rows[92] = {XK_ISO_Level3_Shift, NoSymbol, XK_ISO_Level3_Shift};
    m.rows[108] = polish ? std::vector<std::uint32_t>{XK_ISO_Level3_Shift, NoSymbol, XK_ISO_Level3_Shift}
                         : std::vector<std::uint32_t>{XK_Alt_R, XK_Meta_R, XK_Alt_R, XK_Meta_R};
    m.rows[203] = {XK_Mode_switch, NoSymbol, XK_Mode_switch};
    // Right Alt is Mod1 on US; on Polish the modifier mapping does not list it.
    m.modifiers = {{50}, {}, {}, polish ? std::vector<std::uint8_t>{64} : std::vector<std::uint8_t>{64, 108},
                   {},   {}, {}, {92, 203}};
    return m;
}

X11Keymap::KeyBits held(std::initializer_list<unsigned> keycodes)
{
    X11Keymap::KeyBits bits{};
    for (const unsigned keycode : keycodes) {
        bits[keycode / 8] |= static_cast<std::uint8_t>(1u << (keycode % 8));
    }
    return bits;
}

std::set<unsigned> altGrKeycodes(const X11Keymap& keymap)
{
    std::set<unsigned> found;
    for (unsigned keycode = 0; keycode < 256; ++keycode) {
        if (keymap.altGr().altGrKeycodes.test(keycode)) {
            found.insert(keycode);
        }
    }
    return found;
}

}  // namespace

TEST(X11Keymap, FindsEveryAltGrKeyAndTheKeysOfTheKeyCodes)
{
    const struct
    {
        bool polish;
        std::set<unsigned> altGr;
        int keyOfRightAlt;
        unsigned rightAltKeycode;
    } cases[] = {
        {true, {92, 108, 203}, -1, 0},
        {false, {92, 203}, kRAlt, 108},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.polish ? "Polish" : "US");
        X11Keymap keymap;
        EXPECT_FALSE(keymap.loaded());
        keymap.load(pcKeyboard(c.polish).core());
        EXPECT_TRUE(keymap.loaded());
        EXPECT_EQ(altGrKeycodes(keymap), c.altGr);
        EXPECT_EQ(keymap.altGr().altGrModifiers, kMod5);
        EXPECT_EQ(keymap.altGr().keys[108], c.keyOfRightAlt);
        EXPECT_EQ(keymap.altGr().keys[39], kS);
        EXPECT_EQ(keymap.altGr().keys[90], kNumpad0) << "the first column that names a key";
        EXPECT_EQ(keymap.altGr().keys[92], -1);
        EXPECT_EQ(keymap.keycode(kS), 39u);
        EXPECT_EQ(keymap.keycode(kRAlt), c.rightAltKeycode);
        EXPECT_EQ(keymap.keycode(kNumpad0), 90u);
        EXPECT_EQ(keymap.keycode(101), 0u);
        EXPECT_EQ(keymap.keycode(-1), 0u);

        // Every AltGr key held counts as Right Alt; S stays S.
        for (const unsigned keycode : {92u, 108u, 203u}) {
            SCOPED_TRACE(keycode);
            X11Keymap::States states{};
            keymap.states(held({keycode, 39}), states);
            EXPECT_TRUE(states[kRAlt]);
            EXPECT_TRUE(states[kS]);
        }
        X11Keymap::States states{};
        keymap.states(held({50}), states);
        EXPECT_FALSE(states[kRAlt]);
    }
}

TEST(X11Keymap, AltGrModifiersAreThoseTheModifierMappingGivesItsKeys)
{
    Mapping modeSwitchOnMod3 = pcKeyboard(false);
    modeSwitchOnMod3.modifiers[5] = {203};
    modeSwitchOnMod3.modifiers[7] = {92};
    Mapping listedNowhere = pcKeyboard(true);
    listedNowhere.modifiers[7] = {};
    Mapping noAltGr = pcKeyboard(false);
    noAltGr.rows.erase(92);
    noAltGr.rows.erase(203);
    const struct
    {
        const char* name;
        Mapping mapping;
        unsigned modifiers;
    } cases[] = {
        {"mode switch on Mod3, level three on Mod5", modeSwitchOnMod3, kMod3 | kMod5},
        {"AltGr keys on no modifier: level three is Mod5", listedNowhere, kMod5},
        {"no AltGr key: no modifier is AltGr", noAltGr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        X11Keymap keymap;
        keymap.load(c.mapping.core());
        EXPECT_EQ(keymap.altGr().altGrModifiers, c.modifiers);
    }
}

// A layout switched while the program runs: a second load replaces everything the first found.
TEST(X11Keymap, LoadingAgainForgetsTheLayoutBefore)
{
    X11Keymap keymap;
    keymap.load(pcKeyboard(false).core());
    keymap.load(pcKeyboard(true).core());
    EXPECT_EQ(altGrKeycodes(keymap), (std::set<unsigned>{92, 108, 203}));
    EXPECT_EQ(keymap.keycode(kRAlt), 0u);
    EXPECT_EQ(keymap.altGr().keys[108], -1);
    keymap.load(pcKeyboard(false).core());
    EXPECT_EQ(altGrKeycodes(keymap), (std::set<unsigned>{92, 203}));
    EXPECT_EQ(keymap.keycode(kRAlt), 108u);
}

}  // namespace x11keymap_test

#endif
