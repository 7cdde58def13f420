#pragma once

#include <string>

namespace vek::cmn {

// Moves a file that cannot be used out of the way, keeping it for a person to look at. The file
// behind a symbolic link is moved beside itself and the link stays. It gets the first free name
// of target + suffix, target + suffix + ".1", ... up to copies names in all; when every one is
// taken, the oldest of them (by the time it was last changed) gives its name to the new one.
// Returns the name it got, or empty with a reason when it could not be moved.
std::string setAside(const std::string& path, const std::string& suffix, int copies, std::string& reason);

// The n-th name of the row above (0 is target + suffix).
std::string setAsideName(const std::string& target, const std::string& suffix, int n);

}  // namespace vek::cmn
