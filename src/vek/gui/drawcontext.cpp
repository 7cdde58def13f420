#include "vek/gui/drawcontext.hpp"

#include "vek/gui/glyphbatch.hpp"
#include "vek/gui/outlinedbox.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Shape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace vek::gui {

int roundToInt(float value)
{
    return value < 0 ? static_cast<int>(std::ceil(value - 0.5f)) : static_cast<int>(std::floor(value + 0.5f));
}

namespace {

// The smallest axis-aligned rectangle that holds the four points.
sf::FloatRect boundingBox(const std::array<sf::Vector2f, 4>& corners)
{
    float left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const sf::Vector2f& c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        top = std::min(top, c.y);
        bottom = std::max(bottom, c.y);
    }
    return sf::FloatRect(left, top, right - left, bottom - top);
}

// How far past its bounds a draw can light pixels: a line's width, or a glyph quad's padding.
constexpr float kDrawMargin = 1;

// The rectangle grown by the margin on every side.
sf::FloatRect widened(const sf::FloatRect& r, float margin)
{
    return sf::FloatRect(r.left - margin, r.top - margin, r.width + 2 * margin, r.height + 2 * margin);
}

// The bounds of the drawables whose extent is known, in their own coordinates.
std::optional<sf::FloatRect> boundsOf(const sf::Drawable& drawable)
{
    if (const auto* shape = dynamic_cast<const sf::Shape*>(&drawable)) {
        return shape->getGlobalBounds();
    }
    if (const auto* sprite = dynamic_cast<const sf::Sprite*>(&drawable)) {
        return sprite->getGlobalBounds();
    }
    if (const auto* text = dynamic_cast<const sf::Text*>(&drawable)) {
        return text->getGlobalBounds();
    }
    if (const auto* vertices = dynamic_cast<const sf::VertexArray*>(&drawable)) {
        return vertices->getBounds();
    }
    if (const auto* box = dynamic_cast<const OutlinedBox*>(&drawable)) {
        return box->getGlobalBounds();
    }
    return std::nullopt;
}

}  // namespace

bool sameTransform(const sf::Transform& a, const sf::Transform& b)
{
    constexpr int kElements = 16;
    return std::equal(a.getMatrix(), a.getMatrix() + kElements, b.getMatrix());
}

DrawContext::DrawContext(sf::RenderWindow& window) : m_target(&window), m_window(&window)
{
    applyPendingScale();
}

DrawContext::DrawContext(sf::RenderTarget& target) : m_target(&target), m_window(nullptr)
{
    applyPendingScale();
}

sf::Transform DrawContext::getSfTransform() const
{
    const vek::core::Matrix4& m = getTransform();
    return sf::Transform(m(0, 0), m(0, 1), m(0, 3), m(1, 0), m(1, 1), m(1, 3), m(3, 0), m(3, 1), m(3, 3));
}

void DrawContext::draw(const sf::Drawable& drawable)
{
    draw(drawable, sf::RenderStates(sf::BlendAlpha));
}

void DrawContext::draw(const sf::Drawable& drawable, const sf::RenderStates& states)
{
    sf::RenderStates replaced(states);
    replaced.transform = getSfTransform();
    if (!m_waitingAreas.empty()) {
        if (const std::optional<sf::FloatRect> bounds = boundsOf(drawable)) {
            makeRoomFor(replaced.transform.transformRect(*bounds));
        } else {
            flushTexts();
        }
    }
    m_target->draw(drawable, replaced);
}

void DrawContext::draw(const sf::Vertex* vertices, std::size_t count, sf::PrimitiveType type,
                       const sf::RenderStates& states)
{
    if (count == 0) {
        return;
    }
    sf::RenderStates replaced(states);
    replaced.transform = getSfTransform();
    if (!m_waitingAreas.empty()) {
        float left = vertices[0].position.x, right = left, top = vertices[0].position.y, bottom = top;
        for (std::size_t i = 1; i < count; ++i) {
            left = std::min(left, vertices[i].position.x);
            right = std::max(right, vertices[i].position.x);
            top = std::min(top, vertices[i].position.y);
            bottom = std::max(bottom, vertices[i].position.y);
        }
        makeRoomFor(replaced.transform.transformRect(sf::FloatRect(left, top, right - left, bottom - top)));
    }
    m_target->draw(vertices, count, type, replaced);
}

void DrawContext::openTextLayer()
{
    m_layerOpen = true;
}

void DrawContext::closeTextLayer()
{
    flushTexts();
    m_layerOpen = false;
}

void DrawContext::flushTexts()
{
    if (!m_waiting.empty()) {
        m_waiting.draw(*m_target);
    }
    m_waiting.clear();
    m_waitingAreas.clear();
}

void DrawContext::beginScissor(const sf::FloatRect& area)
{
    if (m_scissorDepth++ > 0) {
        flushTexts();
        return;
    }
    makeRoomFor(getSfTransform().transformRect(area));
    std::swap(m_waiting, m_setAside);
    std::swap(m_waitingAreas, m_setAsideAreas);
}

void DrawContext::endScissor()
{
    flushTexts();
    if (--m_scissorDepth == 0) {
        std::swap(m_waiting, m_setAside);
        std::swap(m_waitingAreas, m_setAsideAreas);
    }
}

