/*
 * Draws a button from up to three sprites and tests hits against the alpha of a stretched mask.
 * The two are independent: setMask decides only what contains accepts, the textures only what draw
 * shows. They share the position, so setPosition moves the sprites together with m_position, and
 * draw relies on that. The pressed, latched and hover state that picks the face is inherited.
 */
#include "vek/gui/cbuttonimage.hpp"

#include "vek/core/assert.hpp"
#include "vek/gui/drawcontext.hpp"

namespace vek::gui {

namespace {

const int s_cbuttonimageTypeId = vek::core::nextTypeId();

}  // namespace

int CButtonImage::classTypeId()
{
    return s_cbuttonimageTypeId;
}

int CButtonImage::getTypeId() const
{
    return s_cbuttonimageTypeId;
}

void CButtonImage::setMask(int width, int height, std::vector<std::uint8_t> pixels)
{
    VEK_ASSERT(width >= 0 && height >= 0);
    // contains reads the mask without a bounds check, so the buffer must match the dimensions: a 2
    // by 3 mask takes 24 bytes.
    VEK_ASSERT(pixels.size() == 4u * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    m_maskWidth = width;
    m_maskHeight = height;
    m_mask = std::move(pixels);
}

bool CButtonImage::contains(const sf::Vector2f& point) const
{
    if (!sf::FloatRect(m_position, m_size).contains(point)) {
        return false;
    }
    if (m_maskWidth == 0 || m_maskHeight == 0) {
        return false;
    }
    // Scaling by the mask size minus one keeps the index inside the mask: 50 units into a 200 wide
    // button with a 101 wide mask gives column 25.
    const float w = m_size.x, h = m_size.y;
    const int column =
        w > 0 ? static_cast<int>((point.x - m_position.x) * static_cast<float>(m_maskWidth - 1) / w) : 0;
    const int row =
        h > 0 ? static_cast<int>((point.y - m_position.y) * static_cast<float>(m_maskHeight - 1) / h) : 0;
    const std::size_t alpha = 4u * (static_cast<std::size_t>(row) * static_cast<std::size_t>(m_maskWidth) +
                                    static_cast<std::size_t>(column)) +
                              3u;
    return m_mask[alpha] == 255;
}

void CButtonImage::setPosition(const sf::Vector2f& position)
{
    m_position = position;
    m_normalSprite.setPosition(position);
    m_hoverSprite.setPosition(position);
    m_pressedSprite.setPosition(position);
}

void CButtonImage::draw(DrawContext& context)
{
    // Unlike the plain button, the pressed look does not depend on the enabled flag.
    const bool pressedLook = m_pressed || m_latched;
    const bool hoverLook = isEnabled() && m_hovered;

    const sf::Sprite* face = &m_normalSprite;
    // Without a pressed texture the hover image stands in, and without that the normal one.
    if (pressedLook && m_pressedSprite.getTexture()) {
        face = &m_pressedSprite;
    } else if ((hoverLook || pressedLook) && m_hoverSprite.getTexture()) {
        face = &m_hoverSprite;
    }
    context.draw(*face);

    // Has to precede the measuring below, which reads the caption's width and size from m_text.
    syncText();
    if (m_text.getFillColor() != m_color.get()) {
        m_text.setFillColor(m_color.get());
    }
    const float textWidth = m_text.getLocalBounds().width;
    const float size = static_cast<float>(m_text.getCharacterSize());
    sf::Vector2f position(m_position.x + static_cast<float>(m_contentOffset.x) +
                              (static_cast<float>(m_contentSize.x) - textWidth) * 0.5f,
                          m_position.y + static_cast<float>(m_contentOffset.y) +
                              (static_cast<float>(m_contentSize.y) - size * 1.3f) * 0.5f);
    // Pressing shifts the caption 4 units right and 2 down from its raised place.
    position += pressedLook ? sf::Vector2f(3, 1) : sf::Vector2f(-1, -1);
    m_text.setPosition(position);
    context.drawText(m_text);
}

}  // namespace vek::gui
