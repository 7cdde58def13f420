#pragma once

#include "vek/core/checkedptr.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <iosfwd>
#include <string>

// The command line's maps: --list-maps prints every map the game offers, --map chooses the one
// the first game is played on. Neither needs more than the package file and the folder maps/.
class MapOptions
{
public:
    // Exit statuses beside 0: a map that cannot be played, and one that is not there (a usage
    // error).
    static constexpr int kUnplayable = 1;
    static constexpr int kUnknown = 2;

    // One line a map, in the order of the list: id, name, WxH, "route N", "best N", separated by
    // tabs; an unplayable map's line ends in "unplayable: REASON" after its name. Reads the
    // package and the profile at the given paths, writing nothing; needs no display.
    static void listMaps(const std::string& package, const std::string& profile, std::ostream& out);

    // What --map asked for, found before anything else starts: 0 when the argument is a map id
    // of the list or a file that exists, kUnknown with the message otherwise.
    int find(const std::string& argument, std::string& message);
    // Reads the map found, once the package is loaded (the map takes its pictures from there).
    // 0 with map() set to the map to play; kUnplayable with the reason in the message.
    int read(const std::string& package, std::string& message);

    // The map new games are played on; empty for the designed map.
    const vek::core::CheckedPtr<zelmo::cmn::Map>& map() const { return m_map; }
    // Whether the profile keeps the record of games on it (the designed map's only, for now).
    bool keepsRecord() const;
    // The log line saying which map is played and whether its record is kept.
    std::wstring logLine() const;

private:
    std::string m_argument;
    std::string m_id;  // the id of a listed map; empty for a file path
    vek::core::CheckedPtr<zelmo::cmn::Map> m_map;
};
