/*
 * Checks a map file against a package without starting a game. checkMap opens the package, counts
 * its tile pictures for the map diagnostics, and prints the findings to standard error. It then
 * asks separately whether the package's own map would get its pictures. Only the verdict on the
 * map file, or a file that cannot be read, decides the exit status.
 */
#include "mapcheck.hpp"

#include "simulation.hpp"

#include "vek/common/archive.hpp"
#include "vek/common/packageloader.hpp"
#include "vek/common/wholefile.hpp"
#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/map.hpp"
#include "zelmo/libzelmo-common/mapdiagnostics.hpp"

#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace zelmosim {

int tilesetColumns(vek::cmn::Archive& package)
{
    std::vector<char> bytes;
    sf::Image picture;
    // The order matters: bytes is filled by the first test and decoded only once it is known to
    // hold something.
    if (!package.get(zelmo::cmn::kTilesetPath, bytes) || bytes.empty() ||
        !picture.loadFromMemory(bytes.data(), bytes.size())) {
        return 0;
    }
    // The division drops a remainder: a strip narrower than a whole tile at the right edge is not
    // counted.
    return static_cast<int>(picture.getSize().x) / zelmo::cmn::kTileSize;
}

std::string tilesetProblem(vek::cmn::Archive& package)
{
    using vek::cmn::Archive;
    const std::string tileset = zelmo::cmn::kTilesetPath;
    std::vector<std::string> order;
    // Comes before the look into the folder, because with a broken meta.xml a loose picture would
    // not help either.
    if (!vek::cmn::PackageLoader::memberOrder(package, order)) {
        return "meta.xml is not well-formed XML; the game loads nothing of this package";
    }
    // A picture file of that name in the game's folder serves when the package's does not.
    if (std::ifstream(tileset, std::ios::binary).is_open()) {
        return "";
    }
    const auto picture = std::find(order.begin(), order.end(), tileset);
    std::vector<char> bytes;
    if (picture == order.end()) {
        return "no tileset " + tileset + " in the package; the game draws the map without pictures";
    }
    if (!package.get(tileset, bytes)) {
        return "the tileset " + tileset + " in the package is damaged (" +
               Archive::describe(package.lastError()) + "); the game draws the map without pictures";
    }
    // A map read before its tileset (without a readable meta.xml the members load in the order of
    // the package's directory) takes it when a game starts: the order does not matter.
    return "";
}

int checkMap(const std::string& path, const std::string& package)
{
    vek::cmn::Archive archive;
    if (!archive.openExisting(package, true)) {
        std::fprintf(stderr, "zelmo-sim: cannot read package %s: %s\n", package.c_str(),
                     vek::cmn::Archive::describe(archive.lastError()));
        return kError;
    }
    std::string bytes;
    // The cap is one byte above the largest map allowed, so a file of exactly that size can be
    // told from a longer one.
    if (!vek::cmn::readWholeFile(path, bytes, zelmo::cmn::Map::kMaxFileBytes + 1)) {
        std::fprintf(stderr, "zelmo-sim: cannot read map %s\n", path.c_str());
        return kError;
    }
    zelmo::cmn::MapDiagnostics diagnostics(tilesetColumns(archive));
    const bool accepted = diagnostics.check(bytes);
    std::fputs(diagnostics.report(path).c_str(), stderr);
    const std::string problem = tilesetProblem(archive);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: warning: %s\n", package.c_str(), problem.c_str());
    }
    // Warnings, the one about the tileset included, leave the status alone.
    return accepted ? kOk : kError;
}

}  // namespace zelmosim
