// Loading the shipped data package into the resource manager, as the game does at start-up,
// beside its references measured in the same run: reading the same bytes from disk, with and
// without their CRC-32, and decoding the members (pictures, font, map) from bytes in memory. CPU
// time of the whole process: the software renderer's threads take part in texture uploads.
// Run from the build directory under a display (textures need an OpenGL context):
//   xvfb-run -a bench/bench-shippedpackage
#include "vek/common/archive.hpp"
#include "vek/common/crc32.hpp"
#include "vek/common/logger.hpp"
#include "vek/common/loggersettings.hpp"
#include "vek/common/messagecatalog.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/common/sfmusicbuffer.hpp"
#include "vek/core/weaksingleton.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <benchmark/benchmark.h>

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vek::cmn::Archive;
using vek::cmn::ResManager;

const char* const kShipped = "zelmo.dat";
// Larger than anything one load allocates at once (the shipped package is under 1 MiB, its
// largest picture a few MiB decoded); the most glibc takes for either threshold is 32 MiB.
constexpr int kKeepFreedBytes = 32 * 1024 * 1024;

// Lines go nowhere; the logger is kept up for the whole run, as the game keeps it, so that no
// load pays for starting its thread.
struct QuietLog
{
    QuietLog()
    {
        settings->setFileLogging(false);
        settings->setConsoleEcho(false);
    }
    vek::core::WeakSingleton<vek::cmn::LoggerSettings>::Ptr settings{vek::core::acquire};
    vek::core::WeakSingleton<vek::cmn::Logger>::Ptr logger{vek::core::acquire};
};

const QuietLog& quietLog()
{
    static QuietLog log;
    return log;
}

std::vector<char> readFile(const std::string& path)
{
    std::vector<char> bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fseek(file, 0, SEEK_END);
        bytes.resize(static_cast<std::size_t>(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            bytes.clear();
        }
        std::fclose(file);
    }
    return bytes;
}

// SFML keeps its shared OpenGL context (and the driver it loads) only while some texture or font
// exists. The game creates it once, at its first picture, and keeps it to the end; a benchmark
// whose iterations free every resource would create it, and load the driver, in each of them.
// This texture keeps it for the whole run, as the map's tileset does in the decoding reference.
const sf::Texture& keepGlContext()
{
    static const sf::Texture texture;
    return texture;
}

// What the game does at start-up: a resource manager with its three loaders loads the package.
// The shared context's creation, paid once per process, is part of the start-up figure.
void BM_PackageLoad(benchmark::State& state)
{
    quietLog();
    keepGlContext();
    const std::string path = kShipped;
    std::size_t cached = 0;
    for (auto _ : state) {
        vek::core::WeakSingleton<ResManager>::Ptr resources(vek::core::acquire);
        resources->registerExtension<sf::Font>("TTF", {});
        resources->registerExtension<sf::Texture>("PNG", vek::cmn::TextureOptions{false, false, false});
        resources->registerExtension<zelmo::cmn::Map>("XML", {});
        resources->registerExtension<vek::cmn::SfMusicBuffer>("OGG", {});
        resources->registerExtension<vek::cmn::MessageCatalog>("MO", {});
        resources->loadPackage(path);
        cached = resources->get<sf::Font>("Font-Face-B.ttf") ? 1 : 0;
    }
    if (cached == 0) {
        state.SkipWithError("the font did not load: run from the build directory");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_PackageLoad)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The floor: the same bytes read from disk into memory, nothing computed.
void BM_PlainRead(benchmark::State& state)
{
    const std::string path = kShipped;
    for (auto _ : state) {
        std::vector<char> bytes = readFile(path);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The work a load cannot skip besides decoding: the same bytes read and their CRC-32 computed.
void BM_PlainReadWithCrc(benchmark::State& state)
{
    const std::string path = kShipped;
    for (auto _ : state) {
        std::vector<char> bytes = readFile(path);
        benchmark::DoNotOptimize(vek::cmn::crc32(bytes.data(), bytes.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_PlainReadWithCrc)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Decoding every member from bytes already in memory, as its loader would.
void BM_DecodeMembers(benchmark::State& state)
{
    quietLog();
    const std::string path = kShipped;
    std::vector<std::pair<std::string, std::vector<char>>> members;
    {
        Archive archive;
        archive.open(path, true);
        for (const vek::cmn::ArchiveEntry& entry : archive.entries()) {
            std::vector<char> bytes;
            archive.get(entry.name, bytes);
            members.emplace_back(entry.name, std::move(bytes));
        }
    }
    // The map asks the resource manager for its tileset: keep one with the tileset cached, as
    // during the package load.
    vek::core::WeakSingleton<ResManager>::Ptr resources(vek::core::acquire);
    resources->registerExtension<sf::Texture>("PNG", vek::cmn::TextureOptions{false, false, false});
    for (const auto& [name, bytes] : members) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
            resources->loadFromMemory<sf::Texture>(name, bytes,
                                                   vek::cmn::TextureOptions{false, false, false});
        }
    }
    for (auto _ : state) {
        std::list<sf::Texture> textures;
        std::list<sf::Font> fonts;
        for (const auto& [name, bytes] : members) {
            const std::string ext = name.substr(name.size() > 4 ? name.size() - 4 : 0);
            if (ext == ".png") {
                textures.emplace_back().loadFromMemory(bytes.data(), bytes.size());
            } else if (ext == ".ttf") {
                // A font reads its bytes for as long as it lives; these outlive it.
                fonts.emplace_back().loadFromMemory(bytes.data(), bytes.size());
            } else if (ext == ".xml" && name != "meta.xml") {
                zelmo::cmn::Map map;
                benchmark::DoNotOptimize(map.loadFromMemory(bytes.data(), bytes.size()));
            }
        }
    }
}
BENCHMARK(BM_DecodeMembers)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv)
{
    // A load frees every resource at the end of its iteration. Left to itself, glibc hands the
    // freed pages back to the kernel (a trimmed heap top, unmapped large blocks) or keeps them,
    // depending on where the blocks happened to land, and the next iteration's page faults moved
    // the load's figure between 5 and 15 ms from one run to the next. The game loads its package
    // once into a fresh process and frees nothing between loads; here every freed page is kept
    // for the next iteration, for the load and its references alike.
    mallopt(M_TRIM_THRESHOLD, kKeepFreedBytes);
    mallopt(M_MMAP_THRESHOLD, kKeepFreedBytes);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
