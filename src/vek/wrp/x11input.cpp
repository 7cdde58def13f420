#ifdef __linux__

#include "vek/wrp/x11input.hpp"

#include <xcb/xcb.h>

#include <cstdlib>

namespace vek::wrp::_impl {

X11Input& X11Input::instance()
{
    static X11Input input;
    return input;
}

X11Input::~X11Input()
{
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
}

bool X11Input::open()
{
    if (m_connection) {
        return true;
    }
    if (m_failed) {
        return false;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect() hands back an object in an error state rather than none at all.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        m_failed = true;
        return false;
    }
    m_connection = connection;
    return true;
}

void X11Input::query(std::uint32_t window, bool wantKeys, bool wantPointer)
{
    if (wantKeys) {
        m_keysValid = false;
    }
    if (wantPointer) {
        m_pointerWindow = window;
        m_pointerValid = false;
    }
    if (!open()) {
        return;
    }
    // Both requests go out before the first reply is waited for: one round trip for the two.
    xcb_query_pointer_cookie_t pointerCookie{};
    xcb_query_keymap_cookie_t keysCookie{};
    if (wantPointer) {
        pointerCookie = xcb_query_pointer(m_connection, window);
    }
    if (wantKeys) {
        keysCookie = xcb_query_keymap(m_connection);
    }
    if (wantPointer) {
        // An error (a window that is gone) is handed back as no reply; its event is freed.
        xcb_generic_error_t* error = nullptr;
        xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(m_connection, pointerCookie, &error);
        std::free(error);
        if (reply && reply->same_screen) {
            m_pointer.rootX = reply->root_x;
            m_pointer.rootY = reply->root_y;
            m_pointer.windowX = reply->win_x;
            m_pointer.windowY = reply->win_y;
            m_pointer.mask = reply->mask;
            m_pointerValid = true;
        }
        std::free(reply);
    }
    if (wantKeys) {
        xcb_generic_error_t* error = nullptr;
        xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(m_connection, keysCookie, &error);
        std::free(error);
        if (reply) {
            for (std::size_t i = 0; i < m_keys.size(); ++i) {
                m_keys[i] = reply->keys[i];
            }
            m_keysValid = true;
        }
        std::free(reply);
    }
    drain(false);
}

void X11Input::ask(std::uint32_t window)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The selection goes out with the questions, in their round trip.
    watch(window);
    query(window, true, window != 0);
    if (window == 0) {
        // No pointer is held: a read of one asks the server.
        m_pointerWindow = 0;
        m_pointerValid = false;
    }
    m_holding = true;
}

void X11Input::forget()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_holding = false;
}

bool X11Input::keyStates(X11Keymap::States& states)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    states.fill(false);
    if (!m_holding) {
        query(0, true, false);
    }
    if (!m_keysValid || (!m_keymap.loaded() && !loadKeymap())) {
        return false;
    }
    m_keymap.states(m_keys, states);
    return true;
}

bool X11Input::pointer(std::uint32_t window, Pointer& pointer)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_holding || m_pointerWindow != window) {
        query(window, false, true);
    }
    if (!m_pointerValid) {
        return false;
    }
    pointer = m_pointer;
    return true;
}

bool X11Input::pressedWithAltGr(int key)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_watched == 0) {
        return false;
    }
    drain(false);
    AltGrChords::Verdict verdict = m_chords.take(key);
    if (verdict == AltGrChords::Verdict::Unseen) {
        // The window's own connection may have read the event before this one did.
        drain(true);
        verdict = m_chords.take(key);
    }
    if (verdict == AltGrChords::Verdict::Unseen) {
        return m_chords.altGrNow();
    }
    return verdict == AltGrChords::Verdict::AltGr;
}

bool X11Input::loadKeymap()
{
    if (!open()) {
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const xcb_keycode_t first = setup->min_keycode;
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - first + 1);
    const xcb_get_keyboard_mapping_cookie_t keysCookie = xcb_get_keyboard_mapping(m_connection, first, count);
    const xcb_get_modifier_mapping_cookie_t modifiersCookie = xcb_get_modifier_mapping(m_connection);
    xcb_get_keyboard_mapping_reply_t* keys =
        xcb_get_keyboard_mapping_reply(m_connection, keysCookie, nullptr);
    xcb_get_modifier_mapping_reply_t* modifiers =
        xcb_get_modifier_mapping_reply(m_connection, modifiersCookie, nullptr);
    const bool answered = keys && modifiers;
    if (answered) {
        X11Keymap::CoreMapping mapping;
        mapping.firstKeycode = first;
        mapping.perKeycode = keys->keysyms_per_keycode;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(keys);
        mapping.keysyms.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(keys));
        mapping.perModifier = modifiers->keycodes_per_modifier;
        const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(modifiers);
        mapping.modifierKeycodes.assign(keycodes,
                                        keycodes + xcb_get_modifier_mapping_keycodes_length(modifiers));
        m_keymap.load(mapping);
        m_chords.setKeymap(m_keymap.altGr());
    }
    std::free(keys);
    std::free(modifiers);
    return answered;
}

void X11Input::watch(std::uint32_t window)
{
    if (window == 0 || window == m_watched || !open()) {
        return;
    }
    if (!m_keymap.loaded() && !loadKeymap()) {
        return;
    }
    // Key events may go to any number of clients: selecting them takes nothing from the
    // window's own. Its focus events tell when releases stop coming, and the keys held then.
    const std::uint32_t keyEvents = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                    XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_KEYMAP_STATE;
    const std::uint32_t none = 0;
    if (m_watched != 0) {
        // Errors (a window that is gone) come back as events, and drain() passes them over.
        xcb_change_window_attributes(m_connection, m_watched, XCB_CW_EVENT_MASK, &none);
    }
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &keyEvents);
    m_watched = window;
    m_chords.clearHeld();
}

void X11Input::drain(bool sync)
{
    if (!m_connection) {
        return;
    }
    if (sync) {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The top bit marks an event sent by a client (SendEvent); the window takes those too.
        switch (event->response_type & ~0x80) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE: {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
            if (key->event == m_watched) {
                const bool press = (event->response_type & ~0x80) == XCB_KEY_PRESS;
                m_chords.feed({press, key->detail, key->state});
            }
            break;
        }
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT:
            // Coming in, the keys held follow in a keymap event.
            m_chords.clearHeld();
            break;
        case XCB_KEYMAP_NOTIFY: {
            // Its bits start at key code 8.
            const auto* keymap = reinterpret_cast<const xcb_keymap_notify_event_t*>(event);
            AltGrChords::Keycodes held;
            for (unsigned keycode = 8; keycode < static_cast<unsigned>(AltGrChords::kKeycodeCount);
                 ++keycode) {
                held.set(keycode, (keymap->keys[keycode / 8 - 1] >> (keycode % 8) & 1u) != 0);
            }
            m_chords.setHeld(held);
            break;
        }
        case XCB_MAPPING_NOTIFY:
            if (reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request != XCB_MAPPING_POINTER) {
                loadKeymap();
            }
            break;
        default:
            break;
        }
        std::free(event);
    }
}

}  // namespace vek::wrp::_impl

#endif
