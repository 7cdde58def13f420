#pragma once

#include <string>

namespace vek::cmn {
class Archive;
}

namespace zelmosim {

// How many tile pictures the tileset of an open package holds side by side; 0 when it has none.
int tilesetColumns(vek::cmn::Archive& package);

// --check: reads the map file and prints its diagnostics, checking its tile pictures against
// the tileset of the package. Returns the exit status: 0 when the game accepts the map,
// 1 when it refuses it or a file cannot be read.
int checkMap(const std::string& path, const std::string& package);

}  // namespace zelmosim
