// The route search on 100 x 100 grids: an open field crossed corner to corner, and a maze whose
// one path winds through every corridor. The "expansions" counter is the number of tiles the
// search expanded; time divided by it is the cost per expanded node.
#include "zelmo/libzelmo-common/routesearch.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using zelmo::cmn::Map;
using zelmo::cmn::RouteSearch;

constexpr int kSide = 100;

std::unique_ptr<Map> mapFromRows(const std::vector<std::string>& rows)
{
    std::string text = "<VEK24HZELMOMap width=\"" + std::to_string(rows[0].size()) + "\" height=\"" +
                       std::to_string(rows.size()) + "\"><types>\n" +
                       R"(<def id="#"/><def id="." passable="1"/>
<def id="S" passable="1" start="1"/><def id="E" passable="1" end="1"/></types><map>
)";
    for (const std::string& row : rows) {
        text += row;
        text += '\n';
    }
    text += "</map></VEK24HZELMOMap>\n";
    auto map = std::make_unique<Map>();
    if (!map->loadFromMemory(text.data(), text.size())) {
        std::fprintf(stderr, "benchmark map did not load\n");
        return nullptr;
    }
    return map;
}

// Walkable everywhere; start in the top-left corner, end in the bottom-right one.
std::vector<std::string> openField()
{
    std::vector<std::string> rows(kSide, std::string(kSide, '.'));
    rows[0][0] = 'S';
    rows[kSide - 1][kSide - 1] = 'E';
    return rows;
}

// A perfect maze carved by a depth-first walk over 49 x 49 rooms with a fixed seed: one path
// from the start room to the end room, dead ends everywhere else.
std::vector<std::string> maze()
{
    std::vector<std::string> rows(kSide, std::string(kSide, '#'));
    const int rooms = (kSide - 1) / 2;
    std::vector<bool> seen(static_cast<std::size_t>(rooms * rooms), false);
    std::mt19937 random(2024);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0] = true;
    rows[1][1] = '.';
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        int open[4];
        int count = 0;
        for (int i = 0; i < 4; ++i) {
            const int nx = x + steps[i][0];
            const int ny = y + steps[i][1];
            if (nx >= 0 && ny >= 0 && nx < rooms && ny < rooms &&
                !seen[static_cast<std::size_t>(ny * rooms + nx)]) {
                open[count++] = i;
            }
        }
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const int i = open[random() % static_cast<unsigned>(count)];
        const int nx = x + steps[i][0];
        const int ny = y + steps[i][1];
        seen[static_cast<std::size_t>(ny * rooms + nx)] = true;
        rows[static_cast<std::size_t>(2 * y + 1 + steps[i][1])]
            [static_cast<std::size_t>(2 * x + 1 + steps[i][0])] = '.';
        rows[static_cast<std::size_t>(2 * ny + 1)][static_cast<std::size_t>(2 * nx + 1)] = '.';
        stack.emplace_back(nx, ny);
    }
    rows[1][1] = 'S';
    rows[static_cast<std::size_t>(2 * rooms - 1)][static_cast<std::size_t>(2 * rooms - 1)] = 'E';
    return rows;
}

void runSearch(benchmark::State& state, const std::vector<std::string>& rows)
{
    const auto map = mapFromRows(rows);
    if (!map) {
        state.SkipWithError("could not build the map");
        return;
    }
    std::size_t expansions = 0;
    for (auto _ : state) {
        RouteSearch search(*map);
        benchmark::DoNotOptimize(search.run());
        expansions = search.expansions();
    }
    state.counters["expansions"] = static_cast<double>(expansions);
    state.counters["per_expansion"] =
        benchmark::Counter(static_cast<double>(expansions),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RouteOpenField(benchmark::State& state)
{
    runSearch(state, openField());
}
BENCHMARK(BM_RouteOpenField)->Unit(benchmark::kMicrosecond);

void BM_RouteMaze(benchmark::State& state)
{
    runSearch(state, maze());
}
BENCHMARK(BM_RouteMaze)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
