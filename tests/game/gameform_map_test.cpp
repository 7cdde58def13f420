#include "infotext.hpp"
#include "screenfixture.hpp"
#include "support/colors.hpp"
#include "vek/gui/drawcontext.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/View.hpp>

#include <cstdlib>

using zelmo::test::plainText;
using zelmo::test::ScreenTest;

namespace {

// Tiles of the game's map: two beside the route's first stretch, one on the route.
const sf::Vector2i kBuildable(3, 1);
const sf::Vector2i kBuildable2(4, 1);
const sf::Vector2i kBuildable3(5, 1);
const sf::Vector2i kOnRoute(3, 2);

const sf::Color kGreenMark(0, 255, 0, 92);
const sf::Color kRedMark(255, 0, 0, 92);

// What alpha blending the mark over the colour gives.
sf::Color blend(sf::Color under, sf::Color mark)
{
    const auto mix = [&](int a, int b) {
        return static_cast<int>((b * mark.a + a * (255 - mark.a)) / 255);
    };
    return sf::Color(mix(under.r, mark.r), mix(under.g, mark.g), mix(under.b, mark.b));
}

bool near(sf::Color a, sf::Color b)
{
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

}  // namespace

class MapScreen : public ScreenTest
{
protected:
    void choose(std::size_t row) { clickControl(*shopEntry(row).button()); }
    bool placing() const { return m_form->selectedShopItem() != nullptr; }
    bool helpShown() const { return plainText(m_form->infoView()).rfind(L"Zelmo\n", 0) == 0; }

    // The pixel just inside the tile's top-left corner, as the last frame drew it.
    sf::Color cornerOf(sf::Vector2i tile)
    {
        return zelmo::test::snapshot(m_window).getPixel(static_cast<unsigned>(tile.x * 48 + 2),
                                                        static_cast<unsigned>(tile.y * 48 + 2));
    }
    void hoverTile(sf::Vector2i tile) { moveTo(tile.x * 48 + 24, tile.y * 48 + 24); }

    // A press and a release that both reach the window between two frames, as a touchpad tap or
    // `xdotool click` sends them: the polled button never changes.
    void instantClick(int x, int y)
    {
        moveTo(x, y);
        for (const bool down : {true, false}) {
            sf::Event event;
            event.type = down ? sf::Event::MouseButtonPressed : sf::Event::MouseButtonReleased;
            event.mouseButton.button = sf::Mouse::Left;
            event.mouseButton.x = x;
            event.mouseButton.y = y;
            m_form->onEvent(event);
        }
        frame();
    }
    void instantClickTile(sf::Vector2i tile) { instantClick(tile.x * 48 + 24, tile.y * 48 + 24); }
    void instantClickControl(const vek::gui::TControl& control)
    {
        const sf::FloatRect r = control.getRect();
        instantClick(static_cast<int>(r.left + r.width / 2), static_cast<int>(r.top + r.height / 2));
    }

    // A frame that starts the given time after the previous one.
    void frameAt(std::int64_t micros)
    {
        m_micros = micros - 20000;  // frame() adds its own 20 ms
        frame();
    }
};

TEST_F(MapScreen, ClicksBetweenTwoFramesReachTheButtonsAndTheMap)
{
    instantClickControl(*shopEntry(0).button());
    ASSERT_TRUE(placing());
    instantClickTile(kBuildable);
    EXPECT_TRUE(map().towerAtTile(kBuildable.x, kBuildable.y));
    EXPECT_EQ(game().cash(), 50u);
    EXPECT_FALSE(placing());

    instantClickTile(kBuildable);
    EXPECT_TRUE(m_form->selectedTower()) << "selected";
    instantClickTile(kBuildable2);
    EXPECT_FALSE(m_form->selectedTower()) << "an empty tile clears the selection";

    instantClickControl(m_form->speedButton());
    EXPECT_TRUE(m_form->speedButton().isLatched());
    instantClickControl(m_form->speedButton());
    EXPECT_FALSE(m_form->speedButton().isLatched());
}

// Frames 300 ms apart: the press comes 50 ms before a frame, the release one or two frames on.
// The click time counts from press to release, not from the frame that saw the press.
TEST_F(MapScreen, MapClickTimeIsMeasuredBetweenThePressAndTheReleaseAcrossSlowFrames)
{
    const struct
    {
        std::int64_t holdMs;
        bool builds;
    } cases[] = {{150, true}, {250, false}};
    const sf::Vector2i tiles[] = {kBuildable, kBuildable2};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << "held " << c.holdMs << " ms");
        choose(0);
        ASSERT_TRUE(placing());
        hoverTile(tiles[i]);
        const std::int64_t start = m_micros;
        m_micros = start + 250000;
        setButton(sf::Mouse::Left, true);
        frameAt(start + 300000);
        EXPECT_TRUE(placing());
        m_micros = start + 250000 + c.holdMs * 1000;
        setButton(sf::Mouse::Left, false);
        frameAt(start + 600000);
        frameAt(start + 900000);
        EXPECT_EQ(map().towerAtTile(tiles[i].x, tiles[i].y) != nullptr, c.builds);
        EXPECT_EQ(placing(), !c.builds);
        if (placing()) {
            choose(0);
        }
    }
}

