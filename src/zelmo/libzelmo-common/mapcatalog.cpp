/*
 * Turns the shipped maps and the player's own map files into entries that say whether each map can
 * be played and, if not, why. A scan goes through the shipped ids in their fixed order, then the
 * files of the player's folder, and hands each entry to a callback that may stop it. Both sources
 * end in the same judgement of the raw bytes: first the checker, then a walk from the first start
 * tile. A map that fails becomes an entry with a reason instead of being left out.
 */
#include "zelmo/libzelmo-common/mapcatalog.hpp"

#include "vek/common/wholefile.hpp"
#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/mapdiagnostics.hpp"
#include "zelmo/libzelmo-common/maproutefindings.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zelmo::cmn {

namespace {

namespace fs = std::filesystem;

const std::string kMapExtension = ".xml";

// Case matters: "a.XML" does not match. The size test comes first because the subtraction would
// wrap for a name shorter than the extension.
bool hasMapExtension(const std::string& name)
{
    return name.size() >= kMapExtension.size() &&
           name.compare(name.size() - kMapExtension.size(), kMapExtension.size(), kMapExtension) == 0;
}

MapEntry unplayable(std::string id, std::string reason)
{
    // The name is taken from the id before the id is moved away.
    MapEntry entry;
    entry.name = MapCatalog::fileStem(id);
    entry.id = std::move(id);
    entry.reason = std::move(reason);
    return entry;
}

// The checker's words for a map enemies cannot cross: no start tile, no end tile, or no route
// from the first start tile (the only one they use) to an end tile. Empty when they can.
std::string routeProblem(const Map& map)
{
    const std::vector<MapRouteFinding> findings = findRouteFindings(map);
    for (const MapRouteFinding& finding : findings) {
        // Only the findings about the map as a whole have no tile: no start or no end tile.
        if (!finding.tile) {
            return finding.message;
        }
    }
    // A map without a start tile has already returned in the loop above, so front() has an
    // element. The walk begins with that tile, so back() has one too.
    const sf::Vector2u first = map.starts().front();
    const sf::Vector2u last = map.walk(first).back();
    if (std::find(map.ends().begin(), map.ends().end(), last) != map.ends().end()) {
        return "";
    }
    for (const MapRouteFinding& finding : findings) {
        // rfind with position 0 matches only at the beginning of the message, so other findings on
        // the same tile are passed over.
        if (finding.tile && *finding.tile == first && finding.message.rfind("start tile", 0) == 0) {
            return finding.message;
        }
    }
    // Must not be empty: judge() takes an empty text to mean that the map is playable.
    return "no route from the first start tile to an end tile";
}

}  // namespace

const std::vector<std::string>& MapCatalog::shippedIds()
{
    // The game's first map, then the others from the easiest to the hardest, as docs/maps.md
    // ranks them.
    static const std::vector<std::string> ids = {
        Game::kMapPath,
        "zelmo/maps/slimak.xml",
        "zelmo/maps/serpentyna.xml",
        "zelmo/maps/dwa_przejscia.xml",
        "zelmo/maps/rownina.xml",
        "zelmo/maps/zygzak.xml",
        "zelmo/maps/prosta.xml",
    };
    return ids;
}

MapCatalog::MapCatalog(ShippedReader shipped, std::string folder)
    : m_shipped(std::move(shipped)), m_folder(std::move(folder))
{}

// Each map is read just before it is offered, so a callback that returns false spares the reading
// of all later ones.
void MapCatalog::scan(const Take& take) const
{
    for (const std::string& id : shippedIds()) {
        if (!take(readShipped(id))) {
            return;
        }
    }
    for (const std::string& file : playerFiles()) {
        // The id is built from kFolder, not from m_folder, so it stays the same wherever the
        // player's folder lies on disk.
        const std::string id = std::string(kFolder) + "/" + file;
        if (!take(readFile(id, (fs::u8path(m_folder) / fs::u8path(file)).u8string()))) {
            return;
        }
    }
}

