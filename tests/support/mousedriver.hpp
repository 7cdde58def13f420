#pragma once

#include "vek/gui/mousestate.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstdint>

namespace zelmo::test {

// A MouseState fed by the test: the pointer (screen pixels equal GUI units), the left button
// and the clock are ours. Each frame() is one update at the start of a frame.
class MouseDriver
{
public:
    MouseDriver() : m_mouse(nullptr, sources()) {}
    MouseDriver(const MouseDriver&) = delete;
    MouseDriver& operator=(const MouseDriver&) = delete;

    // A change of the left button arrives as the window's event at the pointer, as a person's
    // press or release does, before the update polls the new state.
    const vek::gui::MouseState& frame(sf::Vector2i at, bool leftDown)
    {
        if (leftDown != m_leftDown) {
            leftEvent(at, leftDown);
        }
        m_leftDown = leftDown;
        m_mouse.update(at);
        return m_mouse;
    }
    // Only the update: whatever events came since the last frame, and the polled state as set.
    const vek::gui::MouseState& poll(sf::Vector2i at, bool leftDown)
    {
        m_leftDown = leftDown;
        m_mouse.update(at);
        return m_mouse;
    }
    // A press or release of the left button at `at`, now on the driver's clock, without polling.
    void leftEvent(sf::Vector2i at, bool press)
    {
        sf::Event event;
        event.type = press ? sf::Event::MouseButtonPressed : sf::Event::MouseButtonReleased;
        event.mouseButton.button = sf::Mouse::Left;
        event.mouseButton.x = at.x;
        event.mouseButton.y = at.y;
        m_mouse.onEvent(event);
    }
    const vek::gui::MouseState& frameAt(std::int64_t millis, sf::Vector2i at, bool leftDown)
    {
        m_micros = millis * 1000;
        return frame(at, leftDown);
    }

    const vek::gui::MouseState& state() const { return m_mouse; }
    std::int64_t micros() const { return m_micros; }
    void setMillis(std::int64_t millis) { m_micros = millis * 1000; }

private:
    vek::gui::MouseState::Sources sources()
    {
        vek::gui::MouseState::Sources s;
        s.isButtonPressed = [this](sf::Mouse::Button b) {
            return b == sf::Mouse::Left && m_leftDown;
        };
        s.clock = [this] {
            return m_micros;
        };
        s.cursor = [] {
            return sf::Vector2i(-1000, -1000);
        };
        s.screenToClient = [](const sf::Vector2i& p) {
            return p;
        };
        return s;
    }

    bool m_leftDown = false;
    std::int64_t m_micros = 0;
    vek::gui::MouseState m_mouse;
};

}  // namespace zelmo::test
