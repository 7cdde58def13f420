/*
 * Drives an image button with made-up mouse frames and checks where its alpha mask lets it be hit,
 * which face it draws in each state and where its caption lands. Hit tests need only a position, a
 * size and a mask, so those cases never draw. The face and caption cases draw into an off-screen
 * target and read the pixels back. The mask comes first in the mouse cases: without one the button
 * is never hovered or clicked, whatever else is set.
 */
#include "support/assertcatcher.hpp"
#include "support/guidefaults.hpp"
#include "support/logcapture.hpp"
#include "support/mousedriver.hpp"
#include "support/pixels.hpp"
#include "vek/gui/cbuttonimage.hpp"
#include "vek/gui/drawcontext.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

#include <cstdint>
#include <cstdlib>
#include <vector>

using vek::gui::CButtonImage;
using zelmo::test::MouseDriver;

namespace {

// An RGBA mask whose pixels are all white with the given alphas, row by row.
std::vector<std::uint8_t> maskOfAlphas(const std::vector<std::uint8_t>& alphas)
{
    std::vector<std::uint8_t> pixels;
    for (std::uint8_t a : alphas) {
        pixels.insert(pixels.end(), {255, 255, 255, a});
    }
    return pixels;
}

// The texture has the same 30 x 20 size as the button in the face test, so an unscaled face covers
// that button exactly.
sf::Texture solid(sf::Color color)
{
    sf::Image image;
    image.create(30, 20, color);
    sf::Texture texture;
    texture.loadFromImage(image);
    return texture;
}

// Buttons hold the audio engine and through it the logger: its lines go to a temporary
// directory.
class ButtonImageTest : public testing::Test
{
protected:
    zelmo::test::LogCapture m_log;
};

}  // namespace

TEST_F(ButtonImageTest, WithoutAMaskIsNeverHitHoveredOrClicked)
{
    CButtonImage button;
    button.setPosition({0, 0});
    button.setSize({40, 40});
    int clicks = 0;
    button.clickEvent->emplace_back([&clicks](int) { return ++clicks, true; }, 0);
    MouseDriver mouse;
    // Up, down and up again over the middle of the button would be a full click if the missing
    // mask counted as a hit.
    for (bool down : {false, true, false}) {
        button.onMouseUpdate(mouse.frame({20, 20}, down));
        EXPECT_FALSE(button.isHovered());
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button.contains({20, 20}));
}

