/*
 * Keeps a transform and its inverse as caches: setters only mark both stale, and each getter
 * rebuilds its own when asked, the inverse from an up-to-date transform.
 */
#include "vek/core/transformable3.hpp"

namespace vek::core {

void Transformable3::markStale()
{
    m_transformNeedUpdate = true;
    m_inverseTransformNeedUpdate = true;
}

void Transformable3::setOrigin(const sf::Vector3f& origin)
{
    m_origin = origin;
    markStale();
}

void Transformable3::setPosition(const sf::Vector3f& position)
{
    m_position = position;
    markStale();
}

void Transformable3::setRotation(const sf::Vector3f& degrees)
{
    m_rotation = degrees;
    markStale();
}

void Transformable3::setScale(const sf::Vector3f& scale)
{
    m_scale = scale;
    markStale();
}

const Matrix4& Transformable3::getTransform() const
{
    if (m_transformNeedUpdate) {
        m_transform = Matrix4();
        // Read from right to left for a point: with origin (1, 0, 0), scale 2, no rotation and
        // position (10, 0, 0), the point (3, 0, 0) becomes 2, then 4, then 14 in x.
        m_transform.translate(m_position).rotate(m_rotation).scale(m_scale).translate(-m_origin);
        m_transformNeedUpdate = false;
    }
    return m_transform;
}

const Matrix4& Transformable3::getInverseTransform() const
{
    if (m_inverseTransformNeedUpdate) {
        m_inverseTransform = getTransform().inverse();
        m_inverseTransformNeedUpdate = false;
    }
    return m_inverseTransform;
}

}  // namespace vek::core
