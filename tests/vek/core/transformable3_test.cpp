/*
 * Checks the matrix class by transforming points and comparing the results with values worked out
 * by hand, then checks the transformable that combines origin, scale, rotation and position into
 * such a matrix. Comparisons allow a small tolerance because rotations go through floating-point
 * trigonometry.
 */
#include "vek/core/matrix4.hpp"
#include "vek/core/transformable3.hpp"

#include <gtest/gtest.h>

#include <cmath>

using vek::core::Matrix4;
using vek::core::Transformable3;

namespace {

void expectNear(const sf::Vector3f& actual, const sf::Vector3f& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(Matrix4, RotationsFollowTheEngineSignConvention)
{
    // z turns counter-clockwise in a y-up frame; x and y are applied with negated angles.
    struct Case
    {
        sf::Vector3f degrees;
        sf::Vector3f point;
        sf::Vector3f expected;
    } cases[] = {
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 180}, {1, 0, 0}, {-1, 0, 0}},
        {{90, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {{0, 90, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees.x << "," << c.degrees.y << "," << c.degrees.z);
        Matrix4 m;
        // For {90, 0, 0} the point (0, 1, 0) ends on -z, where a right-handed turn about x would
        // give +z.
        m.rotate(c.degrees);
        expectNear(m.transformPoint(c.point), c.expected);
    }
}

TEST(Matrix4, InverseUndoesTheTransform)
{
    Matrix4 m;
    m.translate({5, -3, 2}).rotate({10, 20, 30}).scale({2, 0.5f, 3});
    // A matrix times its inverse is the identity: ones on the diagonal, zeros elsewhere.
    const Matrix4 product = m * m.inverse();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-5f) << r << "," << c;
        }
    }
}

TEST(Matrix4, SingularMatrixInvertsToAllNaN)
{
    Matrix4 m;
    // Flattening y to zero loses information, so no inverse exists; the result is marked by NaN in
    // all 16 elements.
    m.scale({1, 0, 1});
    const Matrix4 inverse = m.inverse();
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(std::isnan(inverse.data()[i])) << "element " << i;
    }
}

TEST(Matrix4, TransformPointDividesByWUnlessItIsZero)
{
    // Rows lie one after another. For (1, 1, 1) the first gives 1 + 2 + 3 = 6, the next two 5 and
    // 6, and the last gives w = 0, so nothing is divided.
    const float noW[16] = {1, 2, 0, 3, 0, 1, 0, 4, 0, 0, 1, 5, 0, 0, 0, 0};
    expectNear(Matrix4(noW).transformPoint({1, 1, 1}), {6, 5, 6});

    // Here w is 2, which halves each coordinate.
    const float halfW[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2};
    expectNear(Matrix4(halfW).transformPoint({4, 6, 8}), {2, 3, 4});
}

TEST(Transformable3, ComposesPositionRotationScaleAndOrigin)
{
    Transformable3 t;
    t.setOrigin({1, 1, 0});
    t.setScale({2, 3, 1});
    t.setPosition({10, 20, 0});
    // (2, 2) lies (1, 1) from the origin, is scaled to (2, 3) and moved by (10, 20) to (12, 23).
    expectNear(t.getTransform().transformPoint({2, 2, 0}), {12, 23, 0});

    t.setRotation({0, 0, 90});
    // (1, 1) from the origin, scaled to (2, 3), turned a quarter to (-3, 2), moved by (10, 20).
    expectNear(t.getTransform().transformPoint({2, 2, 0}), {7, 22, 0}, 1e-4f);
    expectNear(t.getInverseTransform().transformPoint({7, 22, 0}), {2, 2, 0}, 1e-4f);
}

TEST(Transformable3, SettersRefreshTheCachedMatrices)
{
    Transformable3 t;
    // Reading a matrix before and between the setters would expose a cached one that a setter left
    // stale.
    expectNear(t.getInverseTransform().transformPoint({4, 4, 4}), {4, 4, 4});
    t.setScale({2, 2, 2});
    expectNear(t.getTransform().transformPoint({4, 4, 4}), {8, 8, 8});
    expectNear(t.getInverseTransform().transformPoint({4, 4, 4}), {2, 2, 2});
    t.setPosition({1, 0, 0});
    // Undone in reverse order: (9, 8, 8) minus the position is (8, 8, 8), and halving gives (4, 4,
    // 4).
    expectNear(t.getInverseTransform().transformPoint({9, 8, 8}), {4, 4, 4});
}
