/*
 * Draws a raised panel in two layers, first a filled face and then a set of edge lines over it,
 * and answers hit tests against the same rectangle.
 */
#include "vek/gui/frame.hpp"

#include "vek/gui/bevel.hpp"
#include "vek/gui/drawcontext.hpp"
#include "vek/gui/palette.hpp"
#include "vek/gui/shapesync.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/VertexArray.hpp>

namespace vek::gui {

namespace {

const int s_frameTypeId = vek::core::nextTypeId();

}  // namespace

int Frame::classTypeId()
{
    return s_frameTypeId;
}

int Frame::getTypeId() const
{
    return s_frameTypeId;
}

bool Frame::contains(const sf::Vector2f& point) const
{
    return m_rect.contains(point);
}

void Frame::draw(DrawContext& context)
{
    // The face is one unit smaller and starts one unit in: a rectangle at (10, 20) sized 100 by 50
    // gives a face at (11, 21) sized 99 by 49.
    sf::RectangleShape& face = m_face;
    syncSize(face, sf::Vector2f(m_rect.width - 1, m_rect.height - 1));
    face.setPosition(m_rect.left + 1, m_rect.top + 1);
    syncFillColor(face, palette::kFace);
    context.draw(face);

    sf::VertexArray& edges = m_edges;
    // Emptied first because both bevels are appended and then go out in one draw call.
    edges.clear();
    appendBevel(edges, m_rect, sf::Color::White, palette::kEdgeDark);
    // A second, inner shadow just inside the bottom-right edge; its light half is invisible.
    const sf::FloatRect inner(m_rect.left + 1, m_rect.top + 1, m_rect.width - 2, m_rect.height - 2);
    appendBevel(edges, inner, sf::Color::Transparent, palette::kShadow);
    context.draw(edges);
}

}  // namespace vek::gui
