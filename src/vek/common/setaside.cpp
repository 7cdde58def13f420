/*
 * Renames an unusable file to a free name beside it, or over the oldest earlier copy once the
 * names run out. The link target is resolved first, so candidate names and the rename all refer to
 * the real file.
 */
#include "vek/common/setaside.hpp"

#include "vek/common/atomicfile.hpp"

#include <filesystem>
#include <system_error>

namespace vek::cmn {

namespace fs = std::filesystem;

std::string setAsideName(const std::string& target, const std::string& suffix, int n)
{
    return n == 0 ? target + suffix : target + suffix + "." + std::to_string(n);
}

std::string setAside(const std::string& path, const std::string& suffix, int copies, std::string& reason)
{
    const std::string target = linkTarget(path);
    if (target.empty()) {
        reason = "its symbolic links go round in a circle";
        return std::string();
    }
    std::string name;
    fs::file_time_type oldest = fs::file_time_type::max();
    for (int n = 0; n < copies; ++n) {
        const std::string candidate = setAsideName(target, suffix, n);
        std::error_code error;
        // Does not follow links, so a dangling link counts as a taken name.
        const fs::file_status status = fs::symlink_status(candidate, error);
        if (status.type() == fs::file_type::not_found) {
            name = candidate;
            break;
        }
        const fs::file_time_type changed = fs::last_write_time(candidate, error);
        // A candidate whose time cannot be read is passed over, and on equal times the lower
        // number wins.
        if (!error && changed < oldest) {
            oldest = changed;
            name = candidate;
        }
    }
    // Also reached when copies is 0 or less, as the loop never runs.
    if (name.empty()) {
        reason = "no name of " + setAsideName(target, suffix, 0) + " and its numbered ones can be used";
        return std::string();
    }
    std::error_code error;
    // Renaming replaces an existing file of that name, which is how the oldest copy is dropped.
    fs::rename(target, name, error);
    if (error) {
        reason = "it could not be renamed to " + name + " (" + error.message() + ")";
        return std::string();
    }
    return name;
}

}  // namespace vek::cmn
