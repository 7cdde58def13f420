#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace zelmosim {

// Rows of the game's tower shop; a build names one by its index.
inline constexpr int kShopRows = 4;

// One line of a plan: what the player does before a wave starts.
struct PlanAction
{
    enum class Verb
    {
        Build,
        Upgrade,
        Sell,
        // Never parsed: a best or built action whose tile does not exist.
        Unresolved,
    };

    int wave = 0;  // 1 for the first wave
    Verb verb = Verb::Build;
    int kind = 0;  // shop row, builds only
    int x = 0;     // tile
    int y = 0;
    // A build on the best-th best free tile (1 the best; see placement.hpp) instead of (x, y).
    int best = 0;
    // An upgrade or sale of the tower of the plan's built-th successful build (1 the first)
    // instead of the tower on (x, y).
    int built = 0;
};

// Where and why a plan was refused; line 0 means the file itself.
struct PlanError
{
    int line = 0;
    std::string reason;
};

// Parses plan text: one action a line ("WAVE build KIND X Y", "WAVE build KIND best N",
// "WAVE upgrade X Y", "WAVE upgrade built N", "WAVE sell X Y", "WAVE sell built N"), '#' starts
// a comment, blank lines are ignored. Stops at the first malformed line.
bool parsePlan(const std::string& text, std::vector<PlanAction>& actions, PlanError& error);

const char* verbName(PlanAction::Verb verb);

}  // namespace zelmosim
