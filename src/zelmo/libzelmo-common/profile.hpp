#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace zelmo::cmn {

// What the game keeps for the player from one run to the next: the best wave reached and the
// number of games played, in a file of one element, <profile best_wave="N" games="G"/>.
// Attributes this class does not know are kept as they were read and written back with it.
class Profile
{
public:
    static constexpr const char* kFileName = "profile.xml";
    // A damaged or unreadable file is kept under its name with this added.
    static constexpr const char* kDamagedSuffix = ".damaged";
    // Larger files are not profiles this game wrote.
    static constexpr std::size_t kMaxFileSize = 1 << 20;

    enum class Source
    {
        Read,        // the file's record
        Missing,     // no file: no record yet
        Damaged,     // not a profile: set aside, a fresh record
        Unreadable,  // could not be read: set aside, a fresh record
    };

    struct LoadResult
    {
        Source source = Source::Missing;
        // Why the file was damaged or unreadable, and what became of it.
        std::string reason;
    };

    // Reads the file at path; anything but a good profile leaves a fresh record. A damaged or
    // unreadable file is renamed to path + kDamagedSuffix; when that fails the file stays where it
    // is and save() refuses to write over it.
    LoadResult load(const std::string& path);
    // Replaces the file at path in one step (a crash never leaves half a profile). False with a
    // reason when it could not be written.
    bool save(const std::string& path, std::string& reason) const;

    // The element's text, and reading it back. parse() leaves the profile as it was on failure.
    std::string toXml() const;
    bool parse(const std::string& text, std::string& reason);

    int bestWave() const { return m_bestWave; }
    int games() const { return m_games; }
    // Counts a finished game and keeps its wave when it beats the record; true when it did.
    bool recordGame(int wave);

    // Attributes by name other than the two above; null when absent.
    const std::string* attribute(const std::string& name) const;
    void setAttribute(const std::string& name, const std::string& value);

private:
    int m_bestWave = 0;
    int m_games = 0;
    std::vector<std::pair<std::string, std::string>> m_others;
    // Cleared when a bad file could not be set aside: it is left as it is.
    bool m_mayWrite = true;
};

}  // namespace zelmo::cmn
