#include "vek/gui/glyphbatch.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Glyph.hpp>

#include <algorithm>

namespace vek::gui {

namespace {

// sf::Text widens every glyph quad by this much on each side, in the picture and in the texture.
constexpr float kGlyphPadding = 1;

sf::FloatRect unite(const sf::FloatRect& a, const sf::FloatRect& b)
{
    const float left = std::min(a.left, b.left);
    const float top = std::min(a.top, b.top);
    const float right = std::max(a.left + a.width, b.left + b.width);
    const float bottom = std::max(a.top + a.height, b.top + b.height);
    return sf::FloatRect(left, top, right - left, bottom - top);
}

// FNV-1a over the characters.
std::uint64_t hashOf(const sf::String& string)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const sf::Uint32 c : string) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
}

}  // namespace

bool apart(const sf::FloatRect& a, const sf::FloatRect& b)
{
    return a.left + a.width < b.left || b.left + b.width < a.left || a.top + a.height < b.top ||
           b.top + b.height < a.top;
}

void GlyphBatch::clear()
{
    m_vertices.clear();
    m_runs.clear();
    // The kept texts stay, so that their storage is reused by the next build.
    m_textCount = 0;
    ++m_builds;
    m_layouts.erase(
        std::remove_if(m_layouts.begin(), m_layouts.end(),
                       [this](const Layout& layout) { return m_builds - layout.lastUsed > kKeptBuilds; }),
        m_layouts.end());
}

bool GlyphBatch::isPlainStyle(const sf::Text& text)
{
    return text.getStyle() == sf::Text::Regular && text.getOutlineThickness() == 0 &&
           text.getLetterSpacing() == 1 && text.getLineSpacing() == 1 && text.getOrigin() == sf::Vector2f() &&
           text.getRotation() == 0 && text.getScale() == sf::Vector2f(1, 1);
}

