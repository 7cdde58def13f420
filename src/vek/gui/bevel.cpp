/*
 * Adds separate two-point segments after whatever the array already holds, so several bevels can
 * share one array and one draw call.
 */
#include "vek/gui/bevel.hpp"

namespace vek::gui {

void appendBevel(sf::VertexArray& lines, const sf::FloatRect& rect, const sf::Color& light,
                 const sf::Color& dark)
{
    // The half-pixel offsets put the left and bottom edges on pixel centres.
    const float xl = rect.left + 0.5f;
    const float xr = rect.left + rect.width;
    const float yt = rect.top;
    const float yb = rect.top + rect.height + 0.5f;

    if (light.a != 0) {
        lines.append(sf::Vertex(sf::Vector2f(xl, yb), light));
        lines.append(sf::Vertex(sf::Vector2f(xl, yt), light));

        lines.append(sf::Vertex(sf::Vector2f(xl, yt), light));
        // Stops one unit short of the right edge, leaving that corner to the dark colour: a
        // rectangle at x 10 with width 30 has its top end at 39.
        lines.append(sf::Vertex(sf::Vector2f(xr - 1, yt), light));
    }
    if (dark.a != 0) {
        lines.append(sf::Vertex(sf::Vector2f(xr, yt), dark));
        lines.append(sf::Vertex(sf::Vector2f(xr, yb), dark));

        lines.append(sf::Vertex(sf::Vector2f(xl, yb), dark));
        lines.append(sf::Vertex(sf::Vector2f(xr, yb), dark));
    }
}

}  // namespace vek::gui
