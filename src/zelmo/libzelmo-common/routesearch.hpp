#pragma once

#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelmo::cmn {

class Map;

// A* over the 4-connected walkable tiles of a map, from every start tile to the nearest end
// tile it can reach. Each route found writes, into every tile it passes except its end, the
// step towards the next tile; later start tiles overwrite earlier routes where they share tiles.
class RouteSearch
{
public:
    // Tile expansions allowed over all start tiles together: four per tile of the grid, and never
    // fewer than kMinBudget. Real maps need a small fraction; a file with a huge grid full of
    // start tiles would otherwise keep the loader busy for hours.
    static constexpr std::size_t kMinBudget = std::size_t(1) << 20;
    static constexpr std::size_t kBudgetPerTile = 4;

    explicit RouteSearch(Map& map);

    // Clears every direction, then writes the routes. False when the expansion budget ran out
    // (the directions are then incomplete).
    bool run();

    std::size_t expansions() const { return m_expansions; }
    std::size_t budget() const { return m_budget; }

private:
    static constexpr std::uint32_t kUnreached = 0xFFFFFFFFu;

    struct Node
    {
        std::uint32_t g = kUnreached;
        std::int32_t parent = -1;  // index of the tile the best path comes from
        std::uint32_t stamp = 0;   // the search that last touched the node; older means untouched
        bool open = false;
        bool closed = false;
    };

    struct OpenEntry
    {
        std::uint32_t f;
        std::uint32_t h;
        std::uint32_t order;
        std::uint32_t g;
        std::int32_t index;
    };

    static bool later(const OpenEntry& a, const OpenEntry& b);
    void computeEstimates();
    Node& node(std::int32_t index);
    bool searchFrom(sf::Vector2u start);
    void push(std::int32_t index, std::uint32_t g);
    void writeRoute(std::int32_t end);

    Map& m_map;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::vector<Node> m_nodes;       // column-major, index x * height + y
    std::vector<std::uint32_t> m_h;  // distance estimate to the nearest end tile
    std::vector<bool> m_isEnd;
    std::vector<bool> m_passable;
    std::vector<OpenEntry> m_open;  // binary heap; entries whose g is outdated are skipped
    std::uint32_t m_stamp = 0;
    std::uint32_t m_order = 0;
    std::size_t m_expansions = 0;
    std::size_t m_budget = kMinBudget;
};

}  // namespace zelmo::cmn
