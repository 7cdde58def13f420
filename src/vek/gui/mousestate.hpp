#pragma once

#include "vek/common/clock.hpp"
#include "vek/wrp/cursor.hpp"

#include <SFML/System/Time.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Mouse.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace vek::gui {

class DrawContext;

// One press or release of a button as the window reported it.
struct ButtonEvent
{
    bool press = false;       // a press; a release otherwise
    sf::Vector2f gui;         // where it happened, in GUI coordinates
    std::int64_t micros = 0;  // when it happened, on the state's clock
};

// What one mouse button did, per frame.
struct ButtonRecord
{
    std::uint32_t presses = 0;        // button-pressed events counted
    std::uint32_t releases = 0;       // button-released events counted
    std::int32_t wheelDelta = 0;      // sum of wheel deltas (middle button only)
    std::int32_t wheelSteps = 0;      // +1 / -1 per wheel event by the sign of its delta (middle only)
    bool down = false;                // held, as polled
    sf::Vector2i edgeScreen;          // screen position at the latest press or release edge
    sf::Vector2f edgeGui;             // GUI position at the latest edge
    sf::Time interval;                // time from the previous edge
    std::int64_t clockStart = 0;      // microseconds at the latest edge (the record's clock)
    int clicks = 0;                   // consecutive clicks, each within the click time
    std::vector<ButtonEvent> events;  // presses and releases in the order they came
    std::uint32_t eventClicks = 0;    // releases that ended a press within the click time
    int clickRun = 0;                 // consecutive clicks after the latest of those
};

// The per-frame mouse record that controls read. The owner feeds it every window event through
// onEvent() and calls update() with the cursor once at the start of each frame; events of one
// frame are read by controls in the next.
class MouseState
{
public:
    // Where the state reads the hardware and the time; an empty member means the system's.
    struct Sources
    {
        std::function<bool(sf::Mouse::Button)> isButtonPressed;
        // Microseconds from any fixed point; monotonic.
        vek::cmn::Clock clock;
        // The system cursor in screen pixels (read at construction, and by update() without a
        // position when no sample of the system's pointer was taken).
        std::function<sf::Vector2i()> cursor;
        // Screen pixels to client pixels; the system's conversion for the context's window. Asked
        // at every update, for the current and the previous position.
        std::function<sf::Vector2i(const sf::Vector2i&)> screenToClient;
    };

    explicit MouseState(DrawContext* context, Sources sources = Sources());

    // Starts a frame with the cursor at screenPosition. Where the buttons or the conversion are
    // the system's, the pointer is sampled once for both (one round trip on X11).
    void update(const sf::Vector2i& screenPosition);
    // The same with the cursor from that one sample, or from the cursor source when no sample
    // was taken or the system gave none.
    void update();
    // Counts button and wheel events; true for those, false for every other event. A button
    // event is taken to have happened now, on the state's clock.
    bool onEvent(const sf::Event& event);
    // The same with the time the event happened (microseconds on the state's clock).
    bool onEvent(const sf::Event& event, std::int64_t micros);

    // Client pixels as converted at the latest update, mapped through the draw context's view.
    sf::Vector2f guiPosition() const;
    sf::Vector2f previousGuiPosition() const;
    sf::Vector2i screenPosition() const { return m_current; }
    sf::Vector2i previousScreenPosition() const { return m_previous; }
    sf::Vector2i screenDelta() const { return m_screenDelta; }
    sf::Vector2f guiDelta() const { return m_guiDelta; }

    bool isDown(sf::Mouse::Button button) const;
    bool wasDown(sf::Mouse::Button button) const;
    bool pressed(sf::Mouse::Button button) const;
    bool released(sf::Mouse::Button button) const;
    // A click among the events the latest update rolled over: a release that ended a press
    // less than the click time before it, both timed when they happened rather than when a
    // frame polled them, so that a press and a release between two polls are not lost.
    bool clicked(sf::Mouse::Button button) const;

    // The extra buttons share one record.
    const ButtonRecord& thisFrame(sf::Mouse::Button button) const;
    const ButtonRecord& lastFrame(sf::Mouse::Button button) const;

    int clickTime() const { return m_clickTime; }

private:
    static constexpr int kRecords = 4;

    static int recordIndex(sf::Mouse::Button button);
    sf::Vector2i toClient(const sf::Vector2i& screen) const;
    sf::Vector2f toGui(const sf::Vector2i& client) const;
    void samplePointer();
    void advance(const sf::Vector2i& screenPosition);
    bool isButtonPressed(sf::Mouse::Button button) const;
    void updateButton(sf::Mouse::Button button, std::int64_t now);
    void countButtonEvent(const sf::Event::MouseButtonEvent& event, bool press, std::int64_t micros);

    // A press seen as an event and not yet released, per record; pairs presses with releases
    // across frames.
    struct PendingPress
    {
        bool held = false;
        std::int64_t micros = 0;
    };

    Sources m_sources;
    sf::Vector2i m_previous;
    sf::Vector2i m_current;
    DrawContext* m_context;
    sf::Vector2i m_screenDelta;
    sf::Vector2f m_guiDelta;
    ButtonRecord m_lastFrame[kRecords];
    ButtonRecord m_thisFrame[kRecords];
    int m_clickTime = 200;
    PendingPress m_pending[kRecords];
    // Each record's run of consecutive clicks and the release time of its latest click.
    int m_clickRun[kRecords] = {};
    std::int64_t m_lastClickRelease[kRecords] = {};
    // m_current and m_previous in client pixels, converted at the latest update. The conversion
    // asks the window system (on X11 a round trip to the server); every control reads the
    // position in every frame.
    sf::Vector2i m_currentClient;
    sf::Vector2i m_previousClient;
    bool m_clientConverted = false;
    // The system's pointer as sampled at the latest update, when the buttons or the conversion
    // are the system's and the system answered.
    vek::wrp::PointerSample m_sample;
    bool m_sampled = false;
};

}  // namespace vek::gui
