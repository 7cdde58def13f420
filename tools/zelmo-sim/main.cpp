// zelmo-sim: plays the game's rules without a window, wave by wave, following a plan of tower
// actions, and prints what happened as JSON lines; or checks a map file for its author.

#include "mapcheck.hpp"
#include "plan.hpp"
#include "simulation.hpp"
#include "vek/common/optionparser.hpp"
#include "vek/common/wholefile.hpp"
#include "vek/wrp/display.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// This text is also the description of the output and the exit statuses, so it has to change
// together with the code that produces them. The shop rows are spelled out here as 0-3, while the
// plan parser takes its bound from kShopRows; the defaults are likewise only quoted, since main
// keeps whatever Settings starts with.
const char* const kUsageText =
    "usage: zelmo-sim [--package FILE] [--map FILE] [--plan FILE] [--waves N]\n"
    "       zelmo-sim [--package FILE] --check MAPFILE\n"
    "\n"
    "Plays the game's rules without a window from the current directory, as the game does.\n"
    "Like the game it needs an X display for the pictures of the package.\n"
    "\n"
    "  --package FILE  the data package to read (default zelmo.dat); it must exist and is only read\n"
    "  --map FILE      play on this map file instead of the package's zelmo/zelmo_map.xml\n"
    "  --plan FILE     the player's actions, one a line (default: none):\n"
    "                    WAVE build KIND X Y   build shop row KIND (0-3) on tile (X, Y)\n"
    "                    WAVE upgrade X Y      upgrade the tower on tile (X, Y)\n"
    "                    WAVE sell X Y         sell the tower on tile (X, Y)\n"
    "                    WAVE build KIND best N  build on the N-th best free tile (from 1): the\n"
    "                                          one with the most tiles of the route in the\n"
    "                                          kind's range; of equals the upper row, then the\n"
    "                                          left column. A plan of these fits every map.\n"
    "                    WAVE upgrade built N  upgrade the tower of the plan's N-th build\n"
    "                    WAVE sell built N     sell the tower of the plan's N-th build\n"
    "                  WAVE (from 1) is the wave before which the action runs; actions of one wave\n"
    "                  run in file order; '#' starts a comment; blank lines are ignored. A tile\n"
    "                  sold before a wave can be built on again from the next wave.\n"
    "  --waves N       how many waves to play (default 10, N >= 1); play stops early when the\n"
    "                  game is over\n"
    "  --check MAPFILE only check a map file: say why the game would refuse it, and where it\n"
    "                  reads the file differently from what its text seems to say (rows of the\n"
    "                  wrong length, characters without a def, tex_x outside the package's\n"
    "                  tileset, no start or end tile, start or end tiles without a route,\n"
    "                  start tiles beyond the first, which enemies never use); and whether the\n"
    "                  package has a readable tileset for its map (without one the game draws\n"
    "                  the map white)\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "Standard output, per wave: the game's \"New wave: hp: N\" line, one JSON line per action\n"
    "  "
    "{\"event\":\"action\",\"wave\":W,\"action\":\"build\",\"kind\":K,\"x\":X,\"y\":Y,\"ok\":true,\"cash\":C}"
    "\n"
    "(upgrade and sell lines have no \"kind\"; cash after the action; a refused action ends\n"
    "with ,\"reason\":R after the cash, R one of \"no_cash\", \"off_map\", \"road\" (a build on a\n"
    "passable tile), \"occupied\" (a build where a tower stands), \"no_tower\" and \"no_tile\" (no\n"
    "N-th best free tile; x and y are then -1)), then\n"
    "  {\"event\":\"wave\",\"wave\":W,\"steps\":S,\"lives\":L,\"cash\":C,\"kills\":K}\n"
    "(S steps of 1/60 s, K kills of the towers standing); last\n"
    "  {\"event\":\"end\",\"waves\":W,\"lives\":L,\"cash\":C}\n"
    "\n"
    "Map findings go to standard error, one a line, as FILE:LINE:COLUMN: warning: TEXT for what\n"
    "the game reads but likely not as meant, and FILE[:LINE:COLUMN]: error: TEXT for what makes\n"
    "it refuse the map (columns count characters). --map prints them before playing.\n"
    "\n"
    "Exit status: 0 success (with --check: the game accepts the map, warnings or not); 1 no X\n"
    "display to play with, missing package, unusable map (with --check: the game refuses the map,\n"
    "or it cannot be read) or a wave that never ends; 2 wrong usage, or a plan that cannot be\n"
    "read (\"zelmo-sim: cannot read plan FILE\") or has a malformed line (\"zelmo-sim: plan line\n"
    "N: REASON\").\n";

