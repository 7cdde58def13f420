// Archive figures: opening a package's directory, reading one member, committing a change.

#include "vek/common/archive.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vek::cmn::Archive;

// An archive in a fresh folder holding `members` members of `size` bytes each.
class Fixture
{
public:
    Fixture(int members, std::size_t size)
    {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string;
        // afterwards it holds the real folder's name.
        std::string pattern = (fs::temp_directory_path() / "zelmo-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_dir = pattern;
        m_path = (m_dir / "pack.dat").string();
        Archive archive;
        archive.create(m_path);
        for (int i = 0; i < members; ++i) {
            // Names run from member_0 to members - 1, and the benchmarks below ask for them by
            // name. The fill byte is the index cut to a char, so member 256 repeats member 0's
            // bytes.
            archive.addMember("zelmo/member_" + std::to_string(i) + ".png",
                              std::vector<char>(size, static_cast<char>(i)));
        }
        archive.commit();
    }
    ~Fixture() { fs::remove_all(m_dir); }
    const std::string& path() const { return m_path; }

private:
    fs::path m_dir;
    std::string m_path;
};

void openDirectory(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)), 16);
    for (auto _ : state) {
        // Constructed inside the loop so that no iteration opens an already open archive; its
        // construction and destruction are timed too.
        Archive archive;
        benchmark::DoNotOptimize(archive.open(fixture.path(), true));
    }
}
BENCHMARK(openDirectory)->Arg(10)->Arg(1000);

void getMember(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    Fixture fixture(50, size);
    Archive archive;
    archive.open(fixture.path(), true);
    std::vector<char> bytes;
    for (auto _ : state) {
        // The last member added, so the fixture must hold at least 50.
        benchmark::DoNotOptimize(archive.get("zelmo/member_49.png", bytes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(getMember)->Arg(4 << 10)->Arg(256 << 10);

// Rewrites an archive of 50 members of 64 KiB, replacing one.
void commitReplace(benchmark::State& state)
{
    Fixture fixture(50, 64 << 10);
    Archive archive;
    archive.open(fixture.path(), false);
    for (auto _ : state) {
        // Removing the name before adding it again keeps the count at 50, so iterations commit
        // equal amounts.
        archive.removeMember("zelmo/member_0.png");
        archive.addMember("zelmo/member_0.png", std::vector<char>(64 << 10, 'x'));
        benchmark::DoNotOptimize(archive.commit());
    }
    // Counts the whole archive, not just the replaced member: 50 * 65536 = 3276800 bytes per
    // commit.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 50 * (64 << 10)));
}
BENCHMARK(commitReplace)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
