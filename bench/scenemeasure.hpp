// How bench-gamescreen measures a scene: frame-time statistics, what its frames draw by kind,
// and the main thread's heap allocations per frame, with the frames that change no caption
// counted apart. Used by that one program only; it brings in the draw counter, which must be
// included in exactly one source of a program.
#pragma once

#include "common/allocationcounter.hpp"
#include "drawcounter.hpp"
#include "gamescene.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

namespace scenemeasure {

using benchscene::Scene;

inline double percentile(const std::vector<double>& values, double p)
{
    std::vector<double> sorted(values);
    std::sort(sorted.begin(), sorted.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[i];
}

// A frame-time benchmark: one frame per repetition, repeated `frames` times; its median, 99th
// percentile and slowest frame are reported.
inline benchmark::internal::Benchmark* frameTimes(benchmark::internal::Benchmark* b, int frames)
{
    return b->Iterations(1)
        ->Repetitions(frames)
        ->ComputeStatistics("p99", [](const std::vector<double>& v) { return percentile(v, 0.99); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return percentile(v, 1.0); })
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

// What the scene's frames draw, by kind, per frame over n frames.
inline void countDraws(benchmark::State& state, Scene& scene, int n)
{
    drawcount::g_counts = drawcount::Counts{};
    drawcount::g_enabled = true;
    for (int i = 0; i < n; ++i) {
        scene.frame();
    }
    drawcount::g_enabled = false;
    const drawcount::Counts& c = drawcount::g_counts;
    const auto per = [n](long count) {
        return static_cast<double>(count) / n;
    };
    state.counters["map"] = per(c.top[drawcount::kMap]);
    state.counters["map_quads"] = per(c.mapQuads);
    state.counters["sprites"] = per(c.top[drawcount::kSprite]);
    state.counters["texts"] = per(c.top[drawcount::kText]);
    state.counters["glyphs"] = per(c.glyphs);
    state.counters["shapes"] = per(c.top[drawcount::kShape]);
    state.counters["shape_primitives"] = per(c.primitives[drawcount::kShape]);
    state.counters["primitives"] = per(c.primitives[0] + c.primitives[1] + c.primitives[2] + c.primitives[3]);
    state.counters["shape_area"] = c.area[drawcount::kShape] / n;
    state.counters["sprite_area"] = c.area[drawcount::kSprite] / n;
}

// What the status row, the wave and upgrade buttons and the selected tower's text show. A frame
// that begins and ends showing what the frame before it showed changes no caption: a steady
// frame.
struct Shown
{
    std::uint64_t cash;
    std::int32_t lives;
    int wave;
    bool waveButton;
    bool upgradeButton;
    std::int64_t kills;
    int figures[6];

    bool operator==(const Shown& o) const
    {
        return cash == o.cash && lives == o.lives && wave == o.wave && waveButton == o.waveButton &&
               upgradeButton == o.upgradeButton && kills == o.kills &&
               std::equal(std::begin(figures), std::end(figures), std::begin(o.figures));
    }
};

inline Shown shown(Scene& scene)
{
    std::lock_guard<std::mutex> lock(scene.form().gameMutex());
    const zelmo::cmn::Game& game = scene.form().game();
    Shown s{game.cash(),
            game.lives(),
            game.waveNumber(),
            scene.form().waveButton().isEnabled(),
            scene.form().upgradeButton().isEnabled(),
            0,
            {}};
    if (const std::shared_ptr<zelmo::cmn::Tower>& t = scene.form().selectedTower()) {
        s.kills = t->kills();
        const int figures[6] = {t->reloadMs(),    t->range(),     t->damage(),
                                t->damageBonus(), t->nextRange(), t->nextDamage()};
        std::copy(std::begin(figures), std::end(figures), std::begin(s.figures));
    }
    return s;
}

// Heap allocations of the main thread over n frames, and those of the steady frames among them.
struct FrameAllocations
{
    long all = 0;
    long steadyFrames = 0;
    long steady = 0;
};

inline FrameAllocations countAllocations(Scene& scene, int n)
{
    FrameAllocations counted;
    // The frame before showed what it began and ended with only if the two were the same.
    Shown lastBefore = shown(scene);
    Shown lastAfter = lastBefore;
    for (int i = 0; i < n; ++i) {
        const Shown before = shown(scene);
        const long frameBefore = benchalloc::threadAllocations();
        scene.frame();
        const long frameAllocations = benchalloc::threadAllocations() - frameBefore;
        const Shown after = shown(scene);
        counted.all += frameAllocations;
        if (lastBefore == lastAfter && before == lastAfter && after == before) {
            ++counted.steadyFrames;
            counted.steady += frameAllocations;
        }
        lastBefore = before;
        lastAfter = after;
    }
    return counted;
}

// What a scene's frames draw, by kind, for the rendering floor, and the main thread's heap
// allocations per frame.
inline void sceneCounts(benchmark::State& state, Scene* scene)
{
    if (!scene) {
        return;
    }
    for (auto _ : state) {
        countDraws(state, *scene, 100);
        state.counters["allocs"] = static_cast<double>(countAllocations(*scene, 100).all) / 100;
    }
}

// One frame of the scene per iteration.
inline void sceneFrames(benchmark::State& state, Scene* scene)
{
    if (!scene) {
        return;
    }
    for (auto _ : state) {
        scene->frame();
    }
}

}  // namespace scenemeasure
