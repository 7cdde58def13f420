/*
 * Holds one lazily built set of text defaults and hands out writable references into it, so an
 * assignment through one accessor is seen by later readers.
 */
#include "vek/gui/guidefaults.hpp"

namespace vek::gui {

namespace {

struct Defaults
{
    sf::Font font;
    unsigned characterSize = 0;
    sf::Color color = sf::Color::Black;
};

Defaults& defaults()
{
    static Defaults instance;
    return instance;
}

}  // namespace

sf::Font& GuiDefaults::font()
{
    return defaults().font;
}

unsigned& GuiDefaults::characterSize()
{
    return defaults().characterSize;
}

sf::Color& GuiDefaults::color()
{
    return defaults().color;
}

}  // namespace vek::gui
