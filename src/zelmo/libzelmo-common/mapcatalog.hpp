#pragma once

#include "zelmo/libzelmo-common/map.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelmo::cmn {

// One map the player may choose, as the game's reader and the map checker found it.
struct MapEntry
{
    // The path the game reads it by, with '/' on every system: the package member of a shipped
    // map ("zelmo/maps/slimak.xml"), "maps/FILE.xml" for one of the player's.
    std::string id;
    // The map's name attribute (UTF-8, as written), or the file name without ".xml".
    std::string name;
    int width = 0;
    int height = 0;
    // Tiles of the route from the first start tile, start and end included.
    int routeTiles = 0;
    bool playable = false;
    // Why it cannot be played, in the map checker's words; empty when playable.
    std::string reason;
    // The map as read, ready for a game; null when it cannot be played.
    std::shared_ptr<Map> map;
};

// The maps offered to the player, in the order every list shows them: the designed map, the
// other shipped maps from the easiest to the hardest, then the player's own files in the
// folder, by file name in byte order. Every scan reads the player's files again with the
// game's map reader (never through the resource cache, which is keyed by file name alone);
// a map the reader refuses, or on which enemies find no way from the first start tile to an
// end tile, is listed as unplayable with the reason. Holds no state a scan changes, so a
// worker thread may scan while the owner keeps the catalog.
class MapCatalog
{
public:
    // The player's folder, in the game's working folder.
    static constexpr const char* kFolder = "maps";
    // The maps the package ships, the designed one first.
    static const std::vector<std::string>& shippedIds();

    // Gives the bytes of a shipped map's package member; false when the package has none.
    using ShippedReader = std::function<bool(const std::string& id, std::string& bytes)>;
    // Takes each entry as soon as it is checked; returning false ends the scan.
    using Take = std::function<bool(MapEntry entry)>;

    MapCatalog(ShippedReader shipped, std::string folder = kFolder);

    // Every map, in order, each handed to take as it is checked.
    void scan(const Take& take) const;
    std::vector<MapEntry> list() const;

    // The file names of the player's folder that end in ".xml", in byte order; empty when the
    // folder is missing or cannot be read.
    std::vector<std::string> playerFiles() const;
    // Checks the shipped map of that id, as read from the package.
    MapEntry readShipped(const std::string& id) const;
    // Reads and checks the map file at path (never a second reader: the checker's own load).
    static MapEntry readFile(std::string id, const std::string& path);
    // Checks a map from the bytes of its file.
    static MapEntry judge(std::string id, const std::string& bytes);
    // The name a map without one goes by: the last part of its id without ".xml".
    static std::string fileStem(const std::string& id);

private:
    ShippedReader m_shipped;
    std::string m_folder;
};

}  // namespace zelmo::cmn
