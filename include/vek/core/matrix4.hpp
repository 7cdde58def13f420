#pragma once

#include <SFML/System/Vector3.hpp>

namespace vek::core {

// A 4x4 float matrix, row-major: element (r, c) is at index 4r + c, the translation sits in
// column 3 and points are column vectors (p' = M * p). A new matrix is the identity.
class Matrix4
{
public:
    Matrix4();
    explicit Matrix4(const float (&elements)[16]);

    float operator()(int row, int column) const { return m_m[4 * row + column]; }
    float& operator()(int row, int column) { return m_m[4 * row + column]; }
    const float* data() const { return m_m; }

    // Each of these multiplies on the right (M = M * X) and returns this matrix.
    Matrix4& translate(const sf::Vector3f& t);
    Matrix4& scale(const sf::Vector3f& s);
    // Degrees about x, y and z: X = Rx(-x) * Ry(-y) * Rz(z).
    Matrix4& rotate(const sf::Vector3f& degrees);
    Matrix4& multiply(const Matrix4& right);

    // The inverse by cofactors; a singular matrix (determinant exactly 0) gives all NaN.
    Matrix4 inverse() const;

    // M * (p, 1) with the homogeneous divide, skipped when w is 0.
    sf::Vector3f transformPoint(const sf::Vector3f& p) const;

    friend Matrix4 operator*(const Matrix4& a, const Matrix4& b);

private:
    float m_m[16];
};

}  // namespace vek::core
