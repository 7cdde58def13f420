#include "screenfixture.hpp"

#include "support/pixels.hpp"
#include "vek/gui/guidefaults.hpp"
#include "zelmo/game/screenlayout.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

#include <string>
#include <vector>

using zelmo::test::ScreenTest;

namespace {

const sf::Color kBackground(119, 119, 119);
const sf::Color kFace(204, 204, 204);
const sf::Color kDark(51, 51, 51);
const sf::Color kShadow(85, 85, 85);
constexpr unsigned kDesignedSize = 14;
constexpr unsigned kStatusSize = 24;
const char* const kFontPath = "zelmo/Font-Face-B.ttf";

// Buttons and the sidebar's frame are drawn in these colours only; anything else is ink.
bool isInk(sf::Color c)
{
    return c != kFace && c != sf::Color::White && c != kDark && c != kShadow;
}

// The caption ink across the button's rows of the whole sidebar must lie on the face that the
// look's edges leave free: from (x + 1, y + 1) to (x + w - 2, y + h - 2) raised, one pixel
// further right and down sunken.
void expectCaptionInside(const sf::Image& image, const vek::gui::CButton& button)
{
    const sf::FloatRect r = button.getRect();
    const int shift = button.isLatched() || (button.isEnabled() && button.isPressed()) ? 1 : 0;
    const int x = static_cast<int>(r.left) + shift, y = static_cast<int>(r.top) + shift;
    const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
    int inside = 0;
    std::vector<sf::Vector2i> stray;
    for (int py = y; py <= y + h; ++py) {
        for (int px = static_cast<int>(screenlayout::kSidebarLeft);
             px < static_cast<int>(screenlayout::kWidth); ++px) {
            if (!isInk(image.getPixel(static_cast<unsigned>(px), static_cast<unsigned>(py)))) {
                continue;
            }
            if (px >= x + 2 && px <= x + w - 2 && py >= y + 2 && py <= y + h - 2) {
                ++inside;
            } else {
                stray.emplace_back(px, py);
            }
        }
    }
    EXPECT_GT(inside, 50) << "no caption";
    ASSERT_TRUE(stray.empty()) << stray.size() << " points of ink off the face, the first at (" << stray[0].x
                               << ", " << stray[0].y << ")";
}

// The ink of a status-row caption drawn alone at its place.
sf::IntRect statusInk(sf::RenderTexture& target, vek::gui::CLabel& label)
{
    target.clear(kBackground);
    vek::gui::DrawContext context(target);
    label.draw(context);
    return zelmo::test::inkBounds(zelmo::test::snapshot(target), kBackground);
}

}  // namespace

// The game screen with the game's own font, as the game shows it.
class LooksScreen : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        const vek::core::CheckedPtr<sf::Font> font = m_resources->get<sf::Font>(kFontPath);
        ASSERT_TRUE(font);
        vek::gui::GuiDefaults::font() = *font;
    }

    // Draws a frame and checks every button of the sidebar: its caption inside the button, at
    // the designed size unless it is the one expected to shrink.
    void expectSidebarCaptions(const vek::gui::CButton* shrinks = nullptr)
    {
        frame();
        const sf::Image image = zelmo::test::snapshot(m_window);
        for (const auto& item : m_form->sidePanel().items()) {
            const auto* button = dynamic_cast<const vek::gui::CButton*>(item.get());
            if (!button) {
                continue;
            }
            SCOPED_TRACE(vek::cmn::toUtf8(button->getCaption()));
            expectCaptionInside(image, *button);
            if (button == shrinks) {
                EXPECT_LT(button->captionSize(), kDesignedSize);
            } else {
                EXPECT_EQ(button->captionSize(), kDesignedSize);
            }
        }
    }

    sf::RenderTexture m_target;
};

TEST_F(LooksScreen, EveryCaptionLiesInsideItsButtonInEveryLook)
{
    const vek::gui::CButton* chainLaser = shopEntry(1).button().get();
    ASSERT_EQ(chainLaser->getCaption(), L"Łańcuchowa wieża laserowa\nKoszt: 90$");
    // The wave button's caption comes with the first tick.
    tick();
    {
        SCOPED_TRACE("shop, raised");
        expectSidebarCaptions(chainLaser);
    }
    {
        SCOPED_TRACE("chain laser and speed latched");
        clickControl(*chainLaser);
        clickControl(m_form->speedButton());
        ASSERT_TRUE(chainLaser->isLatched());
        ASSERT_EQ(m_form->speedButton().getCaption(), L"Zmniejsz szybkość gry");
        expectSidebarCaptions(chainLaser);
    }
    {
        SCOPED_TRACE("selected tower, upgrade disabled");
        clickTile(3, 1);
        ASSERT_EQ(game().cash(), 10u);
        clickTile(3, 1);
        tick();
        ASSERT_TRUE(m_form->selectedTower());
        ASSERT_FALSE(m_form->upgradeButton().isEnabled());
        expectSidebarCaptions();
    }
    {
        SCOPED_TRACE("wave running, wave button disabled");
        clickControl(m_form->sellButton());
        clickControl(m_form->waveButton());
        tick();
        ASSERT_FALSE(m_form->waveButton().isEnabled());
        expectSidebarCaptions(shopEntry(1).button().get());
    }
    {
        SCOPED_TRACE("game over");
        ASSERT_TRUE(tickUntil([&] { return game().isGameOver(); }));
        tick();
        ASSERT_EQ(m_form->waveButton().getCaption(), L"Rozpocznij nową grę");
        expectSidebarCaptions(shopEntry(1).button().get());
    }
}

