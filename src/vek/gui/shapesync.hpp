#pragma once

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/RectangleShape.hpp>

#include <cstddef>

namespace vek::gui {

// Every setter of an sf::Shape that changes its size, point count or outline rebuilds all of its
// geometry, and the colour setters walk its vertices: shapes kept across frames write only what
// changed. The position is cheap to set and is not guarded.
inline void syncSize(sf::RectangleShape& shape, const sf::Vector2f& size)
{
    if (shape.getSize() != size) {
        shape.setSize(size);
    }
}

inline void syncRadius(sf::CircleShape& shape, float radius)
{
    if (shape.getRadius() != radius) {
        shape.setRadius(radius);
    }
}

inline void syncPointCount(sf::CircleShape& shape, std::size_t count)
{
    if (shape.getPointCount() != count) {
        shape.setPointCount(count);
    }
}

inline void syncOutline(sf::Shape& shape, float thickness, const sf::Color& color)
{
    if (shape.getOutlineThickness() != thickness) {
        shape.setOutlineThickness(thickness);
    }
    if (shape.getOutlineColor() != color) {
        shape.setOutlineColor(color);
    }
}

inline void syncFillColor(sf::Shape& shape, const sf::Color& color)
{
    if (shape.getFillColor() != color) {
        shape.setFillColor(color);
    }
}

}  // namespace vek::gui
