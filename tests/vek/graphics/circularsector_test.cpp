/*
 * Checks the two triangle fans that make up a pie-shaped gauge, one for the filled share and one
 * for the rest. Most tests turn the rim vertices back into angles and compare these with the
 * expected steps, so position and radius hardly matter to them. The last test draws the sector
 * into a texture and reads pixels instead. Vertex 0 of a fan is its centre and the others form the
 * rim.
 */
#include "support/assertcatcher.hpp"
#include "support/pixels.hpp"
#include "vek/core/mathconstants.hpp"
#include "vek/graphics/circularsector.hpp"
#include "vek/gui/drawcontext.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

#include <cmath>
#include <vector>

using vek::core::kPi;
using vek::gfx::CircularSector;
using zelmo::test::AssertCatcher;
using zelmo::test::AssertionThrown;

namespace {

// Screen angles in degrees (counter-clockwise, y down) of the fan's rim vertices.
std::vector<double> rimAngles(const sf::VertexArray& fan)
{
    std::vector<double> angles;
    const sf::Vector2f c = fan[0].position;
    for (std::size_t i = 1; i < fan.getVertexCount(); ++i) {
        const sf::Vector2f p = fan[i].position;
        // The y difference is negated because screen y grows downwards while angles here count
        // upwards.
        angles.push_back(std::atan2(-(p.y - c.y), p.x - c.x) * 180 / kPi);
    }
    return angles;
}

// Wraps into (-180, 180] so that expected angles such as -270 compare with atan2's answers.
double wrap(double degrees)
{
    while (degrees > 180) {
        degrees -= 360;
    }
    while (degrees <= -180) {
        degrees += 360;
    }
    return degrees;
}

// A failed ASSERT leaves only this helper, not the calling test, but it keeps the loop from
// indexing past a shorter list.
void expectAngles(const sf::VertexArray& fan, const std::vector<double>& expected)
{
    ASSERT_EQ(fan.getPrimitiveType(), sf::TriangleFan);
    const std::vector<double> actual = rimAngles(fan);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The difference is wrapped, not the angles: an actual 90 against an expected -270 differs
        // by 360, which wraps to 0.
        EXPECT_NEAR(wrap(actual[i] - expected[i]), 0, 1e-3) << "rim vertex " << i;
    }
}

// Gives count values starting at from; the end angle is not included, so callers append it
// themselves.
std::vector<double> range(double from, double step, int count)
{
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(from + step * i);
    }
    return values;
}

// A quarter filled counter-clockwise from angle 0, around (100, 100) with radius 80; the point
// count stays at its default.
CircularSector quarterSector()
{
    CircularSector s;
    s.setPosition(100, 100);
    s.setRadius(80);
    s.setDirection(1);
    s.setPercent(0.25f);
    return s;
}

}  // namespace

TEST(CircularSector, QuarterFansMeetAtTheStartAngle)
{
    const CircularSector s = quarterSector();
    // The default step is 18 degrees, so a quarter takes five steps and six rim vertices.
    expectAngles(s.filledFan(), {0, 18, 36, 54, 72, 90});

    // The remaining 270 degrees run the other way from the same start: 15 values from 0 to -252,
    // then the end at -270, which is the 90 degrees where the filled fan stops.
    std::vector<double> empty = range(0, -18, 15);
    empty.push_back(-270);
    expectAngles(s.emptyFan(), empty);

    const sf::VertexArray filled = s.filledFan();
    EXPECT_EQ(filled[0].position, sf::Vector2f(100, 100));
    // The first rim vertex lies at angle 0, so x is 100 + 80.
    EXPECT_NEAR(filled[1].position.x, 180, 1e-4);
    EXPECT_NEAR(filled[6].position.y, 20, 1e-4) << "90 degrees is straight up on screen";
}

TEST(CircularSector, OtherDirectionsFillClockwise)
{
    CircularSector s = quarterSector();
    // Any direction tested other than 1 mirrors the filled fan to negative angles.
    s.setDirection(0);
    expectAngles(s.filledFan(), {0, -18, -36, -54, -72, -90});
    s.setDirection(-1);
    expectAngles(s.filledFan(), {0, -18, -36, -54, -72, -90});
}

