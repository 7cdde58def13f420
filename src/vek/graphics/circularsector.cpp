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

void CircularSector::writeFan(double span, double sign, sf::Color center, sf::Color rim,
                              std::vector<sf::Vertex>& fan) const
{
    fan.clear();
    fan.emplace_back(m_center, center);
    const double step = kTau / m_pointCount;
    auto rimPoint = [&](double t) {
        const double angle = static_cast<double>(m_startAngle) + sign * t;
        const sf::Vector2f point(static_cast<float>(m_center.x + std::cos(angle) * m_radius),
                                 static_cast<float>(m_center.y - std::sin(angle) * m_radius));
        fan.emplace_back(point, rim);
    };
    for (int i = 0; i * step < span - kAngleEpsilon; ++i) {
        rimPoint(i * step);
    }
    rimPoint(span);
}

void CircularSector::writeFan(bool filled, std::vector<sf::Vertex>& fan) const
{
    if (filled) {
        if (!(m_percent > 0)) {
            fan.clear();
            return;
        }
        const double span = static_cast<double>(m_percent) * kTau;
        writeFan(span, m_direction == 1 ? 1.0 : -1.0, m_fillCenterColor, m_fillRimColor, fan);
    } else {
        if (!(m_percent < 1)) {
            fan.clear();
            return;
        }
        const double span = kTau - static_cast<double>(m_percent) * kTau;
        writeFan(span, m_direction == 1 ? -1.0 : 1.0, m_emptyCenterColor, m_emptyRimColor, fan);
    }
}

namespace {

sf::VertexArray toArray(const std::vector<sf::Vertex>& fan)
{
    sf::VertexArray array(sf::TriangleFan, fan.size());
    for (std::size_t i = 0; i < fan.size(); ++i) {
        array[i] = fan[i];
    }
    return array;
}

}  // namespace

sf::VertexArray CircularSector::filledFan() const
{
    std::vector<sf::Vertex> fan;
    writeFan(true, fan);
    return toArray(fan);
}

sf::VertexArray CircularSector::emptyFan() const
{
    std::vector<sf::Vertex> fan;
    writeFan(false, fan);
    return toArray(fan);
}

void CircularSector::draw(vek::gui::DrawContext& context) const
{
    for (const bool filled : {true, false}) {
        writeFan(filled, m_fan);
        if (!m_fan.empty()) {
            context.draw(m_fan.data(), m_fan.size(), sf::TriangleFan, sf::RenderStates(sf::BlendAlpha));
        }
    }
}

}  // namespace vek::gfx