// Reads a count of waves made of digits alone, so a sign, a space or a decimal point is refused.
// "12" goes 1, then 1 * 10 + 2 = 12. Leading zeros are accepted, but they count towards the length
// limit.
bool parseWaves(const std::string& text, int& waves)
{
    // Nine digits give at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow and needs no check of its own.
    if (text.empty() || text.size() > 9) {
        return false;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    // Zero is stored too before it is refused, so the caller may use waves only when the result is
    // true.
    waves = value;
    return value >= 1;
}

}  // namespace

// Settles everything that needs no game first: options, then the map check, then the plan. The
// display is looked at only after that, so a wrong option or a malformed plan line is reported
// with status 2 even on a machine without a display.
int main(int argc, char** argv)
{
    // The flag beside each name says that the option takes a value; each name has to match the
    // ones asked for below.
    vek::cmn::OptionParser options(
        "zelmo-sim", ZELMO_VERSION, kUsageText,
        {{"package", true}, {"map", true}, {"plan", true}, {"waves", true}, {"check", true}});
    // A false result means that the run ends here, with the status the parser has settled on.
    if (!options.parse(argc, argv)) {
        return options.exitStatus();
    }
    // Files are named through options only, so a bare word, such as a map path without --map, is
    // wrong usage.
    if (!options.operands().empty()) {
        return options.usageError("unexpected argument '" + options.operands()[0] + "'");
    }
    zelmosim::Settings settings;
    // The present value of each setting serves as its own fallback, so an option that is not given
    // leaves the default of Settings in place.
    settings.package = options.value("package", settings.package);
    settings.map = options.value("map", settings.map);
    const std::string planPath = options.value("plan");
    const std::string checkPath = options.value("check");
    // Asks whether the options were given, not what they hold, so that even one that repeats a
    // default conflicts with --check.
    const bool playOptions = options.has("map") || options.has("plan") || options.has("waves");
    // Without --waves the parser is not called and the default count stays. This runs before the
    // --check branch, so a bad count is reported as such even when --waves would not be allowed at
    // all.
    if (options.has("waves") && !parseWaves(options.value("waves"), settings.waves)) {
        return options.usageError("--waves needs a whole number of at least 1, not '" +
                                  options.value("waves") + "'");
    }

    if (!checkPath.empty()) {
        if (playOptions) {
            return options.usageError("--check takes no --map, --plan or --waves");
        }
        // The check ends the run here: it plays nothing, so it gets by without the display test
        // further down.
        return zelmosim::checkMap(checkPath, settings.package);
    }

    // Stays empty when no plan is given; the waves are then played without any action of the
    // player.
    std::vector<zelmosim::PlanAction> plan;
    if (!planPath.empty()) {
        std::string text;
        if (!vek::cmn::readWholeFile(planPath, text)) {
            std::fprintf(stderr, "zelmo-sim: cannot read plan %s\n", planPath.c_str());
            // An unreadable plan counts as wrong usage, unlike an unreadable package or map, which
            // gives kError.
            return zelmosim::kUsage;
        }
        zelmosim::PlanError error;
        // Parsing stops at the first malformed line, so one run reports at most one plan error and
        // plays no wave of a plan that is only partly understood.
        if (!zelmosim::parsePlan(text, plan, error)) {
            std::fprintf(stderr, "zelmo-sim: plan line %d: %s\n", error.line, error.reason.c_str());
            return zelmosim::kUsage;
        }
    }
    // An empty text means that the display can be used; otherwise it is the reason to print.
    const std::string noDisplay = vek::wrp::displayProblem();
    if (!noDisplay.empty()) {
        std::fprintf(stderr, "zelmo-sim: %s\n", noDisplay.c_str());
        return zelmosim::kError;
    }
    // The outcome of the simulation becomes the exit status of the program.
    return zelmosim::simulate(settings, plan);
}
