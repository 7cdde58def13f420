// The main thread's cost of one busy frame's sound events, as the game screen pays it after the
// frame's input: the events taken out of the game under the game lock, then every sound started
// with the lock released. The sounds are the shipped package's, decoded once; the audio device
// is the one ALSOFT_DRIVERS names (./bench.sh: the null backend, which mixes as a real one).
//   bench-soundevents   run in build/, beside zelmo.dat
#include "common/allocationcounter.hpp"
#include "vek/common/logger.hpp"
#include "vek/common/loggersettings.hpp"
#include "vek/common/messagecatalog.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/common/sfmusicbuffer.hpp"
#include "vek/core/weaksingleton.hpp"
#include "zelmo/game/gamesounds.hpp"
#include "zelmo/libzelmo-common/gameevents.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

// The shipped sounds on the audio device, with a clock the benchmark steps.
struct Sounds
{
    Sounds()
    {
        m_settings->setFileLogging(false);
        m_settings->setConsoleEcho(false);
        m_resources->registerExtension<vek::cmn::SfMusicBuffer>("OGG", {});
        m_resources->registerExtension<vek::cmn::MessageCatalog>("MO", {});
        m_resources->loadPackage("zelmo.dat");
        sounds.load();
    }

    vek::core::WeakSingleton<vek::cmn::LoggerSettings>::Ptr m_settings{vek::core::acquire};
    vek::core::WeakSingleton<vek::cmn::ResManager>::Ptr m_resources{vek::core::acquire};
    std::int64_t now = 0;
    GameSounds sounds{[this] {
        return now;
    }};
};

// What a frame of a busy wave takes out of the game: shots of all four kinds and kills.
constexpr zelmo::cmn::GameEvent kBusyFrame[] = {
    zelmo::cmn::GameEvent::LaserShot,  zelmo::cmn::GameEvent::ChainShot, zelmo::cmn::GameEvent::SlowShot,
    zelmo::cmn::GameEvent::SplashShot, zelmo::cmn::GameEvent::Kill,
};

// One busy frame: the events noted, taken out under the game lock and played after it.
// stepMicros: how far the clock moves from frame to frame; 50 ms lets every sound start again
// in every frame (the most the rate limit allows; the pool fills and shots give way), 0 holds
// every one back (the rate limit's path).
void frame(benchmark::State& state, std::int64_t stepMicros)
{
    Sounds s;
    if (!s.sounds.hasDevice()) {
        state.SkipWithError("no audio device");
        return;
    }
    // The game's events and its lock: what the screen takes the events from.
    std::mutex gameLock;
    zelmo::cmn::GameEvents noted;
    long started = 0;
    const long before = benchalloc::threadAllocations();
    for (auto _ : state) {
        for (zelmo::cmn::GameEvent event : kBusyFrame) {
            noted.add(event);
        }
        s.now += stepMicros;
        zelmo::cmn::GameEvents events;
        {
            std::lock_guard<std::mutex> lock(gameLock);
            events = noted;
            noted.clear();
        }
        started += s.sounds.play(events);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["started_per_frame"] = static_cast<double>(started) / frames;
    state.counters["allocations_per_frame"] =
        static_cast<double>(benchalloc::threadAllocations() - before) / frames;
}

void BM_BusyFrameSoundsStart(benchmark::State& state)
{
    frame(state, 50000);
}
BENCHMARK(BM_BusyFrameSoundsStart);

void BM_BusyFrameSoundsHeldBack(benchmark::State& state)
{
    frame(state, 0);
}
BENCHMARK(BM_BusyFrameSoundsHeldBack);

}  // namespace

BENCHMARK_MAIN();
