/*
 * Turns window events and polled pointer state into per-frame mouse state. Events handed to
 * onEvent gather in the this-frame records; update then moves those counts to the last-frame
 * records, polls the buttons and derives edges, intervals and click runs. Events therefore have to
 * be delivered before the update of the frame that is to see them. Positions pass from screen to
 * client to GUI coordinates, and without a context client coordinates serve as GUI coordinates.
 */
#include "vek/gui/mousestate.hpp"

#include "vek/core/assert.hpp"
#include "vek/gui/drawcontext.hpp"
#include "vek/wrp/cursor.hpp"

namespace vek::gui {

namespace {

// Drops the fraction, so 1999 microseconds count as 1 millisecond.
std::int64_t wholeMillis(sf::Time time)
{
    return time.asMicroseconds() / 1000;
}

}  // namespace

// Clock and cursor get defaults here because they are called unconditionally later; the other
// sources may stay empty and are tested at each use. Starting both positions equal makes the first
// delta count from construction.
MouseState::MouseState(DrawContext* context, Sources sources)
    : m_sources(std::move(sources)), m_context(context)
{
    if (!m_sources.clock) {
        m_sources.clock = vek::cmn::monotonicMicros;
    }
    if (!m_sources.cursor) {
        m_sources.cursor = vek::wrp::cursorScreenPosition;
    }
    const std::int64_t now = m_sources.clock();
    for (int i = 0; i < kRecords; ++i) {
        m_lastFrame[i].clockStart = now;
        m_thisFrame[i].clockStart = now;
    }
    m_current = m_sources.cursor();
    m_previous = m_current;
}

// Both extra buttons share record 3.
int MouseState::recordIndex(sf::Mouse::Button button)
{
    switch (button) {
    case sf::Mouse::Left:
        return 0;
    case sf::Mouse::Middle:
        return 1;
    case sf::Mouse::Right:
        return 2;
    case sf::Mouse::XButton1:
    case sf::Mouse::XButton2:
        return 3;
    default:
        break;
    }
    VEK_ASSERT(button >= 0 && button < sf::Mouse::ButtonCount);
    return 0;
}

sf::Vector2i MouseState::toClient(const sf::Vector2i& screen) const
{
    if (m_sources.screenToClient) {
        return m_sources.screenToClient(screen);
    }
    if (m_sampled) {
        // The client area's origin on the screen, from the frame's sample.
        return screen - (m_sample.screen - m_sample.client);
    }
    if (const sf::Window* window = m_context ? m_context->getWindow() : nullptr) {
        return vek::wrp::screenToClient(*window, screen);
    }
    return sf::Vector2i(0, 0);
}

sf::Vector2f MouseState::toGui(const sf::Vector2i& client) const
{
    if (!m_context) {
        return sf::Vector2f(static_cast<float>(client.x), static_cast<float>(client.y));
    }
    return m_context->mapPixelToCoords(client);
}

sf::Vector2f MouseState::guiPosition() const
{
    // Until the first update there is no converted position, so it is converted on demand.
    return toGui(m_clientConverted ? m_currentClient : toClient(m_current));
}

sf::Vector2f MouseState::previousGuiPosition() const
{
    return toGui(m_clientConverted ? m_previousClient : toClient(m_previous));
}

void MouseState::samplePointer()
{
    // Cleared first, so that a failed or skipped sample never leaves last frame's in use. With
    // both sources supplied, no sample is needed.
    m_sampled = false;
    if (m_sources.isButtonPressed && m_sources.screenToClient) {
        return;
    }
    if (const sf::Window* window = m_context ? m_context->getWindow() : nullptr) {
        m_sampled = vek::wrp::samplePointer(*window, m_sample);
    }
}

bool MouseState::isButtonPressed(sf::Mouse::Button button) const
{
    if (m_sources.isButtonPressed) {
        return m_sources.isButtonPressed(button);
    }
    if (m_sampled) {
        switch (button) {
        case sf::Mouse::Left:
            return m_sample.left;
        case sf::Mouse::Middle:
            return m_sample.middle;
        case sf::Mouse::Right:
            return m_sample.right;
        default:
            break;
        }
    }
    return sf::Mouse::isButtonPressed(button);
}

void MouseState::update(const sf::Vector2i& screenPosition)
{
    // Sampled even though the position is given, since the button states and the client origin may
    // come from the sample.
    samplePointer();
    advance(screenPosition);
}

void MouseState::update()
{
    samplePointer();
    advance(m_sampled ? m_sample.screen : m_sources.cursor());
}

void MouseState::advance(const sf::Vector2i& screenPosition)
{
    m_previous = m_current;
    m_current = screenPosition;
    m_screenDelta = m_current - m_previous;
    m_currentClient = toClient(m_current);
    // The previous point is converted again with this frame's client origin, so both ends of the
    // GUI delta share one origin.
    m_previousClient = toClient(m_previous);
    m_clientConverted = true;
    m_guiDelta = guiPosition() - previousGuiPosition();

    const std::int64_t now = m_sources.clock();
    for (sf::Mouse::Button button : {sf::Mouse::Left, sf::Mouse::Middle, sf::Mouse::Right}) {
        updateButton(button, now);
    }
}

// Shifts the gathered counts into the last-frame record before polling, then works out the edge
// from the old and new states.
void MouseState::updateButton(sf::Mouse::Button button, std::int64_t now)
{
    const int i = recordIndex(button);
    ButtonRecord& t = m_thisFrame[i];
    ButtonRecord& l = m_lastFrame[i];

    l.presses = t.presses;
    l.releases = t.releases;
    l.wheelDelta = t.wheelDelta;
    l.wheelSteps = t.wheelSteps;
    t.presses = 0;
    t.releases = 0;
    t.wheelDelta = 0;
    t.wheelSteps = 0;
    // Swapping and then clearing lets the two event lists trade storage instead of allocating each
    // frame.
    l.events.swap(t.events);
    t.events.clear();
    l.eventClicks = t.eventClicks;
    l.clickRun = t.clickRun;
    t.eventClicks = 0;

    l.down = t.down;
    t.down = isButtonPressed(button);

    // Measured from the last edge, as clockStart moves only when one occurs.
    t.interval = sf::microseconds(now - t.clockStart);
    if (wholeMillis(t.interval) >= m_clickTime) {
        t.clicks = 0;
    }
    // A press and a release within one frame leave the polled state unchanged; the counted
    // events still make it an edge.
    const bool edge = l.down != t.down || (l.presses > 0 && l.releases > 0);
    if (edge) {
        l.edgeScreen = t.edgeScreen;
        l.edgeGui = t.edgeGui;
        t.edgeScreen = m_current;
        t.edgeGui = guiPosition();
        l.interval = t.interval;
        t.clockStart = now;
    }
    // The run was counted on the events' own times, so the polled edges need not line up with
    // the release that ended the click.
    if (l.eventClicks > 0) {
        // Has to follow the timeout above, which would otherwise zero a run that has just been
        // counted.
        t.clicks = l.clickRun;
    }
}

void MouseState::countButtonEvent(const sf::Event::MouseButtonEvent& event, bool press, std::int64_t micros)
{
    const int i = recordIndex(event.button);
    ButtonRecord& t = m_thisFrame[i];
    ++(press ? t.presses : t.releases);
    // Converted as the event arrives, so it keeps the place of the press even if the cursor moves
    // on before the update.
    t.events.push_back(ButtonEvent{press, toGui(sf::Vector2i(event.x, event.y)), micros});

    PendingPress& pending = m_pending[i];
    if (press) {
        pending.held = true;
        pending.micros = micros;
        return;
    }
    // A release whose press went to another window, or came before this state, is no click.
    if (!pending.held) {
        return;
    }
    // Cleared before the duration test, so a press held too long is used up as well.
    pending.held = false;
    if ((micros - pending.micros) / 1000 >= m_clickTime) {
        return;
    }
    // The gap runs from the last click's release to this press. With a click time of 500, a
    // release at 1000 ms and a press at 1300 ms extend the run to 2; a press at 1500 ms starts
    // again at 1.
    const bool consecutive =
        m_clickRun[i] > 0 && (pending.micros - m_lastClickRelease[i]) / 1000 < m_clickTime;
    m_clickRun[i] = consecutive ? m_clickRun[i] + 1 : 1;
    m_lastClickRelease[i] = micros;
    ++t.eventClicks;
    t.clickRun = m_clickRun[i];
}

bool MouseState::onEvent(const sf::Event& event)
{
    const bool buttonEvent =
        event.type == sf::Event::MouseButtonPressed || event.type == sf::Event::MouseButtonReleased;
    // The window gives no time of its own: an event counts as happening when it is handed over.
    return onEvent(event, buttonEvent ? m_sources.clock() : 0);
}

bool MouseState::onEvent(const sf::Event& event, std::int64_t micros)
{
    switch (event.type) {
    case sf::Event::MouseButtonPressed:
        countButtonEvent(event.mouseButton, true, micros);
        return true;
    case sf::Event::MouseButtonReleased:
        countButtonEvent(event.mouseButton, false, micros);
        return true;
    case sf::Event::MouseWheelMoved: {
        ButtonRecord& middle = m_thisFrame[recordIndex(sf::Mouse::Middle)];
        middle.wheelDelta += event.mouseWheel.delta;
        // Counts events by direction whatever their size: deltas of 3 and -1 give a wheelDelta of
        // 2 but 0 steps.
        middle.wheelSteps += event.mouseWheel.delta > 0 ? 1 : (event.mouseWheel.delta < 0 ? -1 : 0);
        return true;
    }
    default:
        return false;
    }
}

bool MouseState::isDown(sf::Mouse::Button button) const
{
    return m_thisFrame[recordIndex(button)].down;
}

bool MouseState::wasDown(sf::Mouse::Button button) const
{
    return m_lastFrame[recordIndex(button)].down;
}

bool MouseState::pressed(sf::Mouse::Button button) const
{
    // Compares polled states only, so a press and release between two updates shows up in clicked
    // but not here.
    return wasDown(button) != isDown(button) && isDown(button);
}

bool MouseState::released(sf::Mouse::Button button) const
{
    return wasDown(button) != isDown(button) && !isDown(button);
}

bool MouseState::clicked(sf::Mouse::Button button) const
{
    // Stays true until the next update replaces the counts.
    return m_lastFrame[recordIndex(button)].eventClicks > 0;
}

const ButtonRecord& MouseState::thisFrame(sf::Mouse::Button button) const
{
    // Its counts are still filling with events since the latest update, while its down state is
    // from that update.
    return m_thisFrame[recordIndex(button)];
}

const ButtonRecord& MouseState::lastFrame(sf::Mouse::Button button) const
{
    // Its counts cover the events gathered before the latest update, but its down state is the one
    // polled an update earlier.
    return m_lastFrame[recordIndex(button)];
}

}  // namespace vek::gui
