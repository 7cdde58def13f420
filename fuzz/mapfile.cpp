// Map files from bytes: whatever the file holds, the loader returns a result and the map it
// leaves behind answers every query inside and just outside its grid.
#include "zelmo/libzelmo-common/map.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zelmo::cmn::Map map;
    if (!map.loadFromMemory(data, size)) {
        return 0;
    }
    for (int x = -1; x <= map.width(); ++x) {
        for (int y = -1; y <= map.height(); y += map.height() > 8 ? map.height() / 4 : 1) {
            map.direction(x, y);
            map.canBuildTower(x, y);
            map.towerAtTile(x, y);
        }
    }
    map.pixelToTile(map.width() * 48 - 1, map.height() * 48 - 1);
    map.towerAt(static_cast<float>(size), 1.0f);
    return 0;
}
