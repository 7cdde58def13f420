// One draw of the side panel's text view holding the selected-tower text, the longest info
// text of the game, at the default scale into a 1280 x 768 target. Run under a display
// (xvfb-run -a).
#include "vek/common/loggersettings.hpp"
#include "vek/core/weaksingleton.hpp"
#include "vek/gui/ctextview.hpp"
#include "vek/gui/drawcontext.hpp"
#include "vek/gui/guidefaults.hpp"

#include <benchmark/benchmark.h>

#include <SFML/Graphics/RenderTexture.hpp>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Measures drawing a text view into an off-screen target in three cases: the tower text left as it
// is, the tower text rewritten before each draw, and the longer help text. Static tables of
// coloured, sized rows are turned into view content by one writer, which replaces what the view
// held. Each benchmark builds its own fixture before the timed loop, so font loading, target
// creation and the first writing of the text stay out of the figures.
const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

const sf::Color kGold(221, 170, 0, 255);
const sf::Color kGreen(0, 204, 0, 255);
const sf::Color kWhite(255, 255, 255, 255);

// A run of text in one colour and size. Line breaks are part of the text, so a green label without
// one shares its line with the white value after it.
struct Row
{
    sf::Color color;
    unsigned size;
    const wchar_t* text;
};

// The selected-tower rows, with typical figures.
const Row kRows[] = {
    {kGold, 18, L"Aktualne parametry\n"},
    {kGreen, 11, L"Zabitych wrogów: "},
    {kWhite, 11, L"127\n"},
    {kGreen, 11, L"Czas przeładowania: "},
    {kWhite, 11, L"800ms\n"},
    {kGreen, 11, L"Zasięg: "},
    {kWhite, 11, L"171m\n"},
    {kGreen, 11, L"Obrażenia podstawowe: "},
    {kWhite, 11, L"52\n"},
    {kGreen, 11, L"Premia do obrażeń: "},
    {kWhite, 11, L"12\n"},
    {kGold, 18, L"Następny poziom\n"},
    {kGreen, 11, L"Czas przeładowania: "},
    {kWhite, 11, L"800ms\n"},
    {kGreen, 11, L"Zasięg: "},
    {kWhite, 11, L"182m\n"},
    {kGreen, 11, L"Obrażenia podstawowe: "},
    {kWhite, 11, L"91\n"},
};

// The help text, with credits and a closing paragraph of typical length.
const Row kHelpRows[] = {
    {kGold, 24, L"Zelmo\n"},
    {kGold, 18, L"Cel gry\n"},
    {kWhite, 14,
     L"Przetrwaj jak najwięcej fal przeciwników. Buduj nowe wieże i modernizuj je, aby zwiększyć swoją "
     L"szansę na wygraną!\n"},
    {kGold, 18, L"Autorzy\n"},
    {kWhite, 14, L"Programiści "},
    {kGreen, 14, L"(kod)\n"},
    {kWhite, 14, L"Graficy "},
    {kGreen, 14, L"(grafika)\n"},
    {kGold, 18, L"Pozostałe informacje\n"},
    {kWhite, 14,
     L"Gra powstała jako projekt zespołowy. Mapa, wieże i przeciwnicy zostały narysowane od nowa, a "
     L"silnik gry napisaliśmy sami, korzystając z biblioteki SFML. Dziękujemy wszystkim, którzy "
     L"testowali kolejne wersje i zgłaszali błędy.\n"},
};

// N is deduced from the table, so a row added there needs no count changed here.
template <std::size_t N>
void writeText(vek::gui::CTextView& view, const Row (&rows)[N])
{
    // Drops the earlier rows; without it the rewriting benchmark would add 18 more rows in every
    // iteration and measure an ever longer text.
    view.clear();
    view.setPadLeft(3);
    view.setPadTop(0);
    view.setPadRight(6);
    view.setPadBottom(0);
    for (const Row& row : rows) {
        // Colour and size are view state, so they are set before the row's text is appended.
        view.color().set(row.color);
        view.characterSize().set(row.size);
        view.appendText(row.text);
    }
}

void writeTowerText(vek::gui::CTextView& view)
{
    writeText(view, kRows);
}

// The fixture each benchmark builds afresh. A missing font or render target ends the whole program
// with status 1, so no figure is reported for a view that could not be drawn.
struct Screen
{
    Screen()
    {
        // The buttons' audio engine keeps a logger; it has nothing to say here.
        m_logSettings->setFileLogging(false);
        m_logSettings->setConsoleEcho(false);
        sf::Font font;
        if (!font.loadFromFile(kFontPath)) {
            std::fprintf(stderr, "font missing: %s\n", kFontPath);
            std::exit(1);
        }
        vek::gui::GuiDefaults::font() = font;
        vek::gui::GuiDefaults::characterSize() = 14;
        vek::gui::GuiDefaults::color() = sf::Color::Black;
        if (!target.create(1280, 768)) {
            std::fprintf(stderr, "no render texture (is there a display?)\n");
            std::exit(1);
        }
        // The view spans x 1060 to 1276 and y 262 to 662, inside the 1280 x 768 target. The side
        // padding of 3 and 6 leaves 207 of its 216 pixels of width for text.
        view.setPosition({1060, 262});
        view.setSize({216, 400});
        writeTowerText(view);
        view.onShow();
    }

    // Declared first, so it is acquired before the view is built and released after the view is
    // gone.
    vek::core::WeakSingleton<vek::cmn::LoggerSettings>::Ptr m_logSettings{vek::core::acquire};
    sf::RenderTexture target;
    vek::gui::CTextView view;
};

void BM_DrawTowerText(benchmark::State& state)
{
    Screen screen;
    // Declared after the screen, so it is destroyed before the target it was built on.
    vek::gui::DrawContext context(screen.target);
    for (auto _ : state) {
        screen.view.draw(context);
    }
    // Called once, after the loop, so finishing the target is not part of the time per draw.
    screen.target.display();
    state.counters["items"] = static_cast<double>(screen.view.content().entries().size());
}
// Process CPU time also counts work done on other threads, such as those of a software renderer.
BENCHMARK(BM_DrawTowerText)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// What the game does every frame while a tower is selected: write the text again, then draw.
void BM_RewriteAndDrawTowerText(benchmark::State& state)
{
    Screen screen;
    vek::gui::DrawContext context(screen.target);
    for (auto _ : state) {
        // Replaces the same 18 rows each time, so the difference from BM_DrawTowerText is the cost
        // of rewriting them.
        writeTowerText(screen.view);
        screen.view.draw(context);
    }
    screen.target.display();
}
BENCHMARK(BM_RewriteAndDrawTowerText)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_DrawHelpText(benchmark::State& state)
{
    Screen screen;
    // Replaces the tower text the fixture wrote, before timing starts.
    writeText(screen.view, kHelpRows);
    vek::gui::DrawContext context(screen.target);
    for (auto _ : state) {
        screen.view.draw(context);
    }
    screen.target.display();
    state.counters["items"] = static_cast<double>(screen.view.content().entries().size());
}
BENCHMARK(BM_DrawHelpText)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
