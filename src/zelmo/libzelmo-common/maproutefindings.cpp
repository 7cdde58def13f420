/*
 * Turns the start tiles, end tiles and walks of a loaded map into messages for its author. Missing
 * or surplus tiles are reported first; if either kind is absent, nothing is walked. Otherwise each
 * start is walked to its last tile, which sorts the starts into those that arrive and those that
 * do not, and the ends into reached and unreached. Long lists of one kind are cut short by a
 * shared helper.
 */
#include "zelmo/libzelmo-common/maproutefindings.hpp"

#include <cstdint>

namespace zelmo::cmn {

namespace {

std::string tile(sf::Vector2u t)
{
    return "(" + std::to_string(t.x) + ", " + std::to_string(t.y) + ")";
}

// One finding per tile, finding(tile); past a few, one line for the rest at the next tile.
template <typename Finding>
void addEach(std::vector<MapRouteFinding>& findings, const std::vector<sf::Vector2u>& tiles, Finding finding,
             const char* rest)
{
    // The bound is one past the limit on purpose, to leave a turn for the summary. With 13 tiles,
    // indexes 0 to 9 give a finding each and index 10 says "from here on 3 more".
    for (std::size_t i = 0; i < tiles.size() && i <= kMostFindingsOfAKind; ++i) {
        if (i < kMostFindingsOfAKind) {
            findings.push_back({tiles[i], finding(tiles[i])});
        } else {
            findings.push_back(
                {tiles[i],
                 "from here on " + std::to_string(tiles.size() - kMostFindingsOfAKind) + " more " + rest});
        }
    }
}

}  // namespace

std::vector<MapRouteFinding> findRouteFindings(const Map& map)
{
    std::vector<MapRouteFinding> findings;
    if (map.starts().empty()) {
        findings.push_back(
            {std::nullopt, "the map has no start tile (a def with start=\"1\" used in the map text)"});
    }
    if (map.ends().empty()) {
        findings.push_back(
            {std::nullopt, "the map has no end tile (a def with end=\"1\" used in the map text)"});
    }
    // Placed at the second start tile, the first one that is not used.
    if (map.starts().size() > 1) {
        const std::size_t others = map.starts().size() - 1;
        findings.push_back(
            {map.starts()[1], "the map has " + std::to_string(map.starts().size()) +
                                  " start tiles; enemies enter only at the first, " + tile(map.starts()[0]) +
                                  "; " +
                                  (others == 1 ? std::string("the other one is")
                                               : "the other " + std::to_string(others) + " are") +
                                  " never used"});
    }
    // Without starts or without ends every remaining tile would be reported as unconnected, which
    // the findings above already explain.
    if (map.starts().empty() || map.ends().empty()) {
        return findings;
    }
    const std::size_t height = static_cast<std::size_t>(map.height());
    // Which end each tile is, to find a walk's last tile among many ends at once.
    std::vector<std::int32_t> endAt(static_cast<std::size_t>(map.width()) * height, -1);
    for (std::size_t e = 0; e < map.ends().size(); ++e) {
        endAt[static_cast<std::size_t>(map.ends()[e].x) * height + map.ends()[e].y] =
            static_cast<std::int32_t>(e);
    }
    std::vector<bool> reached(map.ends().size(), false);
    std::vector<sf::Vector2u> lost;
    for (const sf::Vector2u start : map.starts()) {
        const std::vector<sf::Vector2u> walked = map.walk(start);
        // An empty walk means the start is also the last tile, so a start that is itself an end
        // counts as arrived.
        const sf::Vector2u last = walked.empty() ? start : walked.back();
        const std::int32_t end = endAt[static_cast<std::size_t>(last.x) * height + last.y];
        if (end >= 0) {
            // Every start counts here, not just the first, so an end reached only from a later
            // start is not reported as unreached.
            reached[static_cast<std::size_t>(end)] = true;
        } else {
            lost.push_back(start);
        }
    }
    std::vector<sf::Vector2u> unreached;
    for (std::size_t e = 0; e < map.ends().size(); ++e) {
        if (!reached[e]) {
            unreached.push_back(map.ends()[e]);
        }
    }
    addEach(
        findings, lost,
        [](sf::Vector2u t) {
            return "start tile " + tile(t) +
                   " has no route to an end tile; enemies entering there count as arrived at once";
        },
        "start tiles without a route");
    addEach(
        findings, unreached,
        [](sf::Vector2u t) { return "no route from a start tile leads to the end tile " + tile(t); },
        "end tiles that no route leads to");
    return findings;
}

}  // namespace zelmo::cmn
