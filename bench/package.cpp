// Loading a package of 50 members (20 MiB in all) into the resource manager, against reading the
// same bytes from disk in one go, with and without their CRC-32. The file is warm in the page
// cache after the first iteration, so all three compare in-memory work.

#include "vek/common/archive.hpp"
#include "vek/common/crc32.hpp"
#include "vek/common/logger.hpp"
#include "vek/common/loggersettings.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/common/textutils.hpp"
#include "vek/core/weaksingleton.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kMembers = 50;
constexpr std::size_t kPackageBytes = 20u << 20;
constexpr std::size_t kMemberBytes = kPackageBytes / kMembers;

// A resource that only notes its size, so the figure is the package's own cost.
struct Blob
{
    std::size_t size = 0;
    bool loadFromFile(const std::string&) { return false; }
    bool loadFromMemory(const void*, std::size_t bytes)
    {
        size = bytes;
        return true;
    }
};

class Fixture
{
public:
    Fixture()
    {
        std::string pattern = (fs::temp_directory_path() / "zelmo-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_dir = pattern;
        m_path = (m_dir / "pack.dat").string();
        vek::cmn::Archive archive;
        archive.create(m_path);
        for (int i = 0; i < kMembers; ++i) {
            std::vector<char> bytes(kMemberBytes);
            for (std::size_t b = 0; b < bytes.size(); ++b) {
                bytes[b] = static_cast<char>((b * 31 + static_cast<std::size_t>(i)) & 0xFF);
            }
            archive.addMember("zelmo/member_" + std::to_string(i) + ".blob", std::move(bytes));
        }
        if (!archive.commit()) {
            std::abort();
        }
        // Lines of the manager go nowhere: the figure is about loading.
        m_settings->setFileLogging(false);
        m_settings->setConsoleEcho(false);
    }
    ~Fixture() { fs::remove_all(m_dir); }
    const std::string& path() const { return m_path; }

private:
    fs::path m_dir;
    std::string m_path;
    vek::core::WeakSingleton<vek::cmn::LoggerSettings>::Ptr m_settings{vek::core::acquire};
    vek::core::WeakSingleton<vek::cmn::Logger>::Ptr m_logger{vek::core::acquire};
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void loadPackage(benchmark::State& state)
{
    const std::string& path = fixture().path();
    for (auto _ : state) {
        // A fresh manager each time: a second load into the same one would find every name taken.
        vek::core::WeakSingleton<vek::cmn::ResManager>::Ptr res(vek::core::acquire);
        res->registerExtension<Blob>("BLOB", {});
        res->loadPackage(path);
        benchmark::DoNotOptimize(res->get<Blob>("member_49.blob")->size);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kPackageBytes);
}
BENCHMARK(loadPackage)->Unit(benchmark::kMillisecond);

std::vector<char> readWhole(const std::string& path)
{
    std::vector<char> bytes(static_cast<std::size_t>(fs::file_size(path)));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        std::abort();
    }
    std::fclose(file);
    return bytes;
}

void plainRead(benchmark::State& state)
{
    const std::string& path = fixture().path();
    for (auto _ : state) {
        std::vector<char> bytes = readWhole(path);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kPackageBytes);
}
BENCHMARK(plainRead)->Unit(benchmark::kMillisecond);

void plainReadWithCrc(benchmark::State& state)
{
    const std::string& path = fixture().path();
    for (auto _ : state) {
        std::vector<char> bytes = readWhole(path);
        benchmark::DoNotOptimize(vek::cmn::crc32(bytes.data(), bytes.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kPackageBytes);
}
BENCHMARK(plainReadWithCrc)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
