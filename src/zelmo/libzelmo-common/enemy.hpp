#pragma once

#include "plov/libplov-common/tileset.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <memory>

namespace vek::gui {
class DrawContext;
}

namespace zelmo::cmn {

class Map;

// One walking enemy. Positions are map pixels of its centre, speeds pixels per second.
class Enemy
{
public:
    // Seconds per walking animation frame.
    static constexpr double kAnimFrameTime = 0.17;

    // One step: animation, slowing, taking a new tile, then walking in its direction.
    void update(float dt, const Map& map);
    // The walking sprite (when there are sprites) and the health bar under it.
    void draw(vek::gui::DrawContext& context) const;
    // The two halves of draw, for drawing many enemies kind by kind.
    void drawSprite(vek::gui::DrawContext& context) const;
    void drawHealthBar(vek::gui::DrawContext& context) const;
    // Where drawSprite draws, in map pixels (empty without sprites).
    sf::FloatRect spriteBounds() const;
    // The health bar quad: 32 pixels wide at full health, 2 high, centred under the enemy.
    void healthBar(sf::Vertex (&vertices)[4]) const;

    void setSprites(std::shared_ptr<plov::cmn::Tileset> tileset, int blockX, int blockY);
    const std::shared_ptr<plov::cmn::Tileset>& sprites() const { return m_sprites; }
    int spriteBlockX() const { return m_spriteBlockX; }
    int spriteBlockY() const { return m_spriteBlockY; }

    // The health bar's colour at the share r of full health: green, through yellow, to red.
    static sf::Color healthColor(float r);

    float x() const { return m_x; }
    float y() const { return m_y; }
    void setPosition(float x, float y)
    {
        m_x = x;
        m_y = y;
    }
    int tileX() const { return m_tileX; }
    int tileY() const { return m_tileY; }
    void setTile(int tileX, int tileY)
    {
        m_tileX = tileX;
        m_tileY = tileY;
    }
    int dirX() const { return m_dirX; }
    int dirY() const { return m_dirY; }
    float speed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    int hp() const { return m_hp; }
    void setHp(int hp) { m_hp = hp; }
    int maxHp() const { return m_maxHp; }
    void setMaxHp(int maxHp) { m_maxHp = maxHp; }
    bool reachedEnd() const { return m_reachedEnd; }
    double slowTimer() const { return m_slowTimer; }
    void setSlowTimer(double seconds) { m_slowTimer = seconds; }
    double animTimer() const { return m_animTimer; }
    int animFrame() const { return m_animFrame; }
    int reward() const { return m_reward; }
    void setReward(int reward) { m_reward = reward; }
    double distance() const { return m_distance; }
    void setDistance(double pixels) { m_distance = pixels; }

private:
    float m_x = 0.0f;
    float m_y = 0.0f;
    int m_tileX = -1;
    int m_tileY = -1;
    int m_dirX = 0;
    int m_dirY = 0;
    float m_speed = 0.0f;
    int m_hp = 0;
    int m_maxHp = 0;
    bool m_reachedEnd = false;
    double m_slowTimer = 0.0;
    std::shared_ptr<plov::cmn::Tileset> m_sprites;
    int m_spriteBlockX = 0;
    int m_spriteBlockY = 0;
    double m_animTimer = 0.0;
    int m_animFrame = 0;
    int m_reward = 0;
    double m_distance = 0.0;
};

}  // namespace zelmo::cmn