TEST_F(MapScreen, PreviewMarksTheTileGreenWhereATowerCanBeBoughtAndRedElsewhere)
{
    const struct
    {
        const char* what;
        std::size_t row;
        sf::Vector2i tile;
        sf::Color mark;
    } cases[] = {
        {"buildable and affordable", 0, kBuildable, kGreenMark},
        {"on the route", 0, kOnRoute, kRedMark},
        {"buildable, 175 with 100 in cash", 3, kBuildable, kRedMark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hoverTile(c.tile);
        const sf::Color bare = cornerOf(c.tile);
        choose(c.row);
        ASSERT_TRUE(placing());
        hoverTile(c.tile);
        const sf::Color marked = cornerOf(c.tile);
        EXPECT_TRUE(near(marked, blend(bare, c.mark)))
            << int(marked.r) << "," << int(marked.g) << "," << int(marked.b) << " over " << int(bare.r) << ","
            << int(bare.g) << "," << int(bare.b);
        choose(c.row);
        ASSERT_FALSE(placing());
    }
}

TEST_F(MapScreen, ABuildEndsThePlacementUnlessShiftIsHeld)
{
    choose(0);
    clickTile(kOnRoute.x, kOnRoute.y);
    EXPECT_TRUE(placing()) << "a click where no tower can stand changes nothing";
    EXPECT_EQ(game().cash(), 100u);

    clickTile(kBuildable.x, kBuildable.y);
    EXPECT_EQ(game().cash(), 50u);
    ASSERT_TRUE(map().towerAtTile(kBuildable.x, kBuildable.y));
    EXPECT_FALSE(placing());
    EXPECT_FALSE(shopEntry(0).button()->isLatched());
    EXPECT_TRUE(helpShown());
    EXPECT_FALSE(m_form->selectedTower()) << "building selects nothing";

    // With Shift held the kind stays chosen; the click after Shift is let go ends the placement
    // even though the cash no longer suffices.
    choose(0);
    m_shift = true;
    clickTile(kBuildable2.x, kBuildable2.y);
    EXPECT_TRUE(placing());
    EXPECT_TRUE(shopEntry(0).button()->isLatched());
    EXPECT_EQ(game().cash(), 0u);
    m_shift = false;
    clickTile(kBuildable3.x, kBuildable3.y);
    EXPECT_FALSE(placing());
    EXPECT_EQ(map().towerAtTile(kBuildable3.x, kBuildable3.y), nullptr);
    EXPECT_TRUE(map().towerAtTile(kBuildable2.x, kBuildable2.y));
}

TEST_F(MapScreen, RightButtonCancelsThePlacementOnlyOverTheMap)
{
    choose(1);
    click(1100, 700, sf::Mouse::Right);
    EXPECT_TRUE(placing()) << "outside the map the right button does nothing";

    // The press alone cancels, over a tile that cannot take a tower as well.
    hoverTile(kOnRoute);
    setButton(sf::Mouse::Right, true);
    frame();
    EXPECT_FALSE(placing());
    EXPECT_FALSE(shopEntry(1).button()->isLatched());
    EXPECT_TRUE(helpShown());
    setButton(sf::Mouse::Right, false);
    frame();
}

TEST_F(MapScreen, SelectionClicksAreIgnoredWhilePlacing)
{
    choose(0);
    clickTile(kBuildable.x, kBuildable.y);
    ASSERT_TRUE(map().towerAtTile(kBuildable.x, kBuildable.y));

    choose(0);
    clickTile(kBuildable.x, kBuildable.y);
    EXPECT_FALSE(m_form->selectedTower());
    EXPECT_TRUE(placing()) << "an occupied tile takes no tower, so the placement goes on";
    EXPECT_EQ(game().cash(), 50u);
}

// A 30 x 20 map: wider and taller than the 22 x 15 tiles the viewport shows, so tiles lie
// hidden under the sidebar and under the status row. The road runs along the top row.
class WideMapScreen : public MapScreen
{
protected:
    void SetUp() override
    {
        std::string rows = "S" + std::string(28, '-') + "E\n";
        for (int y = 1; y < 20; ++y) {
            rows += std::string(30, '.') + "\n";
        }
        startScreen(true, R"(<?xml version="1.0"?>
<VEK24HZELMOMap width="30" height="20">
  <types>
    <def id="." tex_x="0"/>
    <def id="S" tex_x="3" passable="1" start="1"/>
    <def id="E" tex_x="4" passable="1" end="1"/>
    <def id="-" tex_x="2" passable="1"/>
  </types>
  <map>
)" + rows + R"(</map>
</VEK24HZELMOMap>
)");
    }
};

TEST_F(WideMapScreen, ClicksOnTheSidebarAndTheStatusRowNeverReachTheTilesBeneath)
{
    ASSERT_EQ(map().width(), 30);
    ASSERT_EQ(map().height(), 20);
    // The "Sklep" label covers tile (24, 1), the first shop button tile (24, 2), the cash label
    // tile (12, 15).
    const sf::Vector2i underLabel(24, 1), underShopButton(24, 2), underStatusRow(12, 15);
    const sf::Vector2i visible(2, 2), visible2(3, 3);
    for (const sf::Vector2i tile : {underLabel, visible}) {
        ASSERT_TRUE(map().placeTower(tile.x, tile.y, game().createTower(0)));
    }

    click(1168, 89);
    EXPECT_FALSE(m_form->selectedTower()) << "a click on the label selects nothing";
    click(1168, 740);
    EXPECT_FALSE(m_form->selectedTower());
    clickTile(visible.x, visible.y);
    ASSERT_TRUE(m_form->selectedTower());
    click(1168, 89);
    EXPECT_TRUE(m_form->selectedTower()) << "nor clears the selection";
    clickTile(visible2.x, visible2.y);
    ASSERT_FALSE(m_form->selectedTower());

    // The click that chooses the kind lands over a free tile; it must not build there.
    choose(0);
    ASSERT_TRUE(placing());
    EXPECT_EQ(map().towerAtTile(underShopButton.x, underShopButton.y), nullptr);
    click(underStatusRow.x * 48 + 24, 740);
    EXPECT_EQ(map().towerAtTile(underStatusRow.x, underStatusRow.y), nullptr);
    click(underStatusRow.x * 48 + 24, 740, sf::Mouse::Right);
    EXPECT_TRUE(placing()) << "neither a left nor a right click on the status row touches the placement";
    EXPECT_EQ(game().cash(), 100u);

    clickTile(visible2.x, visible2.y);
    EXPECT_TRUE(map().towerAtTile(visible2.x, visible2.y)) << "inside the viewport the map still builds";
    EXPECT_EQ(game().cash(), 50u);
}

// A window resized to any size stretches the 1280 x 768 area; no pixel of the map may show the
// clear colour between the tiles. Drawn off-screen with the same stretched view.
TEST_F(MapScreen, MapShowsNoSeamsAtFractionalWindowSizes)
{
    const sf::Color clear(119, 119, 119, 255);
    const sf::Vector2u sizes[] = {{900, 540},  {1000, 600}, {700, 420},  {853, 512},
                                  {1111, 667}, {1000, 700}, {1600, 960}, {1280, 768}};
    ASSERT_EQ(map().width() * 48, 1056);
    ASSERT_EQ(map().height() * 48, 720);
    for (const sf::Vector2u size : sizes) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        sf::RenderTexture target;
        ASSERT_TRUE(target.create(size.x, size.y));
        target.setView(sf::View(sf::FloatRect(0, 0, 1280, 768)));
        target.clear(clear);
        vek::gui::DrawContext context(target);
        game().drawMap(context);
        target.display();
        const sf::Image image = target.getTexture().copyToImage();
        // Pixels whose centres lie inside the map.
        const float sx = static_cast<float>(size.x) / 1280.f, sy = static_cast<float>(size.y) / 768.f;
        int seams = 0;
        sf::Vector2u first;
        for (unsigned y = 0; (static_cast<float>(y) + 0.5f) < 720.f * sy; ++y) {
            for (unsigned x = 0; (static_cast<float>(x) + 0.5f) < 1056.f * sx; ++x) {
                if (image.getPixel(x, y) == clear && seams++ == 0) {
                    first = {x, y};
                }
            }
        }
        EXPECT_EQ(seams, 0) << "first at " << first.x << ", " << first.y;
    }
}

