// The game screen at work on a real 1280 x 768 window with the built data package, its update
// thread running:
//   - the frame time (render and present) of an idle scene (the game shown, nothing on the map)
//     and of a busy scene (waves on the map, a dozen towers firing, a tower selected so that its
//     text is rebuilt every frame);
//   - what a busy frame draws, by kind, for the rendering floor (bench-sfmlfloor) to draw as
//     much, and the heap allocations the main thread makes per busy frame, with and without a
//     tower selected;
//   - the ticks and game steps the update thread makes in 10 s of wall time while the busy
//     scene draws, at normal and at triple speed;
//   - the footprint of a minute (or --footprint-seconds=S) of the busy scene: resident memory and
//     CPU time per thread, and of the idle start screen paced as in the game: CPU time;
//   - the busy scene paused (frame time, what it draws, and its CPU per frame against the same
//     scene running, in alternating blocks) and a lost game under its game-over veil.
//
// Run from the build directory under a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench/bench-gamescreen
// Each frame-time repetition is one frame; the median and p99 rows are the figures.
#include "gamescene.hpp"
#include "procstats.hpp"
#include "scenemeasure.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

using benchscene::Scene;
using procstats::statusKib;
using procstats::ThreadTimes;
using procstats::threadTimes;
using scenemeasure::countAllocations;
using scenemeasure::countDraws;
using scenemeasure::FrameAllocations;
using scenemeasure::frameTimes;
using scenemeasure::percentile;
using scenemeasure::sceneCounts;
using scenemeasure::sceneFrames;

// How long each footprint benchmark runs: a minute unless --footprint-seconds says otherwise
// (./bench.sh runs them in shorter slices that take turns with the floor's).
std::chrono::duration<double> g_footprintLength = std::chrono::seconds(60);
// Beyond an hour a slice is a mistake rather than a measurement.
constexpr double kMaxFootprintSeconds = 3600;

std::unique_ptr<Scene> g_busy;
std::unique_ptr<Scene> g_idle;

// What an idle frame draws, by kind, for the rendering floor.
void BM_IdleSceneCounts(benchmark::State& state)
{
    g_idle = std::make_unique<Scene>();
    if (!g_idle->hasMap()) {
        state.SkipWithError("no map: run from the build directory, beside zelmo.dat");
        return;
    }
    for (auto _ : state) {
        countDraws(state, *g_idle, 100);
    }
}
BENCHMARK(BM_IdleSceneCounts)->Iterations(1)->Unit(benchmark::kSecond);

// Frames of the game as it opens: no wave, no tower, the shop in the sidebar.
void BM_IdleSceneFrame(benchmark::State& state)
{
    std::unique_ptr<Scene>& idle = g_idle;
    if (!idle) {
        idle = std::make_unique<Scene>();
        if (!idle->hasMap()) {
            state.SkipWithError("no map: run from the build directory, beside zelmo.dat");
            return;
        }
        for (int i = 0; i < 100; ++i) {
            idle->frame();
        }
    }
    for (auto _ : state) {
        idle->frame();
    }
}
benchmark::internal::Benchmark* const kIdleSceneFrameRegistered =
    frameTimes(benchmark::RegisterBenchmark("BM_IdleSceneFrame", BM_IdleSceneFrame), 1000);

// The busy scene, made on first use and kept for the benchmarks after.
Scene* busyScene(benchmark::State& state)
{
    if (!g_busy) {
        g_idle.reset();
        g_busy = std::make_unique<Scene>();
        if (!g_busy->hasMap()) {
            state.SkipWithError("no map: run from the build directory, beside zelmo.dat");
            g_busy.reset();
            return nullptr;
        }
        g_busy->busy();
    }
    return g_busy.get();
}

