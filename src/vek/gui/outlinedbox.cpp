#include "vek/gui/outlinedbox.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

namespace vek::gui {

void OutlinedBox::setSize(const sf::Vector2f& size)
{
    if (size != m_size) {
        m_size = size;
        rebuild();
    }
}

void OutlinedBox::setFillColor(const sf::Color& color)
{
    if (color != m_fill) {
        m_fill = color;
        rebuild();
    }
}

void OutlinedBox::setOutline(float thickness, const sf::Color& color)
{
    if (thickness != m_thickness || color != m_outline) {
        m_thickness = thickness;
        m_outline = color;
        rebuild();
    }
}

void OutlinedBox::rebuild()
{
    m_count = 0;
    if (!(m_size.x > 0 && m_size.y > 0)) {
        return;
    }
    const float w = m_size.x;
    const float h = m_size.y;
    // The corners clockwise from the top left, as sf::RectangleShape numbers them, and the centre
    // of their bounds.
    const std::array<sf::Vector2f, 4> corner = {sf::Vector2f(0, 0), sf::Vector2f(w, 0), sf::Vector2f(w, h),
                                                sf::Vector2f(0, h)};
    const sf::Vector2f centre(w / 2, h / 2);
    for (std::size_t i = 0; i < corner.size(); ++i) {
        m_vertices[m_count++] = sf::Vertex(centre, m_fill);
        m_vertices[m_count++] = sf::Vertex(corner[i], m_fill);
        m_vertices[m_count++] = sf::Vertex(corner[(i + 1) % corner.size()], m_fill);
    }
    if (m_thickness == 0) {
        return;
    }
    // Each corner pushed out along both of its edges' outward normals (unit vectors along the
    // axes, so exact), then the strip closed on its first two points.
    const float t = m_thickness;
    const std::array<sf::Vector2f, 4> outward = {sf::Vector2f(-t, -t), sf::Vector2f(t, -t),
                                                 sf::Vector2f(t, t), sf::Vector2f(-t, t)};
    std::array<sf::Vector2f, 10> strip;
    for (std::size_t i = 0; i < corner.size(); ++i) {
        strip[i * 2] = corner[i];
        strip[i * 2 + 1] = corner[i] + outward[i];
    }
    strip[8] = strip[0];
    strip[9] = strip[1];
    // A strip's every other triangle is listed with its first two vertices swapped, as OpenGL
    // takes them from a strip.
    for (std::size_t i = 0; i + 2 < strip.size(); ++i) {
        const bool odd = i % 2 == 1;
        m_vertices[m_count++] = sf::Vertex(strip[odd ? i + 1 : i], m_outline);
        m_vertices[m_count++] = sf::Vertex(strip[odd ? i : i + 1], m_outline);
        m_vertices[m_count++] = sf::Vertex(strip[i + 2], m_outline);
    }
}

sf::FloatRect OutlinedBox::getGlobalBounds() const
{
    const float t = m_thickness;
    return getTransform().transformRect(sf::FloatRect(-t, -t, m_size.x + 2 * t, m_size.y + 2 * t));
}

void OutlinedBox::draw(sf::RenderTarget& target, sf::RenderStates states) const
{
    if (m_count == 0) {
        return;
    }
    states.transform *= getTransform();
    states.texture = nullptr;
    target.draw(m_vertices.data(), m_count, sf::Triangles, states);
}

}  // namespace vek::gui
