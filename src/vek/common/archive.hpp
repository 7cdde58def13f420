#pragma once

#include "vek/common/clock.hpp"
#include "vek/core/noncopyable.hpp"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace vek::cmn {

// One directory entry of an archive: where a member's bytes lie in the data area.
struct ArchiveEntry
{
    std::string name;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
};

// A change staged on an open archive, applied by Archive::commit.
struct ArchiveChange
{
    enum Kind : int
    {
        AddBytes = 1,
        AddFile = 2,
        Remove = 3,
    };

    int kind = AddBytes;
    std::string name;
    std::vector<char> bytes;  // AddBytes
    std::string sourcePath;   // AddFile
};

// A "VEKArchive" file: a 16-byte header, a directory of named entries and the members' bytes,
// each checked against its CRC-32 when read. Staged changes are committed by writing a new file
// beside the archive and renaming it over the old one, so a failure at any point leaves either
// the old or the new archive in place.
//
// Reading never changes the file: the archive is only ever opened for reading.
class Archive : public core::NonCopyable
{
public:
    enum class Error
    {
        None,
        NoSuchFile,
        DanglingLink,
        CannotOpen,
        NotAFile,
        NotAnArchive,
        DamagedDirectory,
        DataTooShort,
        CannotCreate,
        NotOpen,
        ReadOnly,
        BadName,
        NoSuchMember,
        ReadFailed,
        CrcMismatch,
        NothingStaged,
        MissingSources,
        TooLarge,
        SourceChanged,
        TempFileFailed,
        WriteFailed,
        ReplaceFailed,
    };

    // Seconds since the epoch; seeds the numbering of temporary files.
    static std::int64_t currentSeconds();

    static constexpr char kMagic[] = "VEKArchive";  // the file holds no terminator
    static constexpr std::size_t kMagicSize = 10;
    static constexpr std::size_t kHeaderSize = 16;
    // Name terminator, offset, size and CRC: the least an entry takes.
    static constexpr std::size_t kMinEntrySize = 13;
    static constexpr std::size_t kCopyBufferSize = 4096;

    explicit Archive(Clock clock = currentSeconds);
    virtual ~Archive();

    // Reads the archive at path, or creates an empty one there when nothing exists at path.
    // readOnly refuses staged changes.
    bool open(const std::string& path, bool readOnly);
    // As open, but a missing file is an error (NoSuchFile, or DanglingLink for a symbolic link
    // to nothing) and nothing is created.
    bool openExisting(const std::string& path, bool readOnly);
    // Writes a new empty archive at path, replacing any file there, and opens it.
    bool create(const std::string& path);
    // Commits staged changes (if any), closes the file and forgets the directory and the changes.
    void close();

    // The bytes of the first member of that name; false when it is missing, unreadable or does
    // not match its CRC (bytes then hold unchecked data).
    bool get(const std::string& name, std::vector<char>& bytes);
    // The same for the entry at that position of the directory.
    bool getAt(std::size_t index, std::vector<char>& bytes);

    // Staging: false (and nothing staged) when no archive is open, it was opened read-only or the
    // name holds a NUL byte.
    bool addMember(const std::string& name, std::vector<char> bytes);
    bool addFile(const std::string& name, const std::string& sourcePath);
    // Removes every member of that name.
    bool removeMember(const std::string& name);

    // Rewrites the archive with the staged changes: kept members in the order of their old
    // offsets, then the added ones in staging order, back to back. False when nothing is staged
    // since the last commit; true without touching the file when the staged list is empty.
    bool commit();

    bool isOpen() const { return m_file.is_open(); }
    bool isDirty() const { return m_dirty; }
    const std::string& path() const { return m_path; }
    std::uint64_t dataStart() const { return m_dataStart; }
    const std::vector<ArchiveEntry>& entries() const { return m_entries; }
    const std::vector<ArchiveChange>& pending() const { return m_pending; }

    // Magic, entry count and a zero reserved field.
    static void makeHeader(char (&header)[kHeaderSize], std::uint32_t count);

    // Why the last failing operation failed.
    Error lastError() const { return m_error; }
    static const char* describe(Error error);

protected:
    // Puts the finished temporary file in place of the archive; replaceable so tests can watch
    // or fail it.
    virtual bool replaceFile(const std::string& temporary, const std::string& target);

private:
    bool openFile(const std::string& path, bool readOnly, bool createMissing);
    bool readDirectory(std::uint64_t fileSize);
    bool readEntry(const ArchiveEntry& entry, std::vector<char>& bytes);
    bool stage(ArchiveChange change);
    bool fail(Error error);
    void forget();

    bool m_dirty = false;
    bool m_readOnly = false;
    std::string m_path;
    std::ifstream m_file;
    std::uint64_t m_dataStart = 0;
    std::vector<ArchiveEntry> m_entries;
    std::vector<ArchiveChange> m_pending;
    Error m_error = Error::None;
    Clock m_clock;
};

}  // namespace vek::cmn
