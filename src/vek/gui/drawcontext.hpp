#pragma once

#include "vek/core/matrix4.hpp"
#include "vek/core/transformable3.hpp"
#include "vek/gui/glyphbatch.hpp"

#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Transform.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include <cstddef>
#include <vector>

namespace vek::gui {

// The one object everything draws through: a render target plus the transform from GUI
// coordinates to the target's coordinates. Geometry is drawn through the transform; text is
// redrawn at the scaled character size and snapped to whole pixels, so glyphs stay crisp.
class DrawContext
{
public:
    explicit DrawContext(sf::RenderWindow& window);
    // Off-screen drawing (a render texture); such a context has no window.
    explicit DrawContext(sf::RenderTarget& target);

    const vek::core::Matrix4& getTransform() const { return m_transform.getTransform(); }
    // The 2-D part of the transform (rows and columns x, y and w; z dropped).
    sf::Transform getSfTransform() const;

    // Drawn with alpha blending and the context transform.
    void draw(const sf::Drawable& drawable);
    // Blend mode, texture and shader from states; their transform is replaced by the context's.
    void draw(const sf::Drawable& drawable, const sf::RenderStates& states);
    // The same for vertices drawn straight from memory, as a vertex array would draw them.
    void draw(const sf::Vertex* vertices, std::size_t count, sf::PrimitiveType type,
              const sf::RenderStates& states);

    // Scales the character size by the transform's y scale and moves the position through the
    // transform, rounded to whole pixels.
    void snapText(sf::Text& text) const;
    // Draws a snapped copy with the default render states; the text itself is left unchanged.
    void drawText(const sf::Text& text);
    // Adds a snapped copy to the batch, which then draws it as drawText would.
    void addText(const sf::Text& text, GlyphBatch& batch) const;
    // Draws what the batch holds with the default render states.
    void drawBatch(const GlyphBatch& batch);

    // A text layer: from openTextLayer to closeTextLayer, drawText adds the text to one batch
    // instead of drawing it, and the batch is drawn, in as few calls as its glyph textures
    // allow, when something drawn later would touch one of the texts that wait, at flushTexts
    // and at closeTextLayer. Switching between glyph textures and other drawing is what costs a
    // renderer most, and a frame's captions seldom lie under what is drawn after them. While the
    // layer is open, everything drawn on the target must go through the context; the picture is
    // then the one drawing each text at once gives.
    void openTextLayer();
    void closeTextLayer();
    // Draws the texts that wait: before the target's state is changed outside the context or its
    // pixels are read.
    void flushTexts();
    // Around a scissor rectangle over the GUI area (ScissorScope calls them). Texts waiting within
    // reach of the area are drawn as it begins; the others, which nothing drawn while the scissor
    // is on can reach, are set aside and wait on. Texts drawn inside are drawn as it ends, clipped.
    void beginScissor(const sf::FloatRect& area);
    void endScissor();
    // Width and height of the drawn text in GUI units (one line spacing high).
    sf::FloatRect measureText(const sf::Text& text) const;

    sf::Vector2i mapCoordsToPixel(const sf::Vector2f& point) const;
    sf::IntRect mapRectToPixels(const sf::FloatRect& rect) const;
    sf::Vector2f mapPixelToCoords(const sf::Vector2i& pixel) const;

    // The part of GUI space that lands on the target through its current view: anything drawn
    // wholly outside it cannot be seen.
    sf::FloatRect visibleArea() const;

    sf::Vector2u getTargetSize() const { return m_target->getSize(); }
    sf::RenderTarget& getTarget() const { return *m_target; }
    // Null when the context draws into something other than a window.
    sf::RenderWindow* getWindow() const { return m_window; }

    const sf::Vector3f& getScale() const { return m_transform.getScale(); }
    // The owner changes the pending scale at will; applyPendingScale (after a frame) makes it
    // the transform's scale.
    sf::Vector3f& pendingScale() { return m_pendingScale; }
    void applyPendingScale();

private:
    // Draws the texts that wait first when the area, in target coordinates, comes near one.
    void makeRoomFor(const sf::FloatRect& area);

    sf::RenderTarget* m_target;
    sf::RenderWindow* m_window;
    vek::core::Transformable3 m_transform;
    sf::Vector3f m_pendingScale{1, 1, 1};
    // The copy that drawText and measureText snap; assigning into it reuses its buffers, so
    // copying a text costs no allocation once the copy has held one as long.
    mutable sf::Text m_textCopy;
    bool m_layerOpen = false;
    // The texts of the open layer that wait, and where each lies on the target with the margin
    // its glyph quads reach beyond its bounds.
    GlyphBatch m_waiting;
    std::vector<sf::FloatRect> m_waitingAreas;
    // The texts set aside while a scissor rectangle is on.
    GlyphBatch m_setAside;
    std::vector<sf::FloatRect> m_setAsideAreas;
    int m_scissorDepth = 0;
};

// Nearest integer, halves away from zero.
int roundToInt(float value);

// The two transforms hold the same matrix.
bool sameTransform(const sf::Transform& a, const sf::Transform& b);

}  // namespace vek::gui
