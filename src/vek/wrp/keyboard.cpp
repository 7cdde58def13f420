/*
 * Keeps two snapshots of the keys, current and previous, and answers questions by comparing them.
 * update fills the current one from the poll or the system, adjust lets a platform correct it, and
 * collect rebuilds the list of held codes from it. The static functions lock the mutex and forward
 * to the single instance; the virtual methods take no lock themselves.
 */
#include "vek/wrp/keyboard.hpp"

#ifdef _WIN32
#include "vek/wrp/keyboardimplwin32.hpp"
#endif
#ifdef __linux__
#include "vek/wrp/x11input.hpp"
#endif

#include <SFML/Window/Keyboard.hpp>

#include <utility>

namespace vek::wrp {

namespace {

// Enumerator names of sf::Keyboard::Key, codes 0 to 100, as SFML 2.3 spells them.
const wchar_t* const kKeyNames[Keyboard::kKeyCount] = {
    L"A",         L"B",        L"C",       L"D",         L"E",        L"F",         L"G",        L"H",
    L"I",         L"J",        L"K",       L"L",         L"M",        L"N",         L"O",        L"P",
    L"Q",         L"R",        L"S",       L"T",         L"U",        L"V",         L"W",        L"X",
    L"Y",         L"Z",        L"Num0",    L"Num1",      L"Num2",     L"Num3",      L"Num4",     L"Num5",
    L"Num6",      L"Num7",     L"Num8",    L"Num9",      L"Escape",   L"LControl",  L"LShift",   L"LAlt",
    L"LSystem",   L"RControl", L"RShift",  L"RAlt",      L"RSystem",  L"Menu",      L"LBracket", L"RBracket",
    L"SemiColon", L"Comma",    L"Period",  L"Quote",     L"Slash",    L"BackSlash", L"Tilde",    L"Equal",
    L"Dash",      L"Space",    L"Return",  L"BackSpace", L"Tab",      L"PageUp",    L"PageDown", L"End",
    L"Home",      L"Insert",   L"Delete",  L"Add",       L"Subtract", L"Multiply",  L"Divide",   L"Left",
    L"Right",     L"Up",       L"Down",    L"Numpad0",   L"Numpad1",  L"Numpad2",   L"Numpad3",  L"Numpad4",
    L"Numpad5",   L"Numpad6",  L"Numpad7", L"Numpad8",   L"Numpad9",  L"F1",        L"F2",       L"F3",
    L"F4",        L"F5",       L"F6",      L"F7",        L"F8",       L"F9",        L"F10",      L"F11",
    L"F12",       L"F13",      L"F14",     L"F15",       L"Pause",
};

// A starting size that spares early reallocations, not a limit: the lists grow when more keys are
// held.
const int kPressedKeysCapacity = 32;

}  // namespace

Keyboard::Keyboard(KeyPoll poll) : m_poll(std::move(poll))
{
    m_pressedKeys.reserve(kPressedKeysCapacity);
    m_previousPressedKeys.reserve(kPressedKeysCapacity);
    m_keyNames[-1] = L"Unknown";
    for (int code = 0; code < kKeyCount; ++code) {
        m_keyNames[code] = kKeyNames[code];
    }
    // Runs after the names are complete, so "Unknown" maps back to -1 as well.
    for (const auto& [code, name] : m_keyNames) {
        m_keyCodes[name] = code;
    }
}

Keyboard::~Keyboard() = default;

Keyboard& Keyboard::instance()
{
#ifdef _WIN32
    // The derived type matters here: update and press reach its adjust through the virtual call.
    static _impl::KeyboardImplWin32 keyboard;
#else
    // SFML on other systems reports AltGr without an extra Left Control: nothing to correct.
    static Keyboard keyboard;
#endif
    return keyboard;
}

void Keyboard::updateAll()
{
    Keyboard& keyboard = instance();
    // Held for the whole sampling, and not recursive: a poll that called isKeyDown or setKeyPoll
    // on this instance would deadlock.
    std::lock_guard<std::mutex> lock(keyboard.m_mutex);
    keyboard.update(true);
}

bool Keyboard::isKeyDown(int key)
{
    Keyboard& keyboard = instance();
    std::lock_guard<std::mutex> lock(keyboard.m_mutex);
    return keyboard.isDown(key);
}

bool Keyboard::hasChanged(int key)
{
    Keyboard& keyboard = instance();
    std::lock_guard<std::mutex> lock(keyboard.m_mutex);
    return keyboard.changed(key);
}

bool Keyboard::madeWithAltGr(int key)
{
#ifdef __linux__
    // The range is tested first, so X11Input is asked only about valid codes. No lock is taken, as
    // the keyboard's own state is not read.
    return inRange(key) && _impl::X11Input::instance().pressedWithAltGr(key);
#else
    (void)key;
    return false;
#endif
}

bool Keyboard::systemKeyPoll(int key)
{
    return sf::Keyboard::isKeyPressed(static_cast<sf::Keyboard::Key>(key));
}

void Keyboard::update(bool newFrame)
{
    if (newFrame) {
        // The copy must come before the clearing below, or every key would seem to have been up in
        // the last frame.
        m_previous = m_current;
        collect(m_previous, m_previousPressedKeys);
        m_current.fill(false);
    }
    // Starts all false, so a key the sampler leaves alone counts as up.
    KeyStates sample{};
    if (m_poll) {
        for (int code = 0; code < kKeyCount; ++code) {
            sample[code] = m_poll(code);
        }
    } else {
        sampleSystemKeys(sample);
    }
    for (int code = 0; code < kKeyCount; ++code) {
        // A key down in update(true) and up in a following update(false) stays down; the next
        // update(true) that finds it up makes it just released.
        m_current[code] = m_current[code] || sample[code];
    }
    // Corrects the merged states rather than the sample, so a Left Control from an earlier sample
    // is also dropped once Right Alt turns up in a later one.
    adjust(m_current);
    collect(m_current, m_pressedKeys);
}

void Keyboard::sampleSystemKeys(KeyStates& states)
{
#ifdef __linux__
    _impl::X11Input::instance().keyStates(states);
#else
    for (int code = 0; code < kKeyCount; ++code) {
        states[code] = systemKeyPoll(code);
    }
#endif
}

void Keyboard::adjust(KeyStates&) {}

bool Keyboard::changed(int key)
{
    return inRange(key) && m_current[key] != m_previous[key];
}

bool Keyboard::isDown(int key)
{
    return inRange(key) && m_current[key];
}

bool Keyboard::justPressed(int key)
{
    return isDown(key) && changed(key);
}

bool Keyboard::justReleased(int key)
{
    // A code out of range is not down, but changed is false for it too, so the answer is false.
    return !isDown(key) && changed(key);
}

void Keyboard::press(int key)
{
    if (!inRange(key) || m_current[key]) {
        return;
    }
    m_current[key] = true;
    // The correction applies to marked keys too: on Windows, pressing Left Control while Right Alt
    // is down leaves it up.
    adjust(m_current);
    collect(m_current, m_pressedKeys);
}

std::vector<int> Keyboard::pressedKeys(bool previous)
{
    return previous ? m_previousPressedKeys : m_pressedKeys;
}

void Keyboard::setKeyPoll(KeyPoll poll)
{
    // Keeps the poll from being replaced while updateAll is calling it.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_poll = std::move(poll);
}

void Keyboard::collect(const KeyStates& states, std::vector<int>& keys)
{
    keys.clear();
    for (int code = 0; code < kKeyCount; ++code) {
        if (states[code]) {
            keys.push_back(code);
        }
    }
}

void dropAltGrControl(Keyboard::KeyStates& states)
{
    // The states cannot tell a Left Control held by hand from the one AltGr brings, so both are
    // dropped.
    if (states[Keyboard::kRAlt]) {
        states[Keyboard::kLControl] = false;
    }
}

}  // namespace vek::wrp
