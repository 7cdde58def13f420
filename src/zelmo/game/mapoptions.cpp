/*
 * Answers the command line's map options from the package file, the player's map folder and the
 * profile. listMaps is static and stands alone. For --map, find must run before read: it records
 * the argument, and the id if the map is a listed one, and read picks its source from those two.
 * Without --map neither is called, and the empty argument then stands for the designed map in
 * keepsRecord and logLine.
 */
#include "zelmo/game/mapoptions.hpp"

#include "vek/common/archive.hpp"
#include "vek/common/textutils.hpp"
#include "vek/common/wholefile.hpp"
#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/mapcatalog.hpp"
#include "zelmo/libzelmo-common/profile.hpp"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <system_error>

using zelmo::cmn::MapCatalog;
using zelmo::cmn::MapEntry;

namespace {

// The shipped maps' bytes, from the package file; none when it cannot be read.
MapCatalog::ShippedReader packageReader(const std::string& package)
{
    // The returned function outlives this call and must be copyable, so it shares ownership of the
    // archive. If the package did not open, each request returns false, just as for an id the
    // archive does not hold.
    auto archive = std::make_shared<vek::cmn::Archive>();
    const bool open = archive->openExisting(package, true);
    return [archive, open](const std::string& id, std::string& bytes) {
        std::vector<char> data;
        if (!open || !archive->get(id, data)) {
            return false;
        }
        bytes.assign(data.begin(), data.end());
        return true;
    };
}

// The designed map's record, read without touching the file: a damaged profile is set aside
// only by a game that is going to write a new one.
int designedBest(const std::string& path)
{
    std::string bytes;
    zelmo::cmn::Profile profile;
    std::string reason;
    // The read is allowed one byte past the limit, so that an oversized file shows by its size
    // instead of passing as one cut off at the limit. A file that is absent, too long or
    // unparsable counts as best wave 0.
    if (!vek::cmn::readWholeFile(path, bytes, zelmo::cmn::Profile::kMaxFileSize + 1) ||
        bytes.size() > zelmo::cmn::Profile::kMaxFileSize || !profile.parse(bytes, reason)) {
        return 0;
    }
    return profile.bestWave();
}

// An id is the folder, a slash and a file name exactly as playerFiles gives it. The same file
// spelled with "./" in front fails the prefix test and is handled as a plain path.
bool isPlayerId(const std::string& argument)
{
    const std::string prefix = std::string(MapCatalog::kFolder) + "/";
    if (argument.rfind(prefix, 0) != 0) {
        return false;
    }
    const std::vector<std::string> files = MapCatalog(nullptr).playerFiles();
    return std::find(files.begin(), files.end(), argument.substr(prefix.size())) != files.end();
}

}  // namespace

void MapOptions::listMaps(const std::string& package, const std::string& profile, std::ostream& out)
{
    const int best = designedBest(profile);
    MapCatalog(packageReader(package)).scan([&out, best](const MapEntry& entry) {
        std::string line =
            vek::cmn::showControls(entry.id) + "\t" + vek::cmn::showControls(entry.name) + "\t";
        if (entry.playable) {
            // Records of the other maps are not kept yet.
            const int wave = entry.id == zelmo::cmn::Game::kMapPath ? best : 0;
            // A playable map of 20 by 15 tiles with a route of 42 and no record ends in "20x15",
            // "route 42" and "best 0", separated by tabs.
            line += std::to_string(entry.width) + "x" + std::to_string(entry.height) + "\troute " +
                    std::to_string(entry.routeTiles) + "\tbest " + std::to_string(wave);
        } else {
            line += "unplayable: " + vek::cmn::showControls(entry.reason);
        }
        out << line << '\n';
        return true;
    });
    // Lines end in a plain newline, so the stream is flushed once here rather than for each map.
    out.flush();
}

int MapOptions::find(const std::string& argument, std::string& message)
{
    m_argument = argument;
    const std::vector<std::string>& shipped = MapCatalog::shippedIds();
    if (std::find(shipped.begin(), shipped.end(), argument) != shipped.end() || isPlayerId(argument)) {
        m_id = argument;
        return 0;
    }
    std::error_code error;
    // symlink_status does not follow a link, so a dangling one passes here and is left for read to
    // report. A lookup that fails for another reason, such as a denied folder, is answered as no
    // such map.
    const auto status = std::filesystem::symlink_status(std::filesystem::u8path(argument), error);
    if (status.type() == std::filesystem::file_type::not_found || error) {
        message = "no map " + argument + ": neither a map id of --list-maps nor a file";
        return kUnknown;
    }
    return 0;
}

int MapOptions::read(const std::string& package, std::string& message)
{
    if (m_id == zelmo::cmn::Game::kMapPath) {
        // The game's own: new games ask the package for it, as they always have.
        return 0;
    }
    MapEntry entry;
    const std::vector<std::string>& shipped = MapCatalog::shippedIds();
    if (std::find(shipped.begin(), shipped.end(), m_id) != shipped.end()) {
        entry = MapCatalog(packageReader(package)).readShipped(m_id);
    } else {
        // A file outside the list has no id, so its path stands in for one.
        entry = MapCatalog::readFile(m_id.empty() ? m_argument : m_id, m_argument);
    }
    // m_map is assigned only past this check, so a refused map leaves map() as it was.
    if (!entry.playable) {
        message = "map " + m_argument + " cannot be played: " + entry.reason;
        return kUnplayable;
    }
    m_map = entry.map;
    return 0;
}

bool MapOptions::keepsRecord() const
{
    // Naming the designed map by its id counts the same as giving no --map; a copy of it opened
    // from another path keeps no record.
    return m_argument.empty() || m_id == zelmo::cmn::Game::kMapPath;
}

std::wstring MapOptions::logLine() const
{
    const std::wstring map = vek::cmn::toWide(m_argument.empty() ? zelmo::cmn::Game::kMapPath : m_argument);
    if (keepsRecord()) {
        return L"Map " + map + L"; its record is kept in the profile.";
    }
    return L"Map " + map + L" chosen on the command line; the record of its games is not kept.";
}
