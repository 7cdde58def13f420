#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Transformable.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include <array>
#include <cstddef>

namespace vek::gui {

// A filled rectangle with an outline around it, drawn in one call where sf::RectangleShape takes
// two. The triangles are the shape's own (the fill as a fan about its centre, then the outline as
// a strip, outside the rectangle), listed one by one in the same order, under the same transform,
// so the picture is the shape's pixel for pixel. A rectangle without positive width and height
// draws nothing. Setters that change nothing leave the vertices alone.
class OutlinedBox : public sf::Drawable, public sf::Transformable
{
public:
    void setSize(const sf::Vector2f& size);
    void setFillColor(const sf::Color& color);
    void setOutline(float thickness, const sf::Color& color);

    const sf::Vector2f& getSize() const { return m_size; }
    // Where the box and its outline lie once drawn, through its own transform (as the shape's
    // global bounds).
    sf::FloatRect getGlobalBounds() const;
    // The vertices draw() hands over: 0 when nothing is drawn.
    std::size_t vertexCount() const { return m_count; }

private:
    // A fan of 4 triangles and a strip of 8, 3 vertices each.
    static constexpr std::size_t kMaxVertices = (4 + 8) * 3;

    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;
    void rebuild();

    sf::Vector2f m_size;
    sf::Color m_fill = sf::Color::White;
    float m_thickness = 0;
    sf::Color m_outline = sf::Color::White;
    std::array<sf::Vertex, kMaxVertices> m_vertices{};
    std::size_t m_count = 0;
};

}  // namespace vek::gui
