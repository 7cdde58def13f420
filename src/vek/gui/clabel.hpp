#pragma once

#include "vek/gui/styleproperty.hpp"
#include "vek/gui/tcontrol.hpp"
#include "vek/gui/textsync.hpp"

#include <SFML/Graphics/Text.hpp>

#include <string>

namespace vek::gui {

// One line of text, aligned left, centred or right within the label's width. The top of the
// text is at the label's position; the height is not used.
class CLabel : public TControl
{
public:
    enum Alignment
    {
        Left = 0,
        Center = 1,
        Right = 2
    };

    CLabel() = default;

    int getTypeId() const override;
    void draw(DrawContext& context) override;

    static int classTypeId();

    void setCaption(const std::wstring& caption) { m_caption = caption; }
    const std::wstring& getCaption() const { return m_caption; }
    void setAlignment(Alignment alignment) { m_alignment = alignment; }

    StyleProperty<sf::Font>& font() { return m_font; }
    StyleProperty<unsigned>& characterSize() { return m_characterSize; }
    StyleProperty<sf::Color>& color() { return m_color; }

    // Width and height of the caption's bounds at the unscaled size.
    sf::Vector2f getTextSize() const;
    // The caption's bounds at the unscaled size, relative to the text's position: where its ink
    // starts as well as how far it reaches.
    sf::FloatRect getTextBounds() const;

private:
    sf::Text m_text;
    std::wstring m_caption;
    // The caption m_text was last given, so that an unchanged caption is not converted again.
    CaptionCache m_captionCache;
    StyleProperty<sf::Font> m_font;
    StyleProperty<unsigned> m_characterSize;
    StyleProperty<sf::Color> m_color;
    Alignment m_alignment = Left;
};

}  // namespace vek::gui
