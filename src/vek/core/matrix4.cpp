/*
 * Builds and applies 4x4 float matrices, stored row by row, with the translation in the last
 * column. The translate, scale and rotate methods each fill an identity matrix and pass it to
 * multiply, which puts it to the right of what is already held, so in a chain of calls the last
 * one acts on a point first.
 */
#include "vek/core/matrix4.hpp"

#include <cmath>
#include <limits>

namespace vek::core {

namespace {

constexpr float kDegToRad = 0.017453292f;

}  // namespace

Matrix4::Matrix4() : m_m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

Matrix4::Matrix4(const float (&elements)[16])
{
    for (int i = 0; i < 16; ++i) {
        m_m[i] = elements[i];
    }
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b)
{
    // The product needs storage of its own: multiply assigns it back to the left operand, whose
    // elements later sums still read.
    Matrix4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a(row, k) * b(k, col);
            }
            r(row, col) = sum;
        }
    }
    return r;
}

Matrix4& Matrix4::multiply(const Matrix4& right)
{
    *this = *this * right;
    return *this;
}

Matrix4& Matrix4::translate(const sf::Vector3f& t)
{
    Matrix4 x;
    x(0, 3) = t.x;
    x(1, 3) = t.y;
    x(2, 3) = t.z;
    // After a scale by 2, translating by (3, 0, 0) moves the origin to (6, 0, 0), since the
    // earlier scale also acts on the new offset.
    return multiply(x);
}

Matrix4& Matrix4::scale(const sf::Vector3f& s)
{
    Matrix4 x;
    x(0, 0) = s.x;
    x(1, 1) = s.y;
    x(2, 2) = s.z;
    return multiply(x);
}

Matrix4& Matrix4::rotate(const sf::Vector3f& degrees)
{
    // The x and y angles are negated, z is not: 90 degrees about z takes (1, 0, 0) to about (0, 1,
    // 0), but 90 about x takes (0, 1, 0) to about (0, 0, -1).
    const float ax = -degrees.x * kDegToRad;
    const float ay = -degrees.y * kDegToRad;
    const float az = degrees.z * kDegToRad;

    Matrix4 rx;
    rx(1, 1) = std::cos(ax);
    rx(1, 2) = -std::sin(ax);
    rx(2, 1) = std::sin(ax);
    rx(2, 2) = std::cos(ax);

    Matrix4 ry;
    ry(0, 0) = std::cos(ay);
    ry(0, 2) = std::sin(ay);
    ry(2, 0) = -std::sin(ay);
    ry(2, 2) = std::cos(ay);

    Matrix4 rz;
    rz(0, 0) = std::cos(az);
    rz(0, 1) = -std::sin(az);
    rz(1, 0) = std::sin(az);
    rz(1, 1) = std::cos(az);

    // A point turns about z first, then y, then x; another order would give another orientation.
    return multiply(rx * ry * rz);
}

Matrix4 Matrix4::inverse() const
{
    const float* m = m_m;
    float inv[16];

    // Each entry is a signed 3x3 cofactor, already in its transposed place, so only the division
    // by the determinant remains.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // Expands along the first row with the cofactors above: for a scale by (2, 4, 5), inv[0] is
    // 20, the other terms are 0 and det is 40.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];

    Matrix4 result;
    // A matrix that flattens space, such as a scale with a zero in it, has no inverse. The NaN
    // elements carry through transformPoint, so the failure shows in the result.
    if (det == 0) {
        for (float& e : result.m_m) {
            e = std::numeric_limits<float>::quiet_NaN();
        }
        return result;
    }
    const float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i) {
        result.m_m[i] = inv[i] * invDet;
    }
    return result;
}

sf::Vector3f Matrix4::transformPoint(const sf::Vector3f& p) const
{
    const float x = m_m[0] * p.x + m_m[1] * p.y + m_m[2] * p.z + m_m[3];
    const float y = m_m[4] * p.x + m_m[5] * p.y + m_m[6] * p.z + m_m[7];
    const float z = m_m[8] * p.x + m_m[9] * p.y + m_m[10] * p.z + m_m[11];
    const float w = m_m[12] * p.x + m_m[13] * p.y + m_m[14] * p.z + m_m[15];
    // Translations, rotations and scales keep the last row at 0, 0, 0, 1, which makes w 1.
    // Dividing by a w of 0 is avoided by returning the undivided sums.
    if (w == 0) {
        return sf::Vector3f(x, y, z);
    }
    return sf::Vector3f(x / w, y / w, z / w);
}

}  // namespace vek::core
