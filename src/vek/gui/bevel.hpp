#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/VertexArray.hpp>

namespace vek::gui {

// Appends the raised edge of a rectangle as four line segments (eight vertices for sf::Lines):
// left and top in the light colour, right and bottom in the dark one. A colour with no opacity
// would change no pixel, so the two segments in it are left out.
void appendBevel(sf::VertexArray& lines, const sf::FloatRect& rect, const sf::Color& light,
                 const sf::Color& dark);

}  // namespace vek::gui