void BM_BusySceneFrame(benchmark::State& state)
{
    if (!busyScene(state)) {
        return;
    }
    for (auto _ : state) {
        g_busy->frame();
    }
    g_busy->keepWavesComing();
    std::lock_guard<std::mutex> lock(g_busy->form().gameMutex());
    state.counters["enemies"] = static_cast<double>(g_busy->form().game().enemies().size());
}
benchmark::internal::Benchmark* const kBusySceneFrameRegistered =
    frameTimes(benchmark::RegisterBenchmark("BM_BusySceneFrame", BM_BusySceneFrame), 3000);

// What one busy frame draws, by kind (per frame, averaged over 200 frames), for the rendering
// floor; and the heap allocations the main thread makes per frame with the first tower selected
// and, after a right click, with none, where the frames that change no caption (steady frames)
// are counted apart.
void BM_BusySceneCounts(benchmark::State& state)
{
    Scene* scene = busyScene(state);
    if (!scene) {
        return;
    }
    constexpr int kFrames = 200;
    for (auto _ : state) {
        countDraws(state, *scene, kFrames);
        const FrameAllocations selected = countAllocations(*scene, kFrames);

        scene->deselect();
        for (int i = 0; i < 20; ++i) {
            scene->frame();
        }
        const FrameAllocations unselected = countAllocations(*scene, kFrames);
        scene->select();
        for (int i = 0; i < 20; ++i) {
            scene->frame();
        }
        state.counters["allocs_selected"] = static_cast<double>(selected.all) / kFrames;
        state.counters["steady_frames_selected"] = static_cast<double>(selected.steadyFrames);
        state.counters["allocs_steady_selected"] = static_cast<double>(selected.steady);
        state.counters["allocs_unselected"] = static_cast<double>(unselected.all) / kFrames;
        state.counters["steady_frames_unselected"] = static_cast<double>(unselected.steadyFrames);
        state.counters["allocs_steady_unselected"] = static_cast<double>(unselected.steady);
    }
    std::lock_guard<std::mutex> lock(scene->form().gameMutex());
    state.counters["enemies"] = static_cast<double>(scene->form().game().enemies().size());
}
BENCHMARK(BM_BusySceneCounts)->Iterations(1)->Unit(benchmark::kSecond);

// 10 s of busy frames; range(0) 1 latches the speed button for them.
void BM_TicksIn10Seconds(benchmark::State& state)
{
    Scene* scene = busyScene(state);
    if (!scene) {
        return;
    }
    const bool fast = state.range(0) != 0;
    if (fast) {
        scene->form().onSpeedButton(0);
    }
    for (auto _ : state) {
        const std::uint64_t ticks = scene->form().counters().ticks();
        const std::uint64_t steps = scene->form().counters().steps();
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            scene->frame();
            scene->keepWavesComing();
        }
        state.counters["ticks"] = static_cast<double>(scene->form().counters().ticks() - ticks);
        state.counters["steps"] = static_cast<double>(scene->form().counters().steps() - steps);
    }
    if (fast) {
        scene->form().onSpeedButton(0);
    }
}
BENCHMARK(BM_TicksIn10Seconds)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// The footprint's length of the busy scene: resident memory at the end and its peak, CPU time of the main
// thread, the update thread and all other threads (the logger and the software renderer's workers), and
// the frames drawn.
void BM_BusyFootprint(benchmark::State& state)
{
    Scene* scene = busyScene(state);
    if (!scene) {
        return;
    }
    for (auto _ : state) {
        const ThreadTimes before = threadTimes();
        const auto start = std::chrono::steady_clock::now();
        long frames = 0;
        while (std::chrono::steady_clock::now() - start < g_footprintLength) {
            scene->frame();
            scene->keepWavesComing();
            ++frames;
        }
        const ThreadTimes after = threadTimes();
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["main_cpu_s"] = after.main - before.main;
        state.counters["update_cpu_s"] = after.update - before.update;
        state.counters["other_cpu_s"] = after.other - before.other;
        state.counters["seconds"] = g_footprintLength.count();
        state.counters["rss_kib"] = static_cast<double>(statusKib("VmRSS"));
        state.counters["hwm_kib"] = static_cast<double>(statusKib("VmHWM"));
    }
}
BENCHMARK(BM_BusyFootprint)->Iterations(1)->Unit(benchmark::kSecond);

