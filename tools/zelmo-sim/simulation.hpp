#pragma once

#include "plan.hpp"

#include <string>
#include <vector>

namespace zelmosim {

// Exit statuses of the tool.
inline constexpr int kOk = 0;
inline constexpr int kError = 1;
inline constexpr int kUsage = 2;

struct Settings
{
    std::string package = "zelmo.dat";
    std::string map;  // empty: the map of the package
    int waves = 10;
};

// Loads the game data from the working directory as the game does, then plays the plan wave by
// wave and writes one JSON line per action and per wave to standard output. Returns the exit
// status; errors are reported on standard error.
int simulate(const Settings& settings, const std::vector<PlanAction>& plan);

}  // namespace zelmosim
