// Draws the game's pictures into a directory:
//   zelmo-assetgen OUTDIR                      writes zelmo_tileset.png and zelmo_enemyset.png
//   zelmo-assetgen --preview MAP.xml OUT.png   draws a map with those pictures, reports its route and
//                                              says where the game reads the map file oddly
// The output depends on nothing but this program, so every run writes the same bytes.

#include "mappreview.hpp"
#include "sheets.hpp"

#include <cstdio>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: zelmo-assetgen OUTDIR\n"
                         "       zelmo-assetgen --preview MAP.xml OUT.png\n");
    return 2;
}

bool save(const sf::Image& img, const std::string& path)
{
    if (img.saveToFile(path))
        return true;
    std::fprintf(stderr, "zelmo-assetgen: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && argv[1][0] != '-') {
        const std::string dir = argv[1];
        const bool ok = save(assetgen::makeTileset(), dir + "/zelmo_tileset.png") &&
                        save(assetgen::makeEnemySet(), dir + "/zelmo_enemyset.png");
        return ok ? 0 : 1;
    }
    if (argc == 4 && std::string(argv[1]) == "--preview") {
        sf::Image out;
        assetgen::MapReport report;
        std::string messages;
        const bool drawn = assetgen::previewMap(argv[2], assetgen::makeTileset(), assetgen::makeEnemySet(),
                                                out, report, messages);
        std::fputs(messages.c_str(), stderr);
        if (!drawn) {
            return 1;
        }
        std::printf("size %d x %d, starts %d, ends %d\n", report.width, report.height, report.starts,
                    report.ends);
        std::printf("route %d tiles, passable tiles off the route %d, buildable tiles within %d px %d\n",
                    report.routeTiles, report.passableOffRoute, report.reach, report.buildableNearRoute);
        return save(out, argv[3]) ? 0 : 1;
    }
    return usage();
}