// Busy frames of the 1024 x 1024 map and of the shipped one, one after the other, each timed:
// the median and 99th percentile of each.
void BM_LargeMapBusyFrames(benchmark::State& state)
{
    Scene* shipped = busyScene(state);
    if (!shipped) {
        return;
    }
    Scene large(benchscene::SceneOptions{false, true});
    {
        std::lock_guard<std::mutex> lock(large.form().gameMutex());
        const auto& map = large.form().game().map();
        if (!map || map->width() != zelmo::cmn::Map::kMaxSide || map->height() != zelmo::cmn::Map::kMaxSide) {
            state.SkipWithError("the large map did not load");
            return;
        }
    }
    large.busy();
    constexpr int kFrames = 1500;
    std::vector<double> largeTimes, shippedTimes;
    const auto timed = [](Scene& scene, std::vector<double>& times) {
        const auto begin = std::chrono::steady_clock::now();
        scene.frame();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        scene.keepWavesComing();
    };
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            timed(large, largeTimes);
            timed(*shipped, shippedTimes);
        }
    }
    state.counters["large_median_ms"] = percentile(largeTimes, 0.5);
    state.counters["large_p99_ms"] = percentile(largeTimes, 0.99);
    state.counters["shipped_median_ms"] = percentile(shippedTimes, 0.5);
    state.counters["shipped_p99_ms"] = percentile(shippedTimes, 0.99);
}
BENCHMARK(BM_LargeMapBusyFrames)->Iterations(1)->Unit(benchmark::kSecond);

// The busy scene paused, so that the pause veil lies over the frozen map.
Scene* pausedScene(benchmark::State& state)
{
    Scene* scene = busyScene(state);
    if (scene && !scene->form().pause().isPaused()) {
        scene->form().pause().button()->click();
        for (int i = 0; i < 20; ++i) {
            scene->frame();
        }
    }
    return scene;
}

void BM_PausedSceneCounts(benchmark::State& state)
{
    sceneCounts(state, pausedScene(state));
}
BENCHMARK(BM_PausedSceneCounts)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PausedSceneFrame(benchmark::State& state)
{
    sceneFrames(state, pausedScene(state));
}
benchmark::internal::Benchmark* const kPausedSceneFrameRegistered =
    frameTimes(benchmark::RegisterBenchmark("BM_PausedSceneFrame", BM_PausedSceneFrame), 3000);

// The busy scene as the game runs it, frames paced to the display, running and paused in turns
// of 5 s (alternating, so that the machine's load falls on both alike) for 30 s each: CPU time
// of the whole process (every thread) per second in each state, and the frames shown.
void BM_PausedAgainstRunningPaced(benchmark::State& state)
{
    g_busy.reset();
    Scene scene(benchscene::SceneOptions{true, false});
    if (!scene.hasMap()) {
        state.SkipWithError("no map: run from the build directory, beside zelmo.dat");
        return;
    }
    scene.busy();
    constexpr int kTurns = 6;
    constexpr auto kTurn = std::chrono::seconds(5);
    const auto processCpu = [] {
        const ThreadTimes t = threadTimes();
        return t.main + t.update + t.other;
    };
    double cpu[2] = {0, 0};
    long frames[2] = {0, 0};
    for (auto _ : state) {
        for (int turn = 0; turn < 2 * kTurns; ++turn) {
            const int paused = turn % 2;
            if (scene.form().pause().isPaused() != (paused == 1)) {
                scene.form().pause().button()->click();
            }
            const double before = processCpu();
            const auto start = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - start < kTurn) {
                scene.frame();
                scene.keepWavesComing();
                ++frames[paused];
            }
            cpu[paused] += processCpu() - before;
        }
    }
    const double seconds = std::chrono::duration<double>(kTurn).count() * kTurns;
    state.counters["running_cpu_per_s"] = cpu[0] / seconds;
    state.counters["paused_cpu_per_s"] = cpu[1] / seconds;
    state.counters["running_fps"] = static_cast<double>(frames[0]) / seconds;
    state.counters["paused_fps"] = static_cast<double>(frames[1]) / seconds;
}
BENCHMARK(BM_PausedAgainstRunningPaced)->Iterations(1)->Unit(benchmark::kSecond);

