// Draws the game's pictures into a directory, or a preview of a map with them that reports its
// route and says where the game reads the map file oddly.
// The output depends on nothing but this program, so every run writes the same bytes.

#include "icon.hpp"
#include "mappreview.hpp"
#include "sheets.hpp"
#include "sounds.hpp"

#include "vek/common/optionparser.hpp"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The icon sizes and sound names are spelled out by hand here, so a change to kIconSizes or to the
// files makeSounds names has to be repeated in this text.
const char* const kUsageText =
    "usage: zelmo-assetgen OUTDIR\n"
    "       zelmo-assetgen --preview MAP.xml OUT.png\n"
    "\n"
    "Draws the game's pictures into OUTDIR: zelmo_tileset.png (terrain and towers),\n"
    "zelmo_enemyset.png (enemies) and the icon zelmo_icon_N.png at N = 32, 48, 64, 128 and 256\n"
    "pixels; and synthesizes its sounds into OUTDIR/sounds: click.ogg, laser.ogg, chain.ogg,\n"
    "slow.ogg, splash.ogg, kill.ogg, wave.ogg, life.ogg and gameover.ogg (Ogg Vorbis, mono,\n"
    "44.1 kHz). Every run writes the same bytes.\n"
    "\n"
    "  --preview MAP.xml  draw that map with the pictures into OUT.png, report its route and say\n"
    "                     on standard error where the game reads the map file oddly\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "\n"
    "Exit status: 0 success, 1 error, 2 wrong usage.\n";

// Reports a failure itself, naming the path, so callers only need to pass the result on.
bool save(const sf::Image& img, const std::string& path)
{
    if (img.saveToFile(path))
        return true;
    std::fprintf(stderr, "zelmo-assetgen: cannot write %s\n", path.c_str());
    return false;
}

// Stops at the first sound that cannot be written; those saved before it stay on disk.
bool saveSounds(const std::string& dir)
{
    std::error_code error;
    // The error-code overload reports failure without throwing. A folder that cannot be made shows
    // up as a failed save of the first sound.
    std::filesystem::create_directories(dir, error);
    for (const assetgen::SoundEffect& sound : assetgen::makeSounds()) {
        const std::string path = dir + "/" + sound.file;
        if (!assetgen::saveSound(sound, path)) {
            std::fprintf(stderr, "zelmo-assetgen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // The map's path is the value of --preview, which leaves OUT.png as the only operand in that
    // mode.
    vek::cmn::OptionParser options("zelmo-assetgen", ZELMO_VERSION, kUsageText, {{"preview", true}});
    if (!options.parse(argc, argv)) {
        return options.exitStatus();
    }
    const std::vector<std::string>& operands = options.operands();
    // Both modes take exactly one operand, the output folder or the picture file, so one check
    // serves both and only the message for a missing one differs.
    if (operands.size() != 1) {
        return options.usageError(
            operands.empty() ? (options.has("preview") ? "no picture file given" : "no output folder given")
                             : "too many arguments");
    }
    if (!options.has("preview")) {
        const std::string dir = operands[0];
        // The && chain ends the work at the first failure: after one, later pictures and sounds
        // are not even generated, and the exit status is 1.
        bool ok = save(assetgen::makeTileset(), dir + "/zelmo_tileset.png") &&
                  save(assetgen::makeEnemySet(), dir + "/zelmo_enemyset.png");
        for (int size : assetgen::kIconSizes) {
            ok = ok && save(assetgen::makeIcon(size), dir + "/zelmo_icon_" + std::to_string(size) + ".png");
        }
        ok = ok && saveSounds(dir + "/sounds");
        return ok ? 0 : 1;
    }
    sf::Image out;
    assetgen::MapReport report;
    std::string messages;
    const bool drawn = assetgen::previewMap(options.value("preview"), assetgen::makeTileset(),
                                            assetgen::makeEnemySet(), out, report, messages);
    // Printed before the result is checked, so the messages appear whether or not the map could be
    // drawn.
    std::fputs(messages.c_str(), stderr);
    if (!drawn) {
        return 1;
    }
    // The report goes to standard output, apart from the messages on standard error, and comes
    // before the save, so it is printed even when the picture cannot be written.
    std::printf("size %d x %d, starts %d, ends %d\n", report.width, report.height, report.starts,
                report.ends);
    std::printf("route %d tiles, passable tiles off the route %d, buildable tiles within %d px %d\n",
                report.routeTiles, report.passableOffRoute, report.reach, report.buildableNearRoute);
    return save(out, operands[0]) ? 0 : 1;
}
