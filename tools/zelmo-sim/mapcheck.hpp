#pragma once

#include <string>

namespace vek::cmn {
class Archive;
}

namespace zelmosim {

// How many tile pictures the tileset of an open package holds side by side; 0 when it has none.
int tilesetColumns(vek::cmn::Archive& package);

// Why the game would draw the package's map without its tileset: the tileset is missing or
// damaged, or the package loads its map first. Empty when the map gets its pictures.
std::string tilesetProblem(vek::cmn::Archive& package);

// --check: reads the map file and prints its diagnostics, checking its tile pictures against
// the tileset of the package, then warns when the package's own map would lack its pictures.
// Returns the exit status: 0 when the game accepts the map, 1 when it refuses it or a file
// cannot be read.
int checkMap(const std::string& path, const std::string& package);

}  // namespace zelmosim
