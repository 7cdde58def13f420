// Drawing the game's longest info text in the sidebar's text view, beside its floor: the same
// number of glyphs drawn as one sf::Text built beforehand. Both are drawn into the game's
// 1280 x 768 window with the game's font; the times are the CPU time of the whole process, the
// software renderer's threads included.
// Run from the build directory under a display: xvfb-run -a bench/bench-infotext
#include "vek/common/loggersettings.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/core/weaksingleton.hpp"
#include "vek/gui/ceditorword.hpp"
#include "vek/gui/cenginegui.hpp"
#include "vek/gui/drawcontext.hpp"
#include "vek/gui/guidefaults.hpp"
#include "zelmo/game/gameform.hpp"
#include "zelmo/game/screenlayout.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <benchmark/benchmark.h>

#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The game's start-up, its screen shown without the update thread.
class Screen
{
public:
    Screen()
    {
        m_settings->setFileLogging(false);
        m_settings->setConsoleEcho(false);
        m_resources->registerExtension<sf::Font>("TTF", {});
        m_resources->registerExtension<sf::Texture>("PNG", vek::cmn::TextureOptions{false, false, false});
        m_resources->registerExtension<zelmo::cmn::Map>("XML", {});
        m_resources->loadPackage("zelmo.dat");
        const vek::core::CheckedPtr<sf::Font> font = m_resources->get<sf::Font>("zelmo/Font-Face-B.ttf");
        if (!font) {
            std::fprintf(stderr, "no font: run from the build directory, beside zelmo.dat\n");
            std::exit(1);
        }
        vek::gui::GuiDefaults::font() = *font;
        vek::gui::GuiDefaults::characterSize() = 14;
        vek::gui::GuiDefaults::color() = sf::Color(0, 0, 0, 255);
        GameForm::Seams seams;
        seams.updateThread = false;
        m_form = std::make_unique<GameForm>(&m_gui, seams);
        m_form->onShow();
    }
    ~Screen()
    {
        m_form.reset();
        vek::gui::GuiDefaults::font() = sf::Font();
    }

    // The info view as the screen left it; drawn here as the screen's draw pass does.
    CustomTextView& infoView() { return const_cast<CustomTextView&>(m_form->infoView()); }
    GameForm& form() { return *m_form; }
    sf::RenderWindow& window() { return m_window; }

    // Glyphs of the text (spaces and line breaks are items of their own and draw nothing).
    std::size_t glyphs() const
    {
        std::size_t count = 0;
        for (const auto& entry : m_form->infoView().content().entries()) {
            if (entry.item->getKind() == vek::gui::TEditorItem::KindWord) {
                count +=
                    static_cast<const vek::gui::CEditorWord&>(*entry.item).getText().getString().getSize();
            }
        }
        return count;
    }

    // Shows the info text with the most glyphs: the help text or one of the tower kinds'.
    void showLongestText()
    {
        std::size_t best = glyphs();
        const DynamicButton* bestEntry = nullptr;
        for (const DynamicButton& entry : m_form->shopButtons()) {
            m_form->onShopButton(const_cast<DynamicButton*>(&entry));
            if (glyphs() > best) {
                best = glyphs();
                bestEntry = &entry;
            }
            m_form->onShopButton(const_cast<DynamicButton*>(&entry));
        }
        if (bestEntry) {
            m_form->onShopButton(const_cast<DynamicButton*>(bestEntry));
        }
    }

private:
    vek::core::WeakSingleton<vek::cmn::LoggerSettings>::Ptr m_settings{vek::core::acquire};
    vek::core::WeakSingleton<vek::cmn::ResManager>::Ptr m_resources{vek::core::acquire};
    sf::RenderWindow m_window{
        sf::VideoMode(screenlayout::kWidth, screenlayout::kHeight, screenlayout::kBitsPerPixel),
        "bench-infotext"};
    vek::gui::CEngineGUI m_gui{&m_window};
    std::unique_ptr<GameForm> m_form;
};

Screen& screen()
{
    static Screen s;
    return s;
}

void BM_InfoTextDraw(benchmark::State& state)
{
    Screen& s = screen();
    s.showLongestText();
    vek::gui::DrawContext context(s.window());
    for (auto _ : state) {
        s.infoView().draw(context);
    }
    s.window().clear();
    state.counters["glyphs"] = static_cast<double>(s.glyphs());
    state.counters["text_draws"] = static_cast<double>(s.form().infoView().content().batchRuns());
}
BENCHMARK(BM_InfoTextDraw)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The floor: as many glyphs in one text built beforehand, drawn with one call.
void BM_SameGlyphsAsOneText(benchmark::State& state)
{
    Screen& s = screen();
    s.showLongestText();
    std::wstring letters;
    for (const auto& entry : s.form().infoView().content().entries()) {
        if (entry.item->getKind() == vek::gui::TEditorItem::KindWord) {
            letters +=
                static_cast<const vek::gui::CEditorWord&>(*entry.item).getText().getString().toWideString();
        }
    }
    // Lines as wide as the sidebar's, so that as much of it lands on the screen.
    std::wstring lines;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        lines += letters[i];
        if (i % 30 == 29) {
            lines += L'\n';
        }
    }
    sf::Text text(lines, vek::gui::GuiDefaults::font(), 14);
    text.setPosition(1060, 300);
    text.getLocalBounds();
    for (auto _ : state) {
        s.window().draw(text);
    }
    s.window().clear();
    state.counters["glyphs"] = static_cast<double>(letters.size());
}
BENCHMARK(BM_SameGlyphsAsOneText)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The same pixels without the view: the text's glyphs, each character size in one text of its
// own built beforehand (in the colour of its first word), and the view's background box. Not a
// target of its own: it shows how much of the view's cost is the drawing it has to do.
void BM_SameTextsAtTheirSizes(benchmark::State& state)
{
    Screen& s = screen();
    s.showLongestText();
    vek::gui::DrawContext context(s.window());
    // Laid out and measured by the view's own first draw.
    s.infoView().draw(context);
    std::map<unsigned, std::pair<std::wstring, sf::Color>> bySize;
    for (const auto& entry : s.form().infoView().content().entries()) {
        if (entry.item->getKind() == vek::gui::TEditorItem::KindWord) {
            const sf::Text& word = static_cast<const vek::gui::CEditorWord&>(*entry.item).getText();
            auto& [letters, color] = bySize[word.getCharacterSize()];
            if (letters.empty()) {
                color = word.getFillColor();
            }
            letters += word.getString().toWideString();
        }
    }
    std::vector<sf::Text> texts;
    float y = 300;
    std::size_t glyphs = 0;
    for (const auto& [size, text] : bySize) {
        // Lines about as wide as the sidebar's.
        const std::size_t perLine = 30 * 14 / size;
        std::wstring lines;
        for (std::size_t i = 0; i < text.first.size(); ++i) {
            lines += text.first[i];
            if (i % perLine == perLine - 1) {
                lines += L'\n';
            }
        }
        glyphs += text.first.size();
        texts.emplace_back(lines, vek::gui::GuiDefaults::font(), size);
        texts.back().setFillColor(text.second);
        texts.back().setPosition(1060, y);
        y += texts.back().getLocalBounds().height + 4;
    }
    for (auto _ : state) {
        s.infoView().drawBackground(context);
        for (const sf::Text& text : texts) {
            s.window().draw(text);
        }
    }
    s.window().clear();
    state.counters["glyphs"] = static_cast<double>(glyphs);
    state.counters["text_draws"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_SameTextsAtTheirSizes)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