TEST_F(LooksScreen, LevelLabelKeepsItsPlaceUntilItsDigitsWouldReachTheSidebar)
{
    ASSERT_TRUE(m_target.create(screenlayout::kWidth, screenlayout::kHeight));
    // Every wave below 100 keeps the designed place.
    for (int wave = 0; wave < 100; ++wave) {
        vek::gui::CLabel label;
        label.characterSize().set(kStatusSize);
        label.setCaption(L"Poziom: " + std::to_wstring(wave));
        EXPECT_EQ(GameForm::statusLabelX(label, screenlayout::kLevelX), screenlayout::kLevelX) << wave;
    }
    const struct
    {
        int wave;
        bool designedPlace;
    } cases[] = {{0, true},    {9, true},    {42, true},    {88, true},     {99, true},
                 {100, false}, {888, false}, {1000, false}, {88888, false}, {999999, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wave);
        vek::gui::CLabel label;
        label.characterSize().set(kStatusSize);
        label.setCaption(L"Poziom: " + std::to_wstring(c.wave));
        const float x = GameForm::statusLabelX(label, screenlayout::kLevelX);
        label.setPosition({x, screenlayout::kStatusRowY});
        const sf::IntRect ink = statusInk(m_target, label);
        ASSERT_GT(ink.width, 0);
        EXPECT_LE(ink.left + ink.width, static_cast<int>(screenlayout::kMapWidth)) << "ink under the sidebar";
        if (c.designedPlace) {
            EXPECT_EQ(x, screenlayout::kLevelX);
        } else {
            // Moved just far enough: the last digit ends within a pixel of the map's edge.
            EXPECT_LT(x, screenlayout::kLevelX);
            EXPECT_GE(ink.left + ink.width, static_cast<int>(screenlayout::kMapWidth) - 2);
        }
    }
}

// A map whose route has no start tile: waves release nobody and end once their releases have
// fallen due, so a game reaches wave 100 in a few thousand ticks.
class LongGameScreen : public LooksScreen
{
protected:
    void SetUp() override
    {
        startScreen(true, zelmo::test::kNoStartMap);
        const vek::core::CheckedPtr<sf::Font> font = m_resources->get<sf::Font>(kFontPath);
        ASSERT_TRUE(font);
        vek::gui::GuiDefaults::font() = *font;
    }
};

TEST_F(LongGameScreen, StatusRowStaysInTheMapUpToWave100)
{
    clickControl(m_form->speedButton());
    const sf::IntRect statusRow(0, static_cast<int>(screenlayout::kStatusRowY),
                                static_cast<int>(screenlayout::kWidth),
                                static_cast<int>(screenlayout::kHeight - screenlayout::kStatusRowY));
    for (int wave = 1; wave <= 100; ++wave) {
        ASSERT_TRUE(m_form->onWaveButton(0));
        ASSERT_TRUE(tickUntil([&] { return game().canStartWave(); }, 60 * 16));
        ASSERT_EQ(game().waveNumber(), wave);
        if (wave < 99) {
            continue;
        }
        SCOPED_TRACE(wave);
        frame();
        const sf::Image image = zelmo::test::snapshot(m_window);
        if (wave == 99) {
            EXPECT_EQ(m_form->levelLabel().getPosition(),
                      sf::Vector2f(screenlayout::kLevelX, screenlayout::kStatusRowY));
        } else {
            EXPECT_LT(m_form->levelLabel().getPosition().x, screenlayout::kLevelX);
        }
        // Right of the map only the sidebar's frame and the control strip's buttons show, and
        // the label's ink ends in the map. A button inks its rectangle and the row below it.
        const sf::IntRect underSidebar(static_cast<int>(screenlayout::kSidebarLeft), statusRow.top,
                                       static_cast<int>(screenlayout::kSidebarWidth), statusRow.height);
        const auto onStripControl = [this](int x, int y) {
            for (const auto& control : m_form->controlStrip().controls()) {
                const sf::FloatRect r = control->getRect();
                if (x >= r.left && x <= r.left + r.width && y >= r.top && y <= r.top + r.height) {
                    return true;
                }
            }
            return false;
        };
        int strayInk = 0;
        for (int y = underSidebar.top; y < underSidebar.top + underSidebar.height; ++y) {
            for (int x = underSidebar.left; x < underSidebar.left + underSidebar.width; ++x) {
                strayInk += !onStripControl(x, y) &&
                                    isInk(image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)))
                                ? 1
                                : 0;
            }
        }
        EXPECT_EQ(strayInk, 0);
        expectCaptionInside(image, *m_form->pause().button());
    }
}
