#pragma once

#include "vek/core/matrix4.hpp"

#include <SFML/System/Vector3.hpp>

namespace vek::core {

// Origin, position, rotation (degrees about x, y and z) and scale, combined on demand into
// a 4x4 matrix: p maps to T(position) * R(rotation) * S(scale) * T(-origin) * p.
class Transformable3
{
public:
    Transformable3() = default;
    virtual ~Transformable3() = default;

    void setOrigin(const sf::Vector3f& origin);
    void setPosition(const sf::Vector3f& position);
    void setRotation(const sf::Vector3f& degrees);
    void setScale(const sf::Vector3f& scale);

    const sf::Vector3f& getOrigin() const { return m_origin; }
    const sf::Vector3f& getPosition() const { return m_position; }
    const sf::Vector3f& getRotation() const { return m_rotation; }
    const sf::Vector3f& getScale() const { return m_scale; }

    // Rebuilt only after a setter has changed something.
    const Matrix4& getTransform() const;
    const Matrix4& getInverseTransform() const;

private:
    void markStale();

    sf::Vector3f m_origin{0, 0, 0};
    sf::Vector3f m_position{0, 0, 0};
    sf::Vector3f m_rotation{0, 0, 0};
    sf::Vector3f m_scale{1, 1, 1};
    mutable Matrix4 m_transform;
    mutable bool m_transformNeedUpdate = true;
    mutable Matrix4 m_inverseTransform;
    mutable bool m_inverseTransformNeedUpdate = true;
};

}  // namespace vek::core
