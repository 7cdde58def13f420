#include "vek/gui/scissorscope.hpp"

#include <SFML/OpenGL.hpp>

namespace vek::gui {

ScissorScope::ScissorScope(DrawContext& context, float x, float y, float width, float height)
    : m_context(context)
{
    context.beginScissor(sf::FloatRect(x, y, width, height));
    // The GL calls go to the current context, which must be the target's.
    context.getTarget().setActive(true);
    glEnable(GL_SCISSOR_TEST);
    const sf::Vector2i a = context.mapCoordsToPixel(sf::Vector2f(x, y));
    const sf::Vector2i b = context.mapCoordsToPixel(sf::Vector2f(x + width, y + height));
    const int w = b.x - a.x;
    const int h = b.y - a.y;
    // OpenGL counts rows from the bottom.
    const int targetHeight = static_cast<int>(context.getTargetSize().y);
    glScissor(a.x, targetHeight - a.y - h, w, h);
}

ScissorScope::~ScissorScope()
{
    m_context.endScissor();
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace vek::gui