TEST_F(ButtonImageTest, HitOnlyWhereTheStretchedMaskIsOpaque)
{
    // A 3 x 2 mask over a 100 x 50 button at (10, 20): column (x - 10) * 2 / 100 and row
    // (y - 20) * 1 / 50, truncated, so the last column and row lie on the excluded far edge.
    CButtonImage button;
    button.setPosition({10, 20});
    button.setSize({100, 50});
    // Only alpha 255 counts as a hit. (59.9, 69.9) gives column 49.9 * 2 / 100 = 0.998 and row
    // 0.998, both truncated to 0, so it reads 255. (60, 20) gives column 1 and reads 254, which
    // already misses.
    button.setMask(3, 2, maskOfAlphas({255, 254, 0, 0, 0, 0}));
    const struct
    {
        sf::Vector2f point;
        bool hit;
    } cases[] = {
        {{10, 20}, true},    {{59.9f, 69.9f}, true}, {{60, 20}, false}, {{109.9f, 20}, false},
        {{9.9f, 30}, false}, {{110, 30}, false},     {{30, 70}, false}, {{30, 19.9f}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(button.contains(c.point), c.hit) << c.point.x << "," << c.point.y;
    }

    // Rows: a 1 x 3 mask over a height of 30 uses row (y - 20) * 2 / 30.
    button.setSize({100, 30});
    // y = 34 gives 14 * 2 / 30 = 0.93, so row 0 and a hit. y = 35 gives exactly 1, the clear row.
    // y = 49.9 gives 1.99, still row 1, so the opaque last row is not reached inside the button.
    button.setMask(1, 3, maskOfAlphas({255, 0, 255}));
    EXPECT_TRUE(button.contains({50, 34}));
    EXPECT_FALSE(button.contains({50, 35}));
    EXPECT_FALSE(button.contains({50, 49.9f}));
}

TEST_F(ButtonImageTest, ClicksThroughAnOpaqueMask)
{
    CButtonImage button;
    button.setPosition({0, 0});
    button.setSize({40, 40});
    button.setMask(1, 1, maskOfAlphas({255}));
    int clicks = 0;
    button.clickEvent->emplace_back([&clicks](int) { return ++clicks, true; }, 0);
    MouseDriver mouse;
    // The press alone must show as hovered and pressed; press and release together must count as
    // one click.
    button.onMouseUpdate(mouse.frame({20, 20}, true));
    EXPECT_TRUE(button.isHovered());
    EXPECT_TRUE(button.isPressed());
    button.onMouseUpdate(mouse.frame({20, 20}, false));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonImageTest, MaskOfTheWrongSizeIsAProgrammingError)
{
    zelmo::test::AssertCatcher catcher;
    CButtonImage button;
    // A 2 x 2 mask needs 16 bytes, four for each pixel, and three pixels give only 12. The catcher
    // has to be alive before this call for the failed assertion to arrive as an exception.
    EXPECT_THROW(button.setMask(2, 2, maskOfAlphas({255, 255, 255})), zelmo::test::AssertionThrown);
}

TEST_F(ButtonImageTest, FaceFollowsTheState)
{
    zelmo::test::GuiDefaultsGuard defaults;
    // The textures are made once, outside the loop, because an SFML sprite keeps only a pointer to
    // its texture and they must outlive each button.
    const sf::Texture normal = solid(sf::Color::Red);
    const sf::Texture hover = solid(sf::Color::Green);
    const sf::Texture pressed = solid(sf::Color::Blue);
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(60, 40));

    // A held button shows its pressed face, falls back to the hover face and then to the normal
    // one. Disabling drops the hover face, but a latched button keeps its pressed face even when
    // disabled.
    const struct
    {
        const char* name;
        bool enabled;
        bool hovered;
        bool held;
        bool latched;
        bool withHoverFace;
        bool withPressedFace;
        sf::Color face;
    } cases[] = {
        {"idle", true, false, false, false, true, true, sf::Color::Red},
        {"hovered", true, true, false, false, true, true, sf::Color::Green},
        {"pressed", true, true, true, false, true, true, sf::Color::Blue},
        {"pressed without a pressed face", true, true, true, false, true, false, sf::Color::Green},
        {"pressed without either", true, true, true, false, false, false, sf::Color::Red},
        {"hovered but disabled", false, true, false, false, true, true, sf::Color::Red},
        {"latched and disabled", false, false, false, true, true, true, sf::Color::Blue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CButtonImage button;
        button.setPosition({10, 10});
        button.setSize({30, 20});
        button.setMask(1, 1, maskOfAlphas({255}));
        button.normalSprite().setTexture(normal);
        if (c.withHoverFace) {
            button.hoverSprite().setTexture(hover);
        }
        if (c.withPressedFace) {
            button.pressedSprite().setTexture(pressed);
        }
        MouseDriver mouse;
        // (20, 20) is inside the button and (0, 0) outside it. The mouse frame comes before
        // setEnabled, so the disabled case starts from a button that was already hovered.
        button.onMouseUpdate(mouse.frame(c.hovered ? sf::Vector2i(20, 20) : sf::Vector2i(0, 0), c.held));
        button.setLatched(c.latched);
        button.setEnabled(c.enabled);

        target.clear(sf::Color::Black);
        vek::gui::DrawContext context(target);
        button.draw(context);
        const sf::Image image = zelmo::test::snapshot(target);
        // setPosition moved the sprites with the button.
        EXPECT_EQ(image.getPixel(10, 10), c.face);
        // The last pixel inside is (10 + 30 - 1, 10 + 20 - 1); together with (9, 9) staying black
        // this pins the face to the button's rectangle.
        EXPECT_EQ(image.getPixel(39, 29), c.face);
        EXPECT_EQ(image.getPixel(9, 9), sf::Color::Black);
    }
}

TEST_F(ButtonImageTest, CaptionCentredInTheContentBoxAndMovedByTheLook)
{
    zelmo::test::GuiDefaultsGuard defaults(20, sf::Color::White);
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(200, 80));
    CButtonImage button;
    button.setPosition({20, 10});
    button.setSize({150, 60});
    button.contentOffset() = {10, 5};
    button.contentSize() = {100, 40};
    button.setCaption(L"Ok");
    // Each call clears and draws afresh. No face has a texture here, so the caption is what leaves
    // ink on the black ground.
    auto inkOf = [&] {
        target.clear(sf::Color::Black);
        vek::gui::DrawContext context(target);
        button.draw(context);
        return zelmo::test::inkBounds(zelmo::test::snapshot(target), sf::Color::Black);
    };
    const sf::IntRect idle = inkOf();
    // Centred horizontally in the box: equal room on both sides, to within the snapping.
    const int left = idle.left - 29, right = 130 - (idle.left + idle.width) - 1;
    EXPECT_LE(std::abs(left - right), 3) << left << " " << right;

    button.setLatched(true);
    const sf::IntRect latched = inkOf();
    // Comparing two ink boxes of the same text cancels the shape of the glyphs, so the shift of 4
    // right and 2 down can be checked exactly.
    EXPECT_EQ(latched.left - idle.left, 4);
    EXPECT_EQ(latched.top - idle.top, 2);
}
