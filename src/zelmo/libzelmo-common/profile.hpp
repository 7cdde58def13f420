#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace zelmo::cmn {

// What the game keeps for the player from one run to the next: the best wave reached and the
// number of games played, in a file of one element, <profile best_wave="N" games="G"/>.
// Attributes and child elements this class does not know are kept as they were read and written
// back with it. Two runs may share the file: every write reads it again under a lock beside it
// and adds this run's changes since its last write to what the file then says.
class Profile
{
public:
    static constexpr const char* kFileName = "profile.xml";
    // A damaged or unreadable file is kept under its name with this added (then .1 to .9).
    static constexpr const char* kDamagedSuffix = ".damaged";
    static constexpr int kDamagedCopies = 10;
    // The lock file beside the profile (beside its target when it is a link); never deleted.
    static constexpr const char* kLockSuffix = ".lock";
    // How long a write waits for another run to let go of the lock.
    static constexpr std::chrono::milliseconds kLockWait{1000};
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

    enum class WriteStatus
    {
        Written,
        Busy,    // another run held the lock for the whole wait: nothing written, try again later
        Failed,  // the file cannot be written; reason says why
    };

    struct WriteResult
    {
        WriteStatus status = WriteStatus::Failed;
        std::string reason;
        // The best wave of the file this write was merged with.
        int fileBestWave = 0;
        // Where a damaged file found by the write was kept; empty when there was none.
        std::string keptAs;
    };

    // Reads the file at path; anything but a good profile leaves a fresh record. A damaged or
    // unreadable file is set aside (kDamagedSuffix); when it cannot be, it stays where it is
    // and the next write tries again.
    LoadResult load(const std::string& path);
    // Reads the file again under its lock and replaces it in one step (a crash never leaves half
    // a profile) with its contents and this profile's unwritten changes: the better best wave,
    // the games counted since the last write added to the file's, and the attributes and child
    // elements set since then. written gets what the file now says. A file that has gone, or is
    // damaged (it is set aside), is written again from what this profile knows.
    WriteResult write(const std::string& path, Profile& written,
                      std::chrono::milliseconds wait = kLockWait) const;
    // After snapshot, a copy of this profile taken earlier, was written as written: takes the
    // file's values and keeps the changes made since the copy as unwritten.
    void takeWritten(const Profile& snapshot, const Profile& written);
    // write() and takeWritten() for a profile with one owner. False with a reason when nothing
    // was written; the changes then stay unwritten.
    bool save(const std::string& path, std::string& reason);
    bool hasUnwrittenChanges() const;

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

    // Child elements by name and id attribute (empty for none), as XML text of one element.
    const std::string* child(const std::string& name, const std::string& id) const;
    void setChild(const std::string& name, const std::string& id, const std::string& xml);

private:
    struct Child
    {
        std::string name;  // empty for what is not an element (a comment, text)
        std::string id;
        std::string xml;
    };

    // This profile's values with the unwritten changes laid over base's.
    Profile mergedInto(const Profile& base) const;

    int m_bestWave = 0;
    int m_games = 0;
    std::vector<std::pair<std::string, std::string>> m_others;
    std::vector<Child> m_children;
    // Changes not yet written: games counted, and the names of attributes and children set.
    int m_unwrittenGames = 0;
    std::vector<std::string> m_changedAttributes;
    std::vector<std::pair<std::string, std::string>> m_changedChildren;
};

}  // namespace zelmo::cmn