TEST(CircularSector, SpansEndAtTheirExactEndAngle)
{
    struct Case
    {
        float percent;
        int points;
        // With 20 points a step is 18 degrees. A share of 0.33 covers 118.8 degrees: six whole
        // steps reach 108 and a shorter one ends the span.
        std::vector<double> filled;
    } cases[] = {
        {0.5f, 4, {0, 90, 180}},                           // a whole number of steps
        {0.33f, 20, {0, 18, 36, 54, 72, 90, 108, 118.8}},  // a partial last step
        {0.01f, 20, {0, 3.6}},                             // less than one step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << " of " << c.points);
        CircularSector s;
        s.setDirection(1);
        s.setPointCount(c.points);
        s.setPercent(c.percent);
        expectAngles(s.filledFan(), c.filled);
    }
}

TEST(CircularSector, EmptyAndFullDiscsDrawOneFan)
{
    CircularSector s = quarterSector();
    s.setPercent(0);
    // Not even a centre vertex remains when there is nothing to fill.
    EXPECT_EQ(s.filledFan().getVertexCount(), 0u);
    std::vector<double> whole = range(0, -18, 20);
    // The closing vertex repeats the first rim position; without it the last wedge of the disc
    // would be left open.
    whole.push_back(-360);
    expectAngles(s.emptyFan(), whole);

    s.setPercent(1);
    EXPECT_EQ(s.emptyFan().getVertexCount(), 0u);
    std::vector<double> full = range(0, 18, 20);
    full.push_back(360);
    expectAngles(s.filledFan(), full);
}

TEST(CircularSector, StartAngleTurnsBothFans)
{
    CircularSector s = quarterSector();
    // The start angle is given in radians, while the expected values are in degrees.
    s.setStartAngle(static_cast<float>(kPi / 2));
    expectAngles(s.filledFan(), {90, 108, 126, 144, 162, 180});
    // The empty fan has to start at the same angle, or a gap or an overlap would open between the
    // two.
    EXPECT_NEAR(rimAngles(s.emptyFan()).front(), 90, 1e-3);
}

TEST(CircularSector, PercentIsClampedAboveAndAssertedBelow)
{
    CircularSector s;
    s.setPercent(1.7f);
    EXPECT_EQ(s.getPercent(), 1.0f);

    // Turns the failed assertion into an exception, so the test can go on and check the stored
    // value.
    AssertCatcher catcher;
    try {
        s.setPercent(-0.1f);
        FAIL() << "a negative share must be refused";
    } catch (const AssertionThrown& e) {
        EXPECT_EQ(e.failure.expression, "_percent >= 0");
        EXPECT_EQ(e.failure.unit, "graphics/circularsector");
    }
    // Still the 1.0 that 1.7 was clamped to, so the check has to come before the value is stored.
    EXPECT_EQ(s.getPercent(), 1.0f) << "a refused share must not be stored";
}

TEST(CircularSector, ColoursGoToCentreAndRim)
{
    CircularSector s = quarterSector();
    s.setFillColor(sf::Color::Red);
    s.setEmptyCenterColor(sf::Color::Green);
    s.setEmptyRimColor(sf::Color::Blue);
    const sf::VertexArray filled = s.filledFan();
    const sf::VertexArray empty = s.emptyFan();
    EXPECT_EQ(filled[0].color, sf::Color::Red);
    // Vertex 3 stands for the rim: the filled fan has one colour throughout, the empty one a
    // colour of its own at the centre.
    EXPECT_EQ(filled[3].color, sf::Color::Red);
    EXPECT_EQ(empty[0].color, sf::Color::Green);
    EXPECT_EQ(empty[3].color, sf::Color::Blue);
    EXPECT_EQ(empty[3].texCoords, sf::Vector2f(0, 0));
}

TEST(CircularSector, DrawsTheQuarterInTheUpperRightOnScreen)
{
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(200, 200));
    target.clear(sf::Color::White);
    vek::gui::DrawContext context(target);

    CircularSector s = quarterSector();
    s.setFillColor(sf::Color::Red);
    // The same colour at centre and rim rules out a gradient, so exact pixel comparison works.
    s.setEmptyCenterColor(sf::Color::Blue);
    s.setEmptyRimColor(sf::Color::Blue);
    s.draw(context);

    const sf::Image image = zelmo::test::snapshot(target);
    // Each of the four points lies 40 pixels from the centre in x and in y, about 57 away and so
    // well inside the radius of 80, in the middle of its quadrant.
    EXPECT_EQ(image.getPixel(140, 60), sf::Color::Red);
    EXPECT_EQ(image.getPixel(60, 60), sf::Color::Blue);
    EXPECT_EQ(image.getPixel(60, 140), sf::Color::Blue);
    EXPECT_EQ(image.getPixel(140, 140), sf::Color::Blue);
    EXPECT_EQ(image.getPixel(5, 5), sf::Color::White) << "outside the disc";
}