class MissingMapScreen : public ScreenTest
{
protected:
    void SetUp() override { startScreen(false); }
};

TEST_F(MissingMapScreen, ScreenStaysUpAndSaysWhichMapIsMissing)
{
    EXPECT_FALSE(game().map());
    for (int i = 0; i < 3; ++i) {
        tick();
        frame();
    }
    const sf::Image image = zelmo::test::snapshot(m_window);
    EXPECT_EQ(image.getPixel(100, 100), sf::Color(119, 119, 119));
    // The message: white text in the middle of the map area.
    EXPECT_GT(zelmo::test::countColor(image, sf::IntRect(0, 330, 1056, 60), sf::Color::White), 100);
    EXPECT_EQ(image.getPixel(1058, 700), sf::Color(204, 204, 204)) << "the sidebar is drawn";

    // Without lives the wave button offers a new game; trying it again, twice, finds no map again.
    EXPECT_EQ(m_form->waveButton().getCaption(), L"Rozpocznij nową grę");
    clickControl(m_form->waveButton());
    clickControl(m_form->waveButton());
    clickControl(*shopEntry(0).button());
    clickTile(kBuildable.x, kBuildable.y);
    tick();
    EXPECT_FALSE(game().map());

    m_form.reset();
    m_resources.reset();
    int reports = 0;
    for (const std::string& line : m_log.finishTexts()) {
        reports += line == "[ERROR, Zelmo] Nie udało się wczytać mapy „zelmo/zelmo_map.xml”." ? 1 : 0;
    }
    EXPECT_EQ(reports, 1) << "the missing map is logged once, not at every new game";
}
