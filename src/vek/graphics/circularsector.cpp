#include "vek/graphics/circularsector.hpp"

#include "vek/core/assert.hpp"
#include "vek/gui/drawcontext.hpp"

#include <cmath>

namespace vek::gfx {

namespace {

// 2 pi as a float, widened: the fans are laid out in double precision from this value.
constexpr double kTau = static_cast<double>(6.2831855f);

// A rim angle this close below the end of a span counts as the end itself, so that a span
// that is a whole number of steps gets no sliver triangle before its last vertex.
constexpr double kAngleEpsilon = 1e-9;

}  // namespace

void CircularSector::setFillColor(sf::Color color)
{
    m_fillRimColor = color;
    m_fillCenterColor = color;
}

void CircularSector::setPercent(float _percent)
{
    // Negative shares are a caller's mistake; anything over a whole disc is a whole disc.
    VEK_ASSERT(_percent >= 0);
    m_percent = _percent > 1 ? 1.0f : _percent;
}

void CircularSector::setPointCount(int count)
{
    VEK_ASSERT(count > 0);
    m_pointCount = count;
}

sf::VertexArray CircularSector::buildFan(double span, double sign, sf::Color center, sf::Color rim) const
{
    sf::VertexArray fan(sf::TriangleFan);
    fan.append(sf::Vertex(m_center, center));
    const double step = kTau / m_pointCount;
    auto rimPoint = [&](double t) {
        const double angle = static_cast<double>(m_startAngle) + sign * t;
        const sf::Vector2f point(static_cast<float>(m_center.x + std::cos(angle) * m_radius),
                                 static_cast<float>(m_center.y - std::sin(angle) * m_radius));
        fan.append(sf::Vertex(point, rim));
    };
    for (int i = 0; i * step < span - kAngleEpsilon; ++i) {
        rimPoint(i * step);
    }
    rimPoint(span);
    return fan;
}

sf::VertexArray CircularSector::filledFan() const
{
    if (!(m_percent > 0)) {
        return sf::VertexArray(sf::TriangleFan);
    }
    const double filled = static_cast<double>(m_percent) * kTau;
    return buildFan(filled, m_direction == 1 ? 1.0 : -1.0, m_fillCenterColor, m_fillRimColor);
}

sf::VertexArray CircularSector::emptyFan() const
{
    if (!(m_percent < 1)) {
        return sf::VertexArray(sf::TriangleFan);
    }
    const double empty = kTau - static_cast<double>(m_percent) * kTau;
    return buildFan(empty, m_direction == 1 ? -1.0 : 1.0, m_emptyCenterColor, m_emptyRimColor);
}

void CircularSector::draw(vek::gui::DrawContext& context) const
{
    const sf::VertexArray filled = filledFan();
    if (filled.getVertexCount() > 0) {
        context.draw(filled);
    }
    const sf::VertexArray empty = emptyFan();
    if (empty.getVertexCount() > 0) {
        context.draw(empty);
    }
}

}  // namespace vek::gfx
