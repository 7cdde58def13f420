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
}

void X11Input::ask(std::uint32_t window)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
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

bool X11Input::keys(KeyBits& bits)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_holding) {
        query(0, true, false);
    }
    if (!m_keysValid) {
        return false;
    }
    bits = m_keys;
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

}  // namespace vek::wrp::_impl

#endif
