#pragma once

#include "vek/core/noncopyable.hpp"

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vek::wrp {

// The polled keyboard: update() samples every key once per frame and keeps the previous frame's
// states beside the current ones. Key codes are those of sf::Keyboard::Key from 0 (A) to
// 100 (Pause); larger codes are out of range and answer false everywhere.
//
// The program reaches the keyboard only through the static functions, which serialise access
// with the instance's mutex.
class Keyboard : public core::NonCopyable
{
public:
    static constexpr int kKeyCount = 101;
    static constexpr int kLControl = 37;
    static constexpr int kLShift = 38;
    static constexpr int kRShift = 42;
    static constexpr int kRAlt = 43;

    using KeyStates = std::array<bool, kKeyCount>;
    // Whether the key with the given code is held right now.
    using KeyPoll = std::function<bool(int)>;

    // Without a poll (tests pass their own) the keyboard reads the system's keys: on X11 every
    // key in one request per update, elsewhere a key at a time through SFML.
    explicit Keyboard(KeyPoll poll = {});
    virtual ~Keyboard();

    // The process-wide object, created on first use (the first call is made by the main thread)
    // and destroyed at exit.
    static Keyboard& instance();
    static void updateAll();
    static bool isKeyDown(int key);
    static bool hasChanged(int key);

    // Whether the key press event of key that the window delivers now was made with AltGr.
    // SFML's key events do not tell on X11, where AltGr is a level-three shift or a mode switch
    // on whichever keys the layout puts it; a poll of the keys held misses a chord pressed and
    // released between two frames. Asked once for every key press event, in their order; false
    // for a key out of range, and on Windows, where AltGr comes as Control and Alt.
    static bool madeWithAltGr(int key);

    // One key through SFML, which asks the system anew for every key.
    static bool systemKeyPoll(int key);

    // Samples every key. A new frame moves the current states to the previous ones first;
    // otherwise the samples accumulate, so a key stays down until the next new frame.
    virtual void update(bool newFrame);
    // Platform correction of freshly sampled states; nothing here.
    virtual void adjust(KeyStates& states);
    virtual bool changed(int key);
    virtual bool isDown(int key);
    virtual bool justPressed(int key);
    virtual bool justReleased(int key);
    // Marks the key as down until the next new frame.
    virtual void press(int key);
    // The codes held in the latest (or, with previous, the one before) update, ascending.
    virtual std::vector<int> pressedKeys(bool previous);

    // An empty poll goes back to the system's keys.
    void setKeyPoll(KeyPoll poll);

    // Code -1 is "Unknown"; 0 to 100 carry the names of their sf::Keyboard::Key enumerators.
    const std::map<int, std::wstring>& keyNames() const { return m_keyNames; }
    const std::map<std::wstring, int>& keyCodes() const { return m_keyCodes; }

protected:
    static bool inRange(int key) { return key >= 0 && key < kKeyCount; }

private:
    static void collect(const KeyStates& states, std::vector<int>& keys);
    void sampleSystemKeys(KeyStates& states);

    KeyStates m_previous{};
    KeyStates m_current{};
    std::vector<int> m_pressedKeys;
    std::vector<int> m_previousPressedKeys;
    std::map<int, std::wstring> m_keyNames;
    std::map<std::wstring, int> m_keyCodes;
    std::mutex m_mutex;
    KeyPoll m_poll;
};

// Windows reports the AltGr key as Right Alt together with Left Control; this drops the Left
// Control whenever Right Alt is down.
void dropAltGrControl(Keyboard::KeyStates& states);

}  // namespace vek::wrp
