#pragma once

#include "vek/gui/drawcontext.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include <memory>

namespace vek::gui {

// A picture drawn once into a texture as large as the window and then copied onto the window,
// pixel for pixel, in each frame that shows it unchanged: one opaque copy instead of everything
// that made it. The owner decides when the picture is out of date and draws it again.
//
// The texture's pixels are those the same draws give on the window: it is drawn through a
// context with the window context's transform, under the window's view, on the window's clear
// colour, and the copy replaces the window's pixels (no blending) at the window's own scale.
class PictureCache
{
public:
    // A context that draws into the cache, set up as `window` is and cleared to `background`;
    // draw the picture through it, then call finish(). Null when the texture cannot be made
    // (the picture is then drawn on the window as usual).
    DrawContext* begin(const DrawContext& window, const sf::Color& background);
    // The picture drawn since begin() is complete and can be copied.
    void finish();
    // Copies the picture over the whole of the target, which must be as large as the window
    // that begin() was given; the target's view is left as it was.
    void copyTo(sf::RenderTarget& target) const;
    // Forgets the picture (its texture is kept for the next one).
    void discard() { m_ready = false; }
    bool ready() const { return m_ready; }

private:
    sf::RenderTexture m_texture;
    std::unique_ptr<DrawContext> m_context;
    mutable sf::Sprite m_sprite;
    bool m_ready = false;
};

}  // namespace vek::gui
