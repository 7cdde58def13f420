#pragma once

#include "plov/libplov-common/tileset.hpp"

#include "zelmo/libzelmo-common/towerkind.hpp"
#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>

#include <cstdint>
#include <memory>

namespace vek::gui {
class DrawContext;
class GlyphBatch;
}  // namespace vek::gui

namespace zelmo::cmn {

class Enemy;
class Game;

// What every tower shares: level, damage rule, upgrades, selling and the common drawing.
// Held by the map tile it stands on.
class Tower
{
public:
    explicit Tower(const TowerKind& kind);
    virtual ~Tower() = default;

    // The sprite and the level label, the same for every kind, in three parts: the sprite, the
    // label's box, and the label's glyphs added to a batch. Each part stays inside the tower's
    // tile (see labelInsideTile), so the map can draw every tower's sprite, then every box, then
    // all the labels in one call, and the picture is the one drawing each tower in turn gives.
    // Nothing is drawn before the tower has a tileset.
    void drawSprite(vek::gui::DrawContext& context) const;
    void drawLabelBox(vek::gui::DrawContext& context) const;
    void addLabel(const vek::gui::DrawContext& context, vek::gui::GlyphBatch& batch) const;
    // Whether the label and its box lie inside the tile; a label of a very high level is wider.
    bool labelInsideTile() const;
    // Shots and their effects; every kind draws its own.
    virtual void drawEffects(vek::gui::DrawContext& context) const;
    // One step; the base only lowers the reload timer. Every kind starts its update this way.
    virtual void update(float dt, Game& game);

    // The selection frame and the range circle, drawn by the game screen.
    void drawSelection(vek::gui::DrawContext& context) const;
    void drawRange(vek::gui::DrawContext& context) const;

    // The damage rule: damage plus bonus off the enemy's hit points; bringing them to 0 is a kill.
    void hit(Enemy& enemy);
    // One per cent of the damage for every ten kills.
    int damageBonus() const;
    int upgradeCost() const;
    void upgrade();
    int nextDamage() const;
    int nextRange() const;
    int sellValue() const { return m_totalSpent / 2; }
    bool isSold() const { return m_sold; }
    void markSold() { m_sold = true; }

    void setPosition(float x, float y)
    {
        m_x = x;
        m_y = y;
    }
    void setTileset(std::shared_ptr<plov::cmn::Tileset> tileset) { m_tileset = std::move(tileset); }

    int damage() const { return m_damage; }
    int range() const { return m_range; }
    int reloadMs() const { return m_reloadMs; }
    double reloadTimer() const { return m_reloadTimer; }
    float x() const { return m_x; }
    float y() const { return m_y; }
    const std::shared_ptr<plov::cmn::Tileset>& tileset() const { return m_tileset; }
    int tileX() const { return m_tileX; }
    int tileY() const { return m_tileY; }
    std::int64_t kills() const { return m_kills; }
    int level() const { return m_level; }
    int basePrice() const { return m_basePrice; }
    int totalSpent() const { return m_totalSpent; }

    // Squared pixel distance between two points, in single precision.
    static float squaredDistance(float ax, float ay, float bx, float by);
    // range * range as a float, without int overflow for absurd ranges.
    static float squaredRange(int range);

protected:
    // Truncates toward zero like a plain conversion, but holds values beyond int at its limits
    // (damage, range and costs grow without bound as a tower is upgraded).
    static int truncateSaturated(double value);

    void lowerReloadTimer(float dt);
    float squaredDistanceTo(const Enemy& enemy) const;

    int m_damage = 0;
    int m_range = 0;
    int m_reloadMs = 0;
    double m_reloadTimer = 0.0;
    float m_x = 0.0f;
    float m_y = 0.0f;
    std::shared_ptr<plov::cmn::Tileset> m_tileset;
    int m_tileX = 0;
    int m_tileY = 0;
    std::int64_t m_kills = 0;
    bool m_sold = false;
    int m_level = 1;
    int m_basePrice = 0;
    int m_totalSpent = 0;

private:
    // The level label, its text rebuilt when the level has changed, centred over the tile with
    // its bottom about 5 pixels above the tile's bottom edge.
    const sf::Text& levelLabel() const;

    // Shapes kept from frame to frame, so that drawing reuses their storage. The level label is
    // rebuilt only when the level has changed since it was last drawn.
    mutable sf::Text m_label;
    mutable int m_labelLevel = 0;
    // The label's bottom above the tile's bottom edge, in whole pixels, as last laid out.
    mutable int m_labelLift = 0;
    mutable sf::RectangleShape m_labelBack;
    mutable sf::RectangleShape m_selectionFrame;
    mutable sf::CircleShape m_rangeCircle;
};

}  // namespace zelmo::cmn