// The game lost: the shipped map without towers, waves started at triple speed until the last
// life is gone, then the game-over veil over the map. Made on first use.
std::unique_ptr<Scene> g_over;

Scene* gameOverScene(benchmark::State& state)
{
    if (g_over) {
        return g_over.get();
    }
    g_busy.reset();
    g_over = std::make_unique<Scene>();
    if (!g_over->hasMap()) {
        state.SkipWithError("no map: run from the build directory, beside zelmo.dat");
        g_over.reset();
        return nullptr;
    }
    g_over->form().onSpeedButton(0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    bool over = false;
    while (!over && std::chrono::steady_clock::now() < end) {
        g_over->frame();
        g_over->keepWavesComing();
        std::lock_guard<std::mutex> lock(g_over->form().gameMutex());
        over = g_over->form().game().isGameOver();
    }
    if (!over) {
        state.SkipWithError("the game did not end within 3 minutes");
        g_over.reset();
        return nullptr;
    }
    for (int i = 0; i < 20; ++i) {
        g_over->frame();
    }
    return g_over.get();
}

void BM_GameOverSceneCounts(benchmark::State& state)
{
    sceneCounts(state, gameOverScene(state));
}
BENCHMARK(BM_GameOverSceneCounts)->Iterations(1)->Unit(benchmark::kSecond);

void BM_GameOverSceneFrame(benchmark::State& state)
{
    sceneFrames(state, gameOverScene(state));
}
benchmark::internal::Benchmark* const kGameOverSceneFrameRegistered =
    frameTimes(benchmark::RegisterBenchmark("BM_GameOverSceneFrame", BM_GameOverSceneFrame), 1000);

// The footprint's length of the start screen as the game runs it, frames paced to the display: the CPU time
// of the whole process (every thread) and the rate the frames were paced to, for the floor to pace its own
// frames the same way.
void BM_IdlePacedFootprint(benchmark::State& state)
{
    g_busy.reset();
    g_over.reset();
    g_idle.reset();
    Scene scene(benchscene::SceneOptions{true, false});
    if (!scene.hasMap()) {
        state.SkipWithError("no map: run from the build directory, beside zelmo.dat");
        return;
    }
    for (auto _ : state) {
        const ThreadTimes before = threadTimes();
        const auto start = std::chrono::steady_clock::now();
        long frames = 0;
        while (std::chrono::steady_clock::now() - start < g_footprintLength) {
            scene.frame();
            ++frames;
        }
        const ThreadTimes after = threadTimes();
        state.counters["process_cpu_s"] =
            (after.main + after.update + after.other) - (before.main + before.update + before.other);
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["seconds"] = g_footprintLength.count();
    }
    state.counters["frame_rate"] = scene.form().pacing().rate();
}
BENCHMARK(BM_IdlePacedFootprint)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // --footprint-seconds=S sets how long each footprint benchmark runs.
    const std::string_view option = "--footprint-seconds=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.substr(0, option.size()) != option) {
            argv[kept++] = argv[i];
            continue;
        }
        const std::string value(argument.substr(option.size()));
        char* end = nullptr;
        const double seconds = std::strtod(value.c_str(), &end);
        if (value.empty() || *end != '\0' || !(seconds > 0 && seconds <= kMaxFootprintSeconds)) {
            std::fprintf(stderr,
                         "bench-gamescreen: --footprint-seconds takes a number of seconds above 0 and up to "
                         "%g, not \"%s\"\n",
                         kMaxFootprintSeconds, value.c_str());
            return 1;
        }
        g_footprintLength = std::chrono::duration<double>(seconds);
    }
    argc = kept;
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    g_busy.reset();
    g_over.reset();
    benchmark::Shutdown();
    return 0;
}
