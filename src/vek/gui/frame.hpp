#pragma once

#include "vek/gui/tcontrol.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/VertexArray.hpp>

namespace vek::gui {

// A light-grey panel with a raised, bevelled edge, placed by its own rectangle (the position
// and size of TControl are not used). It is hit inside its rectangle, so hover works.
class Frame : public TControl
{
public:
    Frame() = default;

    int getTypeId() const override;
    bool contains(const sf::Vector2f& point) const override;
    void draw(DrawContext& context) override;

    static int classTypeId();

    void setRect(const sf::FloatRect& rect) { m_rect = rect; }
    const sf::FloatRect& getRect() const { return m_rect; }

private:
    sf::FloatRect m_rect;
    // Face and edges of the last draw, kept so that drawing reuses their storage.
    sf::RectangleShape m_face;
    sf::VertexArray m_edges{sf::Lines};
};

}  // namespace vek::gui