void DrawContext::makeRoomFor(const sf::FloatRect& area)
{
    // Lines and the edges of shapes can light the pixels on either side of their bounds.
    const sf::FloatRect reach = widened(area, kDrawMargin);
    for (const sf::FloatRect& waiting : m_waitingAreas) {
        if (!apart(reach, waiting)) {
            flushTexts();
            return;
        }
    }
}

void DrawContext::snapText(sf::Text& text) const
{
    // A negative scale would wrap round to an enormous unsigned size; such text is not drawn.
    const int size = std::max(0, roundToInt(static_cast<float>(text.getCharacterSize()) * getScale().y));
    if (static_cast<unsigned>(size) != text.getCharacterSize()) {
        text.setCharacterSize(static_cast<unsigned>(size));
    }
    const sf::Vector2f position = text.getPosition();
    const sf::Vector3f q = getTransform().transformPoint(sf::Vector3f(position.x, position.y, 0));
    text.setPosition(static_cast<float>(roundToInt(q.x)), static_cast<float>(roundToInt(q.y)));
}

void DrawContext::drawText(const sf::Text& text)
{
    m_textCopy = text;
    snapText(m_textCopy);
    if (!m_layerOpen) {
        m_target->draw(m_textCopy, sf::RenderStates::Default);
        return;
    }
    // Drawn with the default states, the text's global bounds are target coordinates; its glyph
    // quads reach a padding pixel beyond them.
    m_waiting.add(m_textCopy);
    m_waitingAreas.push_back(widened(m_textCopy.getGlobalBounds(), kDrawMargin));
}

void DrawContext::addText(const sf::Text& text, GlyphBatch& batch) const
{
    m_textCopy = text;
    snapText(m_textCopy);
    batch.add(m_textCopy);
}

void DrawContext::drawBatch(const GlyphBatch& batch)
{
    flushTexts();
    batch.draw(*m_target);
}

sf::FloatRect DrawContext::measureText(const sf::Text& text) const
{
    sf::Text& copy = m_textCopy;
    copy = text;
    snapText(copy);
    const sf::FloatRect bounds = copy.getLocalBounds();
    const float height =
        copy.getFont() ? copy.getFont()->getLineSpacing(copy.getCharacterSize()) : bounds.height;

    const sf::Transform inverse = getSfTransform().getInverse();
    return boundingBox({
        inverse.transformPoint(bounds.left, 0),
        inverse.transformPoint(bounds.left, height),
        inverse.transformPoint(bounds.left + bounds.width, 0),
        inverse.transformPoint(bounds.left + bounds.width, height),
    });
}

sf::Vector2i DrawContext::mapCoordsToPixel(const sf::Vector2f& point) const
{
    const sf::Vector3f q = getTransform().transformPoint(sf::Vector3f(point.x, point.y, 0));
    // The target's own mapping truncates a float result, so an exact pixel edge such as 30 can come
    // out as 29.99998 and land on pixel 29. The same mapping is done here, with results within a
    // thousandth of a pixel of an edge counted as on it.
    const sf::View& view = m_target->getView();
    const sf::Vector2f normalized = view.getTransform().transformPoint(q.x, q.y);
    const sf::IntRect viewport = m_target->getViewport(view);
    const float x =
        (normalized.x + 1.f) / 2.f * static_cast<float>(viewport.width) + static_cast<float>(viewport.left);
    const float y =
        (-normalized.y + 1.f) / 2.f * static_cast<float>(viewport.height) + static_cast<float>(viewport.top);
    constexpr float kEdgeTolerance = 1e-3f;
    return sf::Vector2i(static_cast<int>(std::floor(x + kEdgeTolerance)),
                        static_cast<int>(std::floor(y + kEdgeTolerance)));
}

sf::IntRect DrawContext::mapRectToPixels(const sf::FloatRect& rect) const
{
    const sf::Vector2i a = mapCoordsToPixel(sf::Vector2f(rect.left, rect.top));
    const sf::Vector2i b = mapCoordsToPixel(sf::Vector2f(rect.left + rect.width, rect.top + rect.height));
    return sf::IntRect(a.x, a.y, b.x - a.x, b.y - a.y);
}

sf::Vector2f DrawContext::mapPixelToCoords(const sf::Vector2i& pixel) const
{
    const sf::Vector2f q = m_target->mapPixelToCoords(pixel);
    const sf::Vector3f p = m_transform.getInverseTransform().transformPoint(sf::Vector3f(q.x, q.y, 0));
    return sf::Vector2f(p.x, p.y);
}

sf::FloatRect DrawContext::visibleArea() const
{
    const sf::View& view = m_target->getView();
    // The view's corners in target coordinates, then back through the context transform; the
    // rectangle that holds all four is what can be seen.
    const sf::Transform toGui = getSfTransform().getInverse() * view.getInverseTransform();
    return boundingBox({
        toGui.transformPoint(-1, -1),
        toGui.transformPoint(1, -1),
        toGui.transformPoint(-1, 1),
        toGui.transformPoint(1, 1),
    });
}

void DrawContext::applyPendingScale()
{
    if (m_pendingScale != m_transform.getScale()) {
        m_transform.setScale(m_pendingScale);
    }
}

}  // namespace vek::gui
