/*
 * Keeps a tower's fighting and price figures and draws the parts its kinds have in common. hit()
 * takes the damage and a bonus earned by kills off an enemy, while upgrade() applies the same
 * cost, range and damage functions that forecast the next level. Their results go through
 * truncateSaturated(), so growth stops at the limits of int. The label functions share
 * levelLabel(), which lays out the text and sets m_labelLift, so it has to run before that field
 * is read.
 */
#include "zelmo/libzelmo-common/tower.hpp"

#include "vek/common/sfstring.hpp"
#include "vek/common/textutils.hpp"
#include "vek/gui/drawcontext.hpp"
#include "vek/gui/glyphbatch.hpp"
#include "vek/gui/guidefaults.hpp"
#include "vek/gui/shapesync.hpp"
#include "zelmo/libzelmo-common/enemy.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelmo::cmn {

namespace {

// From the tower's centre to the edges of its tile.
constexpr float kHalfTile = kTileSize / 2.0f;
// The selection frame runs one pixel inside the tile's edge.
constexpr float kFrameSide = kTileSize - 2.0f;
// The level label's box reaches this far beyond the text on the left and right, and its outline
// this much further.
constexpr float kLabelPad = 2.0f;
constexpr float kLabelOutline = 1.0f;

}  // namespace

Tower::Tower(const TowerKind& kind)
    : m_damage(kind.damage), m_range(kind.range), m_reloadMs(kind.reloadMs), m_tileX(kind.tileX),
      m_tileY(kind.tileY), m_basePrice(kind.price), m_totalSpent(kind.price)
{}