void GlyphBatch::add(const sf::Text& text)
{
    if (text.getFont() == nullptr || text.getString().isEmpty()) {
        return;
    }
    // Spaces, tabs and line breaks only move the pen and carriage returns are skipped: a plain
    // text of nothing else draws nothing.
    const bool laidOutHere = isPlainStyle(text);
    bool blank = true;
    for (const sf::Uint32 c : text.getString()) {
        blank = blank && (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r');
    }
    if (blank && laidOutHere) {
        return;
    }
    if (!laidOutHere) {
        if (m_textCount == m_texts.size()) {
            m_texts.push_back(text);
        } else {
            m_texts[m_textCount] = text;
        }
        Run run;
        run.text = m_textCount++;
        run.isText = true;
        m_runs.push_back(run);
        return;
    }

    const Layout& layout = layoutOf(text);
    const sf::Color color = text.getFillColor();
    const sf::Vector2f at = text.getPosition();
    const std::size_t first = m_vertices.size();
    // Moved by the position as the text's own transform moves its quads.
    for (const sf::Vertex& vertex : layout.quads) {
        m_vertices.emplace_back(sf::Vector2f(vertex.position.x + at.x, vertex.position.y + at.y), color,
                                vertex.texCoords);
    }
    const sf::Texture* texture = layout.texture;
    const std::size_t count = m_vertices.size() - first;
    sf::FloatRect bounds(m_vertices[first].position, sf::Vector2f());
    for (std::size_t i = first; i < m_vertices.size(); ++i) {
        bounds = unite(bounds, sf::FloatRect(m_vertices[i].position, sf::Vector2f()));
    }
    const std::size_t join = runToJoin(texture, bounds);
    if (join == m_runs.size()) {
        Run run;
        run.texture = texture;
        run.first = first;
        run.count = count;
        run.bounds = bounds;
        m_runs.push_back(run);
        return;
    }
    // The quads move to the end of that run's stretch; the runs after it move up.
    Run& target = m_runs[join];
    const std::size_t end = target.first + target.count;
    std::rotate(m_vertices.begin() + static_cast<std::ptrdiff_t>(end),
                m_vertices.begin() + static_cast<std::ptrdiff_t>(first), m_vertices.end());
    target.count += count;
    target.bounds = unite(target.bounds, bounds);
    for (std::size_t k = join + 1; k < m_runs.size(); ++k) {
        m_runs[k].first += count;
    }
}

const GlyphBatch::Layout& GlyphBatch::layoutOf(const sf::Text& text)
{
    const sf::Font* font = text.getFont();
    const unsigned size = text.getCharacterSize();
    const sf::String& string = text.getString();
    const std::uint64_t hash = hashOf(string);
    const sf::Texture& texture = font->getTexture(size);
    for (Layout& layout : m_layouts) {
        if (layout.hash == hash && layout.font == font && layout.size == size && layout.texture == &texture &&
            layout.textureHandle == texture.getNativeHandle() && layout.string == string) {
            layout.lastUsed = m_builds;
            return layout;
        }
    }
    Layout& layout = m_layouts.size() < kMaxLayouts ? m_layouts.emplace_back() : m_scratch;
    layout.font = font;
    layout.size = size;
    layout.hash = hash;
    layout.string = string;
    layout.lastUsed = m_builds;
    layOut(text, layout);
    return layout;
}

void GlyphBatch::layOut(const sf::Text& text, Layout& layout)
{
    const sf::Font& font = *text.getFont();
    const unsigned size = text.getCharacterSize();
    layout.quads.clear();
    // The pen as sf::Text moves it: kerning before each character, a glyph's advance after it,
    // a space's advance for a space and four for a tab, a line break back to the left a line
    // lower; the first baseline one character size below the top.
    const float whitespace = font.getGlyph(U' ', size, false).advance;
    const float lineSpacing = font.getLineSpacing(size);
    float x = 0;
    auto y = static_cast<float>(size);
    sf::Uint32 previous = 0;
    for (const sf::Uint32 c : text.getString()) {
        if (c == U'\r') {
            continue;
        }
        x += font.getKerning(previous, c, size);
        previous = c;
        if (c == U' ') {
            x += whitespace;
            continue;
        }
        if (c == U'\t') {
            x += 4 * whitespace;
            continue;
        }
        if (c == U'\n') {
            y += lineSpacing;
            x = 0;
            continue;
        }
        const sf::Glyph& glyph = font.getGlyph(c, size, false);
        const float left = x + (glyph.bounds.left - kGlyphPadding);
        const float right = x + (glyph.bounds.left + glyph.bounds.width + kGlyphPadding);
        const float top = y + (glyph.bounds.top - kGlyphPadding);
        const float bottom = y + (glyph.bounds.top + glyph.bounds.height + kGlyphPadding);
        const float u1 = static_cast<float>(glyph.textureRect.left) - kGlyphPadding;
        const float v1 = static_cast<float>(glyph.textureRect.top) - kGlyphPadding;
        const float u2 = static_cast<float>(glyph.textureRect.left + glyph.textureRect.width) + kGlyphPadding;
        const float v2 = static_cast<float>(glyph.textureRect.top + glyph.textureRect.height) + kGlyphPadding;
        layout.quads.emplace_back(sf::Vector2f(left, top), sf::Vector2f(u1, v1));
        layout.quads.emplace_back(sf::Vector2f(right, top), sf::Vector2f(u2, v1));
        layout.quads.emplace_back(sf::Vector2f(left, bottom), sf::Vector2f(u1, v2));
        layout.quads.emplace_back(sf::Vector2f(left, bottom), sf::Vector2f(u1, v2));
        layout.quads.emplace_back(sf::Vector2f(right, top), sf::Vector2f(u2, v1));
        layout.quads.emplace_back(sf::Vector2f(right, bottom), sf::Vector2f(u2, v2));
        x += glyph.advance;
    }
    // Taken after the glyphs are in: a glyph that did not fit made the texture anew.
    layout.texture = &font.getTexture(size);
    layout.textureHandle = layout.texture->getNativeHandle();
}

std::size_t GlyphBatch::runToJoin(const sf::Texture* texture, const sf::FloatRect& bounds) const
{
    for (std::size_t k = m_runs.size(); k-- > 0;) {
        const Run& run = m_runs[k];
        // A kept text is drawn as sf::Text draws it; nothing moves past it.
        if (run.isText) {
            break;
        }
        if (run.texture == texture) {
            return k;
        }
        if (!apart(run.bounds, bounds)) {
            break;
        }
    }
    return m_runs.size();
}

void GlyphBatch::draw(sf::RenderTarget& target) const
{
    for (const Run& run : m_runs) {
        if (run.isText) {
            target.draw(m_texts[run.text], sf::RenderStates::Default);
        } else if (run.count > 0) {
            sf::RenderStates states;
            states.texture = run.texture;
            target.draw(&m_vertices[run.first], run.count, sf::Triangles, states);
        }
    }
}

}  // namespace vek::gui
