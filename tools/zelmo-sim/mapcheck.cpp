#include "mapcheck.hpp"

#include "simulation.hpp"

#include "vek/common/archive.hpp"
#include "vek/common/wholefile.hpp"
#include "zelmo/libzelmo-common/map.hpp"
#include "zelmo/libzelmo-common/mapdiagnostics.hpp"

#include <SFML/Graphics/Image.hpp>

#include <cstdio>
#include <vector>

namespace zelmosim {

int tilesetColumns(vek::cmn::Archive& package)
{
    std::vector<char> bytes;
    sf::Image picture;
    if (!package.get(zelmo::cmn::kTilesetPath, bytes) || bytes.empty() ||
        !picture.loadFromMemory(bytes.data(), bytes.size())) {
        return 0;
    }
    return static_cast<int>(picture.getSize().x) / zelmo::cmn::kTileSize;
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
    if (!vek::cmn::readWholeFile(path, bytes, zelmo::cmn::Map::kMaxFileBytes + 1)) {
        std::fprintf(stderr, "zelmo-sim: cannot read map %s\n", path.c_str());
        return kError;
    }
    zelmo::cmn::MapDiagnostics diagnostics(tilesetColumns(archive));
    const bool accepted = diagnostics.check(bytes);
    std::fputs(diagnostics.report(path).c_str(), stderr);
    return accepted ? kOk : kError;
}

}  // namespace zelmosim
