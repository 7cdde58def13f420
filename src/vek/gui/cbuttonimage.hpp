#pragma once

#include "vek/gui/cbutton.hpp"

#include <SFML/Graphics/Sprite.hpp>

#include <cstdint>
#include <vector>

namespace vek::gui {

// A button drawn from three face images (normal, hover, pressed), hit-tested through an alpha
// mask: only mask pixels of alpha 255 are part of the button, and without a mask nothing is.
// The caption is centred in the face's content box.
class CButtonImage : public CButton
{
public:
    CButtonImage() = default;

    int getTypeId() const override;
    bool contains(const sf::Vector2f& point) const override;
    void setPosition(const sf::Vector2f& position) override;
    void draw(DrawContext& context) override;

    static int classTypeId();

    // The owner sets the sprites' textures.
    sf::Sprite& normalSprite() { return m_normalSprite; }
    sf::Sprite& hoverSprite() { return m_hoverSprite; }
    sf::Sprite& pressedSprite() { return m_pressedSprite; }

    // Four bytes (RGBA) per pixel, rows top to bottom; the mask is stretched over the button.
    void setMask(int width, int height, std::vector<std::uint8_t> pixels);

    // The face image's content box, relative to the position.
    sf::Vector2i& contentOffset() { return m_contentOffset; }
    sf::Vector2i& contentSize() { return m_contentSize; }
    const sf::Vector2i& contentOffset() const { return m_contentOffset; }
    const sf::Vector2i& contentSize() const { return m_contentSize; }

private:
    int m_maskWidth = 0;
    int m_maskHeight = 0;
    std::vector<std::uint8_t> m_mask;
    sf::Vector2i m_contentOffset{0, 0};
    sf::Vector2i m_contentSize{0, 0};
    sf::Sprite m_normalSprite;
    sf::Sprite m_hoverSprite;
    sf::Sprite m_pressedSprite;
};

}  // namespace vek::gui
