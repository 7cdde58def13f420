#include "vek/gui/cbutton.hpp"

#include "vek/common/audioengine.hpp"
#include "vek/common/logger.hpp"
#include "vek/common/textutils.hpp"
#include "vek/core/resexception.hpp"
#include "vek/gui/bevel.hpp"
#include "vek/gui/drawcontext.hpp"
#include "vek/gui/mousestate.hpp"
#include "vek/gui/palette.hpp"
#include "vek/gui/shapesync.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <algorithm>
#include <vector>

namespace vek::gui {

namespace {

const int s_cbuttonTypeId = vek::core::nextTypeId();

const sf::Color kDisabledCaption(153, 153, 153, 255);
// The caption moves by this much from its place: down and right when sunken, up and left raised.
constexpr float kLookOffset = 1;

}  // namespace

CButton::CButton() : m_audio(vek::core::acquire) {}

CButton::~CButton() = default;

int CButton::classTypeId()
{
    return s_cbuttonTypeId;
}

int CButton::getTypeId() const
{
    return s_cbuttonTypeId;
}

bool CButton::contains(const sf::Vector2f& point) const
{
    return sf::FloatRect(m_position, m_size).contains(point);
}

void CButton::onShow()
{
    m_active = false;
    m_pressed = false;
    m_latched = false;
    m_armed = false;
}

void CButton::onMouseUpdate(const MouseState& mouse)
{
    trackHover(mouse);
    // Presses and releases come from the window's events, each where it happened: a press and
    // a release that both fall between two frames still click, and the polled state, which may
    // run a frame ahead of the events, cannot disarm a press whose release is still queued.
    const std::vector<ButtonEvent>& events = mouse.lastFrame(sf::Mouse::Left).events;
    bool clicked = false;
    for (const ButtonEvent& event : events) {
        if (event.press) {
            m_armed = contains(event.gui);
        } else {
            // Stays armed for this frame, clicked or not; the next frame without a press ends it.
            clicked = clicked || (m_armed && contains(event.gui));
        }
    }
    if (clicked) {
        // Drawn pressed for this frame. A handler may drop the last reference to this button,
        // so no member is touched after click().
        m_armed = true;
        m_pressed = true;
        if (!m_clickSound.empty()) {
            playClickSound();
        }
        click();
        return;
    }
    // Disarmed once the button is up and no event is left: after a release, and after a press
    // whose release this button never saw (it was disabled meanwhile). The poll runs up to a
    // frame ahead of the events, so the button must be up at two polls: a release that the first
    // of them saw has reached the events by the second.
    if (events.empty() && !mouse.isDown(sf::Mouse::Left) && !mouse.wasDown(sf::Mouse::Left)) {
        m_armed = false;
    }
    m_pressed = m_armed && m_hovered;
}

void CButton::playClickSound()
{
    // A sound file that cannot be loaded costs the sound, not the click.
    try {
        m_audio->playMusic(m_clickSound);
    } catch (const vek::cmn::ResException& e) {
        vek::core::WeakSingleton<vek::cmn::Logger>::Ptr logger(vek::core::acquire);
        logger->log(L"Click sound \"" + vek::cmn::toWide(m_clickSound) + L"\" could not be played: " +
                    vek::cmn::toWide(e.what()));
    }
}

void CButton::syncText()
{
    m_captionCache.apply(m_text, m_caption);
    syncTextFont(m_text, m_font.get(), m_characterSize.get());
}

float CButton::iconScale() const
{
    if (!m_icon) {
        return 1;
    }
    const sf::Vector2f iconSize(m_icon->getSize());
    return std::min({1.f, (m_size.x - 4) / iconSize.x, (m_size.y - 4) / iconSize.y});
}

bool CButton::captionFits(const sf::FloatRect& bounds) const
{
    const float x = m_position.x, y = m_position.y, w = m_size.x, h = m_size.y;
    float textX = x + (w - bounds.width) * 0.5f;
    if (m_icon) {
        textX += static_cast<float>(m_icon->getSize().x) * iconScale() * 0.5f;
    }
    const float textY = y + (h - bounds.height * 1.5f) * 0.5f;
    // Placed as drawText places it, in either look. The face free of edges spans the columns
    // x + 1 to x + w - 2 raised and x + 2 to x + w - 1 sunken, the rows alike.
    for (const float offset : {-kLookOffset, kLookOffset}) {
        const float nearEdge = offset > 0 ? 2.f : 1.f;
        const float farEdge = offset > 0 ? 0.f : 1.f;
        const float left = static_cast<float>(roundToInt(textX + offset)) + bounds.left;
        const float top = static_cast<float>(roundToInt(textY + offset)) + bounds.top;
        if (left < x + nearEdge || left + bounds.width > x + w - farEdge || top < y + nearEdge ||
            top + bounds.height > y + h - farEdge) {
            return false;
        }
    }
    return true;
}

unsigned CButton::fittedCaptionSize()
{
    const sf::Font& font = m_font.get();
    const unsigned designed = m_characterSize.get();
    const sf::FloatRect rect(m_position, m_size);
    if (m_fit.size != 0 && m_fit.caption == m_caption && m_fit.font == &font && m_fit.icon == m_icon &&
        m_fit.designedSize == designed && m_fit.rect == rect) {
        return m_fit.size;
    }
    m_fit = CaptionFit{m_caption, &font, m_icon, designed, rect, designed};
    if (m_caption.empty()) {
        return designed;
    }
    // Measured once for each change, from the designed size down.
    sf::Text probe(m_text.getString(), font, designed);
    for (unsigned size = designed; size > 0; --size) {
        probe.setCharacterSize(size);
        if (captionFits(probe.getLocalBounds())) {
            m_fit.size = size;
            break;
        }
    }
    return m_fit.size;
}

void CButton::draw(DrawContext& context)
{
    const float x = m_position.x, y = m_position.y, w = m_size.x, h = m_size.y;
    const bool pressedLook = (isEnabled() && m_pressed) || m_latched;

    sf::RectangleShape& face = m_face;
    syncSize(face, sf::Vector2f(w - 1, h - 1));
    face.setPosition(x + 1, y + 1);
    syncFillColor(face, palette::kFace);
    context.draw(face);

    sf::VertexArray& edges = m_edges;
    edges.clear();
    const sf::FloatRect outer(x, y, w, h);
    const sf::FloatRect inner(x + 1, y + 1, w - 2, h - 2);
    if (pressedLook) {
        appendBevel(edges, outer, palette::kEdgeDark, sf::Color::White);
        appendBevel(edges, inner, palette::kShadow, sf::Color::Transparent);
    } else {
        appendBevel(edges, outer, sf::Color::White, palette::kEdgeDark);
        appendBevel(edges, inner, sf::Color::Transparent, palette::kShadow);
    }
    context.draw(edges);

    m_captionCache.apply(m_text, m_caption);
    syncTextFont(m_text, m_font.get(), fittedCaptionSize());
    const sf::Color color = isEnabled() ? m_color.get() : kDisabledCaption;
    if (m_text.getFillColor() != color) {
        m_text.setFillColor(color);
    }
    const sf::FloatRect bounds = m_text.getLocalBounds();
    sf::Vector2f textPosition(x + (w - bounds.width) * 0.5f, y + (h - bounds.height * 1.5f) * 0.5f);

    sf::Sprite icon;
    if (m_icon) {
        // The icon shrinks to fit the face but never grows; icon and caption are centred as a
        // group.
        const sf::Vector2f iconSize(m_icon->getSize());
        const float scale = iconScale();
        icon.setTexture(*m_icon, true);
        icon.setScale(scale, scale);
        icon.setPosition(x + 2 + (w - iconSize.x * scale - bounds.width) * 0.5f,
                         y + 2 + (h - iconSize.y * scale) * 0.5f);
        textPosition.x += iconSize.x * scale * 0.5f;
    }

    const sf::Vector2f offset =
        pressedLook ? sf::Vector2f(kLookOffset, kLookOffset) : sf::Vector2f(-kLookOffset, -kLookOffset);
    if (m_icon) {
        icon.move(offset);
        context.draw(icon);
    }
    m_text.setPosition(textPosition + offset);
    context.drawText(m_text);
}

}  // namespace vek::gui
