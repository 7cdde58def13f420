// The game screen at work on a real 1280 x 768 window with the built data package, its update
// thread running: the frame time of a busy scene (waves on the map, a dozen towers firing, a
// tower selected so that its text is rebuilt every frame), and the ticks and game steps the
// update thread makes in 10 s of wall time while the main thread draws.
//
// Run from the build directory under a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench/bench-gamescreen
// Each frame-time repetition is one frame; the median and p99 rows are the figures.
#include "vek/common/loggersettings.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/core/weaksingleton.hpp"
#include "vek/gui/cenginegui.hpp"
#include "vek/gui/guidefaults.hpp"
#include "vek/wrp/cursor.hpp"
#include "zelmo/game/gameform.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <benchmark/benchmark.h>

#include <SFML/Graphics/RenderWindow.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Towers beside the route of the game's map: every kind, along its first stretches.
const struct
{
    int kind, x, y;
} kTowers[] = {
    {0, 3, 1},  {1, 5, 3},  {2, 8, 0},  {3, 9, 2},  {0, 12, 3}, {1, 14, 1},
    {2, 16, 3}, {3, 19, 2}, {0, 17, 6}, {1, 19, 4}, {2, 10, 4}, {3, 6, 4},
};

// The whole screen with its own pointer: the frame loop of the GUI root, one frame at a time.
class Scene
{
public:
    Scene()
    {
        m_settings->setFileLogging(false);
        m_settings->setConsoleEcho(false);
        m_resources->registerExtension<sf::Font>("TTF", {});
        m_resources->registerExtension<sf::Texture>("PNG", vek::cmn::TextureOptions{});
        m_resources->registerExtension<zelmo::cmn::Map>("XML", {});
        m_resources->loadPackage("zelmo.dat");
        const vek::core::CheckedPtr<sf::Font> font = m_resources->get<sf::Font>("zelmo/Font-Face-B.ttf");
        if (font) {
            vek::gui::GuiDefaults::font() = *font;
        }
        vek::gui::GuiDefaults::characterSize() = 14;

        GameForm::Seams seams;
        seams.mouse.isButtonPressed = [this](sf::Mouse::Button b) {
            return b == sf::Mouse::Left && m_left;
        };
        // The pointer is the bench's, but it goes through the system's conversion from screen
        // to window pixels, as the game's does.
        m_origin = sf::Mouse::getPosition() - sf::Mouse::getPosition(m_window);
        seams.mouse.cursor = [this] {
            return m_origin + m_pointer;
        };
        seams.mouse.screenToClient = [this](const sf::Vector2i& p) {
            return vek::wrp::screenToClient(m_window, p);
        };
        m_form = std::make_unique<GameForm>(&m_gui, seams);
        m_form->onShow();
    }

    ~Scene()
    {
        m_form.reset();
        vek::gui::GuiDefaults::font() = sf::Font();
    }

    bool hasMap() const { return static_cast<bool>(m_form->game().map()); }

    void frame()
    {
        m_form->onFrameBegin();
        sf::Event event;
        while (m_window.pollEvent(event)) {
            m_form->onEvent(event);
        }
        m_form->onFrameEnd();
        m_form->render(m_window);
        m_window.display();
    }

    // Waves one after another, as the player keeps pressing the wave button.
    void keepWavesComing()
    {
        if (m_form->waveButton().isEnabled() && !m_form->game().isGameOver()) {
            m_form->onWaveButton(0);
        }
    }

    void busy()
    {
        {
            std::lock_guard<std::mutex> lock(m_form->gameMutex());
            zelmo::cmn::Map& map = *m_form->game().map();
            for (const auto& t : kTowers) {
                map.placeTower(t.x, t.y, m_form->game().createTower(t.kind));
            }
        }
        // Select the first tower with a click.
        m_pointer = sf::Vector2i(kTowers[0].x * 48 + 24, kTowers[0].y * 48 + 24);
        frame();
        m_left = true;
        frame();
        m_left = false;
        frame();
        m_form->onWaveButton(0);
        // Let the first enemies come into the towers' reach.
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
             std::chrono::steady_clock::now() < end;) {
            frame();
            keepWavesComing();
        }
    }

    GameForm& form() { return *m_form; }

private:
    vek::core::WeakSingleton<vek::cmn::LoggerSettings>::Ptr m_settings{vek::core::acquire};
    vek::core::WeakSingleton<vek::cmn::ResManager>::Ptr m_resources{vek::core::acquire};
    sf::RenderWindow m_window{sf::VideoMode(1280, 768, 32), "bench-gamescreen"};
    vek::gui::CEngineGUI m_gui{&m_window};
    sf::Vector2i m_origin;
    sf::Vector2i m_pointer{-100, -100};
    bool m_left = false;
    std::unique_ptr<GameForm> m_form;
};

std::unique_ptr<Scene> g_busy;

double percentile(const std::vector<double>& values, double p)
{
    std::vector<double> sorted(values);
    std::sort(sorted.begin(), sorted.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[i];
}

void BM_BusySceneFrame(benchmark::State& state)
{
    if (!g_busy) {
        g_busy = std::make_unique<Scene>();
        if (!g_busy->hasMap()) {
            state.SkipWithError("no map: run from the build directory, beside zelmo.dat");
            return;
        }
        g_busy->busy();
    }
    for (auto _ : state) {
        g_busy->frame();
    }
    g_busy->keepWavesComing();
    std::lock_guard<std::mutex> lock(g_busy->form().gameMutex());
    state.counters["enemies"] = static_cast<double>(g_busy->form().game().enemies().size());
}
BENCHMARK(BM_BusySceneFrame)
    ->Iterations(1)
    ->Repetitions(3000)
    ->ComputeStatistics("p99", [](const std::vector<double>& v) { return percentile(v, 0.99); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return percentile(v, 1.0); })
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// 10 s of frames; range(0) 1 latches the speed button.
void BM_TicksIn10Seconds(benchmark::State& state)
{
    g_busy.reset();
    Scene scene;
    if (!scene.hasMap()) {
        state.SkipWithError("no map: run from the build directory, beside zelmo.dat");
        return;
    }
    if (state.range(0) != 0) {
        scene.form().onSpeedButton(0);
    }
    scene.form().onWaveButton(0);
    for (auto _ : state) {
        const std::uint64_t ticks = scene.form().ticksRun();
        const std::uint64_t steps = scene.form().stepsRun();
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            scene.frame();
        }
        state.counters["ticks"] = static_cast<double>(scene.form().ticksRun() - ticks);
        state.counters["steps"] = static_cast<double>(scene.form().stepsRun() - steps);
    }
}
BENCHMARK(BM_TicksIn10Seconds)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    g_busy.reset();
    benchmark::Shutdown();
    return 0;
}
