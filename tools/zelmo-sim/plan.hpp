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
    };

    int wave = 0;  // 1 for the first wave
    Verb verb = Verb::Build;
    int kind = 0;  // shop row, builds only
    int x = 0;     // tile
    int y = 0;
};

// Where and why a plan was refused; line 0 means the file itself.
struct PlanError
{
    int line = 0;
    std::string reason;
};

// Parses plan text: one action a line ("WAVE build KIND X Y", "WAVE upgrade X Y",
// "WAVE sell X Y"), '#' starts a comment, blank lines are ignored. Stops at the first
// malformed line.
bool parsePlan(const std::string& text, std::vector<PlanAction>& actions, PlanError& error);

const char* verbName(PlanAction::Verb verb);

}  // namespace zelmosim