int Tower::truncateSaturated(double value)
{
    // The negated test also catches NaN, which fails every ordered comparison, and turns it into
    // 0. The bounds come before the cast because converting a double outside int's range is
    // undefined.
    if (!(value > static_cast<double>(std::numeric_limits<int>::min()))) {
        return std::isnan(value) ? 0 : std::numeric_limits<int>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}

float Tower::squaredDistance(float ax, float ay, float bx, float by)
{
    const float dx = ax - bx;
    const float dy = ay - by;
    return dx * dx + dy * dy;
}

float Tower::squaredRange(int range)
{
    return static_cast<float>(static_cast<std::int64_t>(range) * range);
}

float Tower::squaredDistanceTo(const Enemy& enemy) const
{
    return squaredDistance(m_x, m_y, enemy.x(), enemy.y());
}

void Tower::drawSprite(vek::gui::DrawContext& context) const
{
    if (m_tileset) {
        m_tileset->drawTile(context, m_x - kHalfTile, m_y - kHalfTile, m_tileX, m_tileY);
    }
}

const sf::Text& Tower::levelLabel() const
{
    // m_labelLevel starts at 0 and m_level at 1, so the first call builds the text. A different
    // default font also forces a rebuild.
    if (m_labelLevel != m_level || m_label.getFont() != &vek::gui::GuiDefaults::font()) {
        m_label.setFont(vek::gui::GuiDefaults::font());
        m_label.setCharacterSize(10);
        m_label.setFillColor(sf::Color(255, 255, 255, 192));
        m_label.setString(vek::cmn::toSfString(L"lvl " + vek::cmn::toWString(m_level)));
        m_labelLevel = m_level;
    }
    // Laid out on each call, since the tower may have moved. With a top of 2.5 and a height of
    // 7.25 the lift is 14.75, cut to 14, and the glyphs end 4.25 pixels above the tile's edge.
    const sf::FloatRect bounds = m_label.getLocalBounds();
    m_labelLift = static_cast<int>(bounds.top + bounds.height + 5.0f);
    const float textX = (m_x - kHalfTile) + (static_cast<float>(kTileSize) - bounds.width) * 0.5f;
    const float textY = (m_y + kHalfTile) - static_cast<float>(m_labelLift);
    m_label.setPosition(textX, textY);
    return m_label;
}

void Tower::drawLabelBox(vek::gui::DrawContext& context) const
{
    if (!m_tileset) {
        return;
    }
    const sf::Text& label = levelLabel();
    const sf::FloatRect bounds = label.getLocalBounds();
    const sf::Vector2f at = label.getPosition();
    sf::RectangleShape& back = m_labelBack;
    // The box starts m_labelLift above the tile's bottom and is 2 shorter than that, so it ends 2
    // pixels above the edge and its outline 1 pixel above.
    vek::gui::syncSize(back, {bounds.width + 2 * kLabelPad, static_cast<float>(m_labelLift - 2)});
    back.setPosition(at.x - kLabelPad, at.y);
    vek::gui::syncFillColor(back, sf::Color(0, 0, 0, 128));
    vek::gui::syncOutline(back, kLabelOutline, sf::Color(255, 255, 255, 64));
    context.draw(back);
}

bool Tower::labelInsideTile() const
{
    const sf::Text& label = levelLabel();
    const float width = label.getLocalBounds().width;
    const float left = label.getPosition().x - (kLabelPad + kLabelOutline);
    const float right = label.getPosition().x + width + (kLabelPad + kLabelOutline);
    const float top = label.getPosition().y - kLabelOutline;
    // The bottom needs no test, as the box is measured up from the tile's lower edge; the other
    // three sides depend on the text.
    return left >= m_x - kHalfTile && right <= m_x + kHalfTile && top >= m_y - kHalfTile;
}

void Tower::addLabel(const vek::gui::DrawContext& context, vek::gui::GlyphBatch& batch) const
{
    if (m_tileset) {
        context.addText(levelLabel(), batch);
    }
}

void Tower::drawEffects(vek::gui::DrawContext&) const {}

void Tower::drawSelection(vek::gui::DrawContext& context) const
{
    sf::RectangleShape& frame = m_selectionFrame;
    vek::gui::syncSize(frame, {kFrameSide, kFrameSide});
    frame.setPosition(m_x - kFrameSide / 2.0f, m_y - kFrameSide / 2.0f);
    vek::gui::syncFillColor(frame, sf::Color::Transparent);
    vek::gui::syncOutline(frame, 1.0f, sf::Color(0, 255, 0, 192));
    context.draw(frame);
}

void Tower::drawRange(vek::gui::DrawContext& context) const
{
    const auto radius = static_cast<float>(m_range);
    sf::CircleShape& circle = m_rangeCircle;
    vek::gui::syncPointCount(circle, 30);
    vek::gui::syncRadius(circle, radius);
    circle.setOrigin(radius, radius);
    circle.setPosition(m_x, m_y);
    vek::gui::syncFillColor(circle, sf::Color::Transparent);
    vek::gui::syncOutline(circle, 2.0f, sf::Color(255, 255, 255, 128));
    context.draw(circle);
}

void Tower::lowerReloadTimer(float dt)
{
    // The timer may end slightly below zero (0.01 less a step of 0.016 leaves -0.006) and then
    // rests there until it is set again.
    if (m_reloadTimer > 0.0) {
        m_reloadTimer -= dt;
    }
}

void Tower::update(float dt, Game&)
{
    lowerReloadTimer(dt);
}

int Tower::damageBonus() const
{
    // Whole tens only: 37 kills count as 3, and with a damage of 50 the bonus is 3 * 0.5 = 1.5,
    // cut to 1.
    const float tens = static_cast<float>(m_kills / 10);
    return truncateSaturated(tens * (static_cast<float>(m_damage) / 100.0f));
}

void Tower::hit(Enemy& enemy)
{
    const std::int64_t left = static_cast<std::int64_t>(enemy.hp()) - m_damage - damageBonus();
    if (left <= 0) {
        enemy.setHp(0);
        ++m_kills;
    } else {
        enemy.setHp(static_cast<int>(std::min<std::int64_t>(left, std::numeric_limits<int>::max())));
    }
}

int Tower::upgradeCost() const
{
    // For a base price of 100, leaving level 1 costs 125 and leaving level 2 costs 156, cut from
    // 156.25.
    return truncateSaturated(std::pow(1.25, m_level) * m_basePrice);
}

int Tower::nextDamage() const
{
    const int grown = truncateSaturated(static_cast<float>(m_damage) * 1.75f);
    // Grows by at least 1 while int has room: a damage of 1 gives 1.75, cut back to 1, so 2 is
    // taken instead.
    return std::max(m_damage < std::numeric_limits<int>::max() ? m_damage + 1 : m_damage, grown);
}

int Tower::nextRange() const
{
    return truncateSaturated(static_cast<float>(m_range) * 1.07f);
}

void Tower::upgrade()
{
    // The cost depends on m_level, so it is added before the level rises. A tower bought for 100
    // has a total of 225 after its first upgrade.
    const std::int64_t spent = static_cast<std::int64_t>(m_totalSpent) + upgradeCost();
    m_totalSpent = static_cast<int>(std::min<std::int64_t>(spent, std::numeric_limits<int>::max()));
    if (m_level < std::numeric_limits<int>::max()) {
        ++m_level;
    }
    m_range = nextRange();
    m_damage = nextDamage();
}

}  // namespace zelmo::cmn
