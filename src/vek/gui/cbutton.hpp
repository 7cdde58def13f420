#pragma once

#include "vek/core/weaksingleton.hpp"
#include "vek/gui/styleproperty.hpp"
#include "vek/gui/tcontrol.hpp"
#include "vek/gui/textsync.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <string>

namespace vek::cmn {
class AudioEngine;
}

namespace vek::gui {

// A push button drawn from primitives: a grey face with a bevelled edge, raised normally and
// sunken while pressed or latched, an optional icon and a centred caption. A click is a press
// and a release of the left button, both over the button, as seen by the polled mouse state.
class CButton : public TControl
{
public:
    // Every button holds the audio engine, so the engine lives as long as any button.
    CButton();
    ~CButton() override;

    int getTypeId() const override;
    bool contains(const sf::Vector2f& point) const override;
    void onShow() override;
    void draw(DrawContext& context) override;
    void onMouseUpdate(const MouseState& mouse) override;

    static int classTypeId();

    void setCaption(const std::wstring& caption) { m_caption = caption; }
    const std::wstring& getCaption() const { return m_caption; }
    // Played through the audio engine on every click, before the handlers run; empty plays
    // nothing.
    void setClickSound(const std::string& name) { m_clickSound = name; }
    // Not owned; null removes the icon.
    void setIcon(const sf::Texture* icon) { m_icon = icon; }

    StyleProperty<sf::Font>& font() { return m_font; }
    StyleProperty<unsigned>& characterSize() { return m_characterSize; }
    StyleProperty<sf::Color>& color() { return m_color; }

    // A latched button is drawn pressed whatever the mouse does; only its owner and onShow
    // change it.
    bool isLatched() const { return m_latched; }
    void setLatched(bool latched) { m_latched = latched; }
    // Armed by a press over the button and held over it: drawn pressed.
    bool isPressed() const { return m_pressed; }
    bool isArmed() const { return m_armed; }
    // The character size the caption was last drawn at: the set one where the caption fits
    // inside the button's edges in both looks, else the largest smaller one that does. A caption
    // that fits at no size keeps the set one.
    unsigned captionSize() const { return m_text.getCharacterSize(); }
    // Plays the click sound now; a press over the button plays it before the click handlers
    // run, so a handler that turns the sound on plays it again.
    void playClickSound();

protected:
    // Copies caption, font and size into the text, each only when it changed, so the text's
    // geometry is rebuilt only on change.
    void syncText();

    sf::Text m_text;
    const sf::Texture* m_icon = nullptr;
    std::wstring m_caption;
    // The caption m_text was last given, so that an unchanged caption is not converted again.
    CaptionCache m_captionCache;
    // Face and edges of the last draw, kept so that drawing reuses their storage.
    sf::RectangleShape m_face;
    sf::VertexArray m_edges{sf::Lines};
    StyleProperty<sf::Font> m_font;
    StyleProperty<unsigned> m_characterSize;
    StyleProperty<sf::Color> m_color;
    bool m_pressed = false;
    bool m_latched = false;
    bool m_armed = false;
    vek::core::WeakSingleton<vek::cmn::AudioEngine>::Ptr m_audio;
    std::string m_clickSound;

private:
    // What the caption's size was last fitted for; fitted again when any of it changes.
    struct CaptionFit
    {
        std::wstring caption;
        const sf::Font* font = nullptr;
        const sf::Texture* icon = nullptr;
        unsigned designedSize = 0;
        sf::FloatRect rect;
        unsigned size = 0;
    };

    unsigned fittedCaptionSize();
    bool captionFits(const sf::FloatRect& bounds) const;
    // How far the icon is scaled down to fit the face (1 without an icon).
    float iconScale() const;

    CaptionFit m_fit;
};

}  // namespace vek::gui
