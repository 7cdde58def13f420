/*
 * Keeps a picture in a window-sized texture: begin() prepares it and hands out a context to draw
 * through, finish() makes the result ready, and copyTo() puts it over a target.
 */
#include "vek/gui/picturecache.hpp"

#include <SFML/Graphics/View.hpp>

namespace vek::gui {

DrawContext* PictureCache::begin(const DrawContext& window, const sf::Color& background)
{
    m_ready = false;
    const sf::Vector2u size = window.getTargetSize();
    if (m_texture.getSize() != size) {
        // The context was built on m_texture, so it goes before the texture is recreated and is
        // made anew only on success.
        m_context.reset();
        if (!m_texture.create(size.x, size.y)) {
            return nullptr;
        }
        m_sprite.setTexture(m_texture.getTexture(), true);
        m_context = std::make_unique<DrawContext>(m_texture);
    }
    m_texture.setView(window.getTarget().getView());
    m_context->pendingScale() = window.getScale();
    m_context->applyPendingScale();
    m_texture.clear(background);
    return m_context.get();
}

void PictureCache::finish()
{
    m_texture.display();
    m_ready = true;
}

void PictureCache::copyTo(sf::RenderTarget& target) const
{
    const sf::View view = target.getView();
    target.setView(target.getDefaultView());
    target.draw(m_sprite, sf::RenderStates(sf::BlendNone));
    target.setView(view);
}

}  // namespace vek::gui
