#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vek::gui {

// Texts laid down once as glyph quads and drawn as often as wanted in as few calls as their
// textures allow: texts on the same glyph texture (one font at one size) share one call, the
// neighbouring ones always, a later one also with an earlier run on its texture when none of the
// runs drawn in between comes near its quads (their bounding boxes are apart), so that drawing it
// earlier changes no pixel. The quads are the ones sf::Text makes, moved to the text's position,
// so the picture is the one that drawing each text in turn gives, pixel for pixel. A text's quads
// are laid out once and kept over the following builds while it is added again (found by font,
// size and string), so that captions drawn frame after frame cost no layout and no allocation.
class GlyphBatch
{
public:
    // Empties the batch; the layouts of texts added within the last few builds stay.
    void clear();
    // Adds the text as drawn with the default render states. A plain text of spaces, tabs, line
    // breaks and carriage returns alone draws nothing and adds nothing. A text that sf::Text lays
    // out in a way not repeated here (a style, an outline, spacing factors, an origin, rotation
    // or scale) is kept as a copy and drawn by itself, in its turn.
    void add(const sf::Text& text);
    void draw(sf::RenderTarget& target) const;

    bool empty() const { return m_runs.empty(); }
    // Draw calls that draw() makes.
    std::size_t runs() const { return m_runs.size(); }

private:
    // One draw: a stretch of m_vertices on one texture, or one of the kept texts.
    struct Run
    {
        const sf::Texture* texture = nullptr;
        std::size_t first = 0;
        std::size_t count = 0;
        std::size_t text = 0;
        bool isText = false;
        // Holds every quad of the run (not kept for texts).
        sf::FloatRect bounds;
    };

    // A text's glyph quads laid out with the pen at the origin, the colour left white, and what
    // finds them again: the font, the size, the string, and the glyph texture as it was when they
    // were laid out (a font assigned anew, or its texture made anew, lays them out again).
    struct Layout
    {
        const sf::Font* font = nullptr;
        unsigned size = 0;
        std::uint64_t hash = 0;
        sf::String string;
        const sf::Texture* texture = nullptr;
        unsigned textureHandle = 0;
        std::vector<sf::Vertex> quads;
        // The build (count of clears) that last asked for it.
        std::uint64_t lastUsed = 0;
    };
    // Layouts not asked for in this many builds are dropped: a batch drawn and cleared several
    // times a frame keeps its captions, and a caption that changes leaves no trail behind.
    static constexpr std::uint64_t kKeptBuilds = 16;
    // At most this many are kept; beyond it a text is laid out anew each time it is added.
    static constexpr std::size_t kMaxLayouts = 512;

    const Layout& layoutOf(const sf::Text& text);
    static void layOut(const sf::Text& text, Layout& layout);

    // The run that the quads from `first` to the end, on `texture` within `bounds`, can join
    // without changing the picture; m_runs.size() when none.
    std::size_t runToJoin(const sf::Texture* texture, const sf::FloatRect& bounds) const;

    // Drawn with no style, outline, spacing factors, origin, rotation or scale.
    static bool isPlainStyle(const sf::Text& text);

    std::vector<sf::Vertex> m_vertices;
    std::vector<Run> m_runs;
    std::vector<sf::Text> m_texts;
    std::size_t m_textCount = 0;
    std::vector<Layout> m_layouts;
    Layout m_scratch;
    std::uint64_t m_builds = 0;
};

// True when no point lies in both rectangles (or on the edge of both), so no pixel can be
// covered by both.
bool apart(const sf::FloatRect& a, const sf::FloatRect& b);

}  // namespace vek::gui