std::vector<MapEntry> MapCatalog::list() const
{
    std::vector<MapEntry> entries;
    scan([&entries](MapEntry entry) {
        entries.push_back(std::move(entry));
        return true;
    });
    return entries;
}

MapEntry MapCatalog::readShipped(const std::string& id) const
{
    std::string bytes;
    if (!m_shipped || !m_shipped(id, bytes)) {
        return unplayable(id, "the data package holds no map " + id);
    }
    return judge(id, bytes);
}

// A folder that cannot be opened gives an empty list, and an error midway keeps the names found so
// far. Only the name is tested here; a directory called "x.xml" is listed and gets its reason in
// readFile().
std::vector<std::string> MapCatalog::playerFiles() const
{
    std::vector<std::string> files;
    std::error_code error;
    fs::directory_iterator it(fs::u8path(m_folder), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().u8string();
        if (hasMapExtension(name)) {
            files.push_back(name);
        }
    }
    // std::string compares as unsigned bytes.
    std::sort(files.begin(), files.end());
    return files;
}

MapEntry MapCatalog::readFile(std::string id, const std::string& path)
{
    std::error_code error;
    const fs::path file = fs::u8path(path);
    // Follows links: a link to nothing has no status of its own.
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found) {
        return unplayable(std::move(id), fs::is_symlink(fs::symlink_status(file, error))
                                             ? "a link to a file that does not exist"
                                             : "the file does not exist");
    }
    if (fs::is_directory(status)) {
        return unplayable(std::move(id), "a folder, not a map file");
    }
    // A pipe or a device would block the read or never end it.
    if (!fs::is_regular_file(status)) {
        return unplayable(std::move(id), "not a regular file");
    }
    // A size that cannot be read is no verdict yet; the read below then decides.
    const std::uintmax_t size = fs::file_size(file, error);
    if (!error && size > Map::kMaxFileBytes) {
        return unplayable(std::move(id), MapDiagnostics::tooLarge(size));
    }
    std::string bytes;
    // Cleared so that an older error is not reported as the cause, and copied right after the
    // read, before building the message can change it.
    errno = 0;
    if (!vek::cmn::readWholeFile(path, bytes, Map::kMaxFileBytes + 1)) {
        const int cause = errno;
        return unplayable(std::move(id),
                          std::string("cannot read the map file") +
                              (cause != 0 ? std::string(" (") + std::strerror(cause) + ")" : std::string()));
    }
    return judge(std::move(id), bytes);
}

MapEntry MapCatalog::judge(std::string id, const std::string& bytes)
{
    MapDiagnostics checker;
    if (!checker.check(bytes)) {
        // Stands when the checker refuses the map without an error-level diagnostic; otherwise the
        // first such one replaces it, with its line number if it has one.
        std::string reason = "the game does not accept this map";
        for (const MapDiagnostic& d : checker.diagnostics()) {
            if (d.severity == MapDiagnostic::Severity::Error) {
                reason = (d.line > 0 ? "line " + std::to_string(d.line) + ": " : std::string()) + d.message;
                break;
            }
        }
        return unplayable(std::move(id), reason);
    }
    const Map& map = checker.map();
    MapEntry entry;
    entry.name = map.name().empty() ? fileStem(id) : map.name();
    entry.id = std::move(id);
    entry.width = map.width();
    entry.height = map.height();
    entry.reason = routeProblem(map);
    entry.playable = entry.reason.empty();
    if (entry.playable) {
        // Counts both ends of the walk: a start tile, two tiles between and an end tile give 4.
        entry.routeTiles = static_cast<int>(map.walk(map.starts().front()).size());
        entry.map = checker.sharedMap();
    }
    return entry;
}

std::string MapCatalog::fileStem(const std::string& id)
{
    // Without a slash, npos + 1 wraps to 0 and the whole id is kept. For "zelmo/maps/prosta.xml"
    // the last slash is at 10, so "prosta.xml" remains and is cut from 10 characters to 6,
    // "prosta".
    std::string name = id.substr(id.find_last_of('/') + 1);
    if (hasMapExtension(name)) {
        name.resize(name.size() - kMapExtension.size());
    }
    return name;
}

}  // namespace zelmo::cmn
