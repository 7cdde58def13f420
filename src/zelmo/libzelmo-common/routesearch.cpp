/*
 * Sets walking directions on the map by running one A* search for each start tile. run() clears
 * the old directions, copies which tiles are passable and which are ends into flat arrays, and has
 * the estimates worked out before the first search, since push() reads them. Each search then
 * works through a heap of open tiles until an end is popped, and the parent links are walked back
 * to write the directions. The searches share one node array, told apart by a stamp, and one
 * expansion count checked against the budget.
 */
#include "zelmo/libzelmo-common/routesearch.hpp"

#include "zelmo/libzelmo-common/map.hpp"

#include <algorithm>

namespace zelmo::cmn {

// Heap order: lowest f first; among equal f the tile nearer the end (lower h), then the older entry.
bool RouteSearch::later(const OpenEntry& a, const OpenEntry& b)
{
    if (a.f != b.f) {
        return a.f > b.f;
    }
    if (a.h != b.h) {
        return a.h > b.h;
    }
    return a.order > b.order;
}

RouteSearch::RouteSearch(Map& map) : m_map(map) {}

// Resets a node the first time a search touches it, so a new search only has to raise m_stamp
// instead of clearing the array. References stay good during a search because only run() resizes
// the array.
RouteSearch::Node& RouteSearch::node(std::int32_t index)
{
    Node& n = m_nodes[static_cast<std::size_t>(index)];
    if (n.stamp != m_stamp) {
        n = Node{};
        n.stamp = m_stamp;
    }
    return n;
}

// One step changes x + y by exactly 1, so the estimate never exceeds the steps really left, and a
// tile's g is final once it is closed.
void RouteSearch::computeEstimates()
{
    // The estimate is |(x + y) - (ex + ey)| to the nearest end; it depends only on x + y,
    // so it is worked out once per coordinate sum.
    const std::size_t sums = static_cast<std::size_t>(m_width) + static_cast<std::size_t>(m_height) - 1;
    std::vector<bool> endSum(sums, false);
    for (const sf::Vector2u& e : m_map.ends()) {
        endSum[e.x + e.y] = true;
    }
    // Two sweeps: distance to the nearest end sum below, then above. Sums never exceed 2 * kMaxSide,
    // so the sentinel cannot overflow.
    const std::uint32_t none = static_cast<std::uint32_t>(sums) * 2;
    std::vector<std::uint32_t> bySum(sums, none);
    std::uint32_t sinceEnd = none;
    // On a 5 by 4 grid with its only end at (3, 1) there are 8 sums, and the two sweeps leave 4,
    // 3, 2, 1, 0, 1, 2, 3.
    for (std::size_t s = 0; s < sums; ++s) {
        sinceEnd = endSum[s] ? 0 : sinceEnd + 1;
        bySum[s] = sinceEnd;
    }
    sinceEnd = none;
    for (std::size_t s = sums; s-- > 0;) {
        sinceEnd = endSum[s] ? 0 : sinceEnd + 1;
        bySum[s] = std::min(bySum[s], sinceEnd);
    }
    for (std::int32_t x = 0; x < m_width; ++x) {
        for (std::int32_t y = 0; y < m_height; ++y) {
            m_h[static_cast<std::size_t>(x * m_height + y)] = bySum[static_cast<std::size_t>(x + y)];
        }
    }
}

bool RouteSearch::run()
{
    m_width = m_map.width();
    m_height = m_map.height();
    const std::size_t count = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    for (std::int32_t x = 0; x < m_width; ++x) {
        for (std::int32_t y = 0; y < m_height; ++y) {
            if (TileExtension* tile = m_map.extension(x, y)) {
                tile->setDirection(0, 0);
            }
        }
    }
    m_budget = std::max(kMinBudget, kBudgetPerTile * count);
    if (count == 0 || m_map.ends().empty()) {
        return true;
    }

    m_nodes.assign(count, Node{});
    m_h.assign(count, 0);
    m_isEnd.assign(count, false);
    m_passable.assign(count, false);
    for (std::int32_t x = 0; x < m_width; ++x) {
        for (std::int32_t y = 0; y < m_height; ++y) {
            const TileExtension* tile = m_map.extension(x, y);
            m_passable[static_cast<std::size_t>(x * m_height + y)] = tile && tile->isPassable();
        }
    }
    for (const sf::Vector2u& e : m_map.ends()) {
        m_isEnd[e.x * static_cast<std::size_t>(m_height) + e.y] = true;
    }
    computeEstimates();

    for (const sf::Vector2u& start : m_map.starts()) {
        if (!searchFrom(start)) {
            return false;
        }
    }
    return true;
}

void RouteSearch::push(std::int32_t index, std::uint32_t g)
{
    const std::uint32_t h = m_h[static_cast<std::size_t>(index)];
    m_open.push_back(OpenEntry{g + h, h, m_order++, g, index});
    std::push_heap(m_open.begin(), m_open.end(), &RouteSearch::later);
}

bool RouteSearch::searchFrom(sf::Vector2u start)
{
    ++m_stamp;
    m_order = 0;
    m_open.clear();
    const auto startIndex =
        static_cast<std::int32_t>(start.x * static_cast<std::uint32_t>(m_height) + start.y);
    Node& first = node(startIndex);
    first.g = 0;
    first.open = true;
    push(startIndex, 0);

    while (!m_open.empty()) {
        std::pop_heap(m_open.begin(), m_open.end(), &RouteSearch::later);
        const OpenEntry entry = m_open.back();
        m_open.pop_back();
        Node& current = node(entry.index);
        if (current.closed || entry.g != current.g) {
            continue;  // superseded by an entry with a better g
        }
        if (++m_expansions > m_budget) {
            return false;
        }
        current.open = false;
        current.closed = true;
        // Tested when the tile leaves the heap, not when it goes in, so a shorter way found in
        // between still counts.
        if (m_isEnd[static_cast<std::size_t>(entry.index)]) {
            writeRoute(entry.index);
            return true;
        }

        const std::int32_t x = entry.index / m_height;
        const std::int32_t y = entry.index % m_height;
        const std::int32_t neighbours[4][2] = {{x - 1, y}, {x, y - 1}, {x + 1, y}, {x, y + 1}};
        for (const auto& n : neighbours) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= m_width || n[1] >= m_height) {
                continue;
            }
            const std::int32_t index = n[0] * m_height + n[1];
            if (!m_passable[static_cast<std::size_t>(index)]) {
                continue;
            }
            Node& next = node(index);
            if (next.closed) {
                continue;
            }
            const std::uint32_t d = current.g + 1;
            // An equal distance keeps the parent found first. A shorter one pushes a second entry
            // and leaves the old one in the heap to be skipped when popped.
            if (!next.open || d < next.g) {
                next.parent = entry.index;
                next.g = d;
                next.open = true;
                push(index, d);
            }
        }
    }
    // A start with no way to an end is not a failure: no directions are written for it, and run()
    // goes on to the next.
    return true;
}

void RouteSearch::writeRoute(std::int32_t end)
{
    std::int32_t next = end;
    std::int32_t tile = node(end).parent;
    // Stops after the start, whose parent is -1. With a height of 10, tile 23 is (2, 3); if next
    // is 33, at (3, 3), the step written is (1, 0).
    while (tile >= 0) {
        const std::int32_t dx = next / m_height - tile / m_height;
        const std::int32_t dy = next % m_height - tile % m_height;
        m_map.extension(tile / m_height, tile % m_height)->setDirection(dx, dy);
        next = tile;
        tile = node(tile).parent;
    }
}

}  // namespace zelmo::cmn
