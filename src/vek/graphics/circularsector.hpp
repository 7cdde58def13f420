#pragma once

#include "vek/graphics/drawable3.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/System/Vector2.hpp>

#include <vector>

namespace vek::gfx {

// A disc split into a filled sector and an empty remainder, each drawn as a triangle fan.
// The two parts meet at the start angle; angles grow counter-clockwise on screen.
class CircularSector : public Drawable3
{
public:
    void setPosition(float x, float y) { m_center = sf::Vector2f(x, y); }
    void setRadius(float radius) { m_radius = radius; }
    void setStartAngle(float radians) { m_startAngle = radians; }
    // Both colours of the filled part.
    void setFillColor(sf::Color color);
    // The filled share, 0 to 1; more than 1 is stored as 1, less than 0 is a programming error.
    void setPercent(float _percent);

    // 1: the filled part runs counter-clockwise on screen from the start angle; else clockwise.
    void setDirection(int direction) { m_direction = direction; }
    void setEmptyRimColor(sf::Color color) { m_emptyRimColor = color; }
    void setEmptyCenterColor(sf::Color color) { m_emptyCenterColor = color; }
    // Rim points per full circle; at least 1.
    void setPointCount(int count);

    const sf::Vector2f& getPosition() const { return m_center; }
    float getRadius() const { return m_radius; }
    float getStartAngle() const { return m_startAngle; }
    float getPercent() const { return m_percent; }
    int getDirection() const { return m_direction; }
    int getPointCount() const { return m_pointCount; }

    // The fans that draw() draws; an empty array stands for a part that is not drawn.
    sf::VertexArray filledFan() const;
    sf::VertexArray emptyFan() const;

    void draw(vek::gui::DrawContext& context) const override;

private:
    // The filled (filled true) or the empty part's fan, written over fan; empty when the part
    // is not drawn.
    void writeFan(bool filled, std::vector<sf::Vertex>& fan) const;
    void writeFan(double span, double sign, sf::Color center, sf::Color rim,
                  std::vector<sf::Vertex>& fan) const;

    sf::Vector2f m_center{0, 0};
    float m_percent = 0;
    float m_startAngle = 0;
    int m_direction = 0;
    sf::Color m_fillRimColor = sf::Color::Black;
    sf::Color m_fillCenterColor = sf::Color::Black;
    sf::Color m_emptyRimColor = sf::Color::Transparent;
    sf::Color m_emptyCenterColor = sf::Color::Transparent;
    float m_radius = 100;
    int m_pointCount = 20;
    // The fans are laid out anew for every draw into this kept storage, so that drawing
    // allocates nothing once it has grown.
    mutable std::vector<sf::Vertex> m_fan;
};

}  // namespace vek::gfx
