/*
 * Opens, reads and rewrites archives in which a directory of names, offsets, sizes and CRCs
 * precedes the members' bytes. Opening loads the directory into memory; get and getAt then seek to
 * a member through the one open stream. Changes collect in a pending list, which commit hands with
 * the old stream to ArchiveWriter to fill a temporary file; commit then swaps that file in and
 * reopens it, which reloads the directory. Failures pass through fail, which records the reason
 * for lastError and returns false.
 */
#include "vek/common/archive.hpp"

#include "vek/common/archivetempfile.hpp"
#include "vek/common/archivewriter.hpp"
#include "vek/common/atomicfile.hpp"
#include "vek/common/crc32.hpp"
#include "vek/common/textutils.hpp"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

namespace vek::cmn {

namespace fs = std::filesystem;

namespace {

// Offset, size and CRC at four bytes apiece; the name's NUL brings this to the 13 bytes of
// kMinEntrySize.
const std::size_t kEntryFieldsSize = 12;
// Directories are read entry by entry; this much is reserved up front whatever the count claims.
const std::size_t kReservedEntries = 1024;

std::uint32_t readU32(const char* bytes)
{
    // Plain char may be signed, and a byte such as 0x80 would then spread ones into the higher
    // bits. The lowest byte comes first: 2C 01 00 00 reads as 0x2C + 0x01 * 256 = 300.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
}

}  // namespace

// The parts add up to the header size: 10 bytes of magic, 4 of count (lowest byte first, matching
// readU32) and 2 zero bytes. Both create and ArchiveWriter build their headers here.
void Archive::makeHeader(char (&header)[kHeaderSize], std::uint32_t count)
{
    std::memcpy(header, kMagic, kMagicSize);
    for (std::size_t i = 0; i < 4; ++i) {
        header[kMagicSize + i] = static_cast<char>((count >> (8 * i)) & 0xFFu);
    }
    header[kHeaderSize - 2] = 0;
    header[kHeaderSize - 1] = 0;
}

std::int64_t Archive::currentSeconds()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

Archive::Archive(Clock clock) : m_clock(std::move(clock)) {}

Archive::~Archive()
{
    // Commits staged changes too. During destruction a virtual call reaches Archive's own
    // replaceFile, so a derived class that relies on its override has to close before its own
    // destructor ends.
    close();
}

bool Archive::open(const std::string& path, bool readOnly)
{
    return openFile(path, readOnly, true);
}

bool Archive::openExisting(const std::string& path, bool readOnly)
{
    return openFile(path, readOnly, false);
}

bool Archive::openFile(const std::string& path, bool readOnly, bool createMissing)
{
    if (isOpen()) {
        close();
    }
    m_error = Error::None;
    // Only a path where nothing exists is created: a file that merely cannot be read is never
    // truncated.
    std::error_code error;
    // status follows symbolic links, so a link to nothing also gives not_found; symlink_status
    // below tells the two apart. A query that fails for another reason gives none, reported as
    // CannotOpen.
    const fs::file_type type = fs::status(path, error).type();
    if (type == fs::file_type::not_found) {
        if (!createMissing) {
            const bool link = fs::symlink_status(path, error).type() == fs::file_type::symlink;
            return fail(link ? Error::DanglingLink : Error::NoSuchFile);
        }
        if (!create(path)) {
            return false;
        }
        // create leaves the archive writable, so the requested mode is applied after it.
        m_readOnly = readOnly;
        return true;
    }
    m_readOnly = readOnly;
    m_path = path;
    if (type != fs::file_type::regular) {
        return fail(type == fs::file_type::none ? Error::CannotOpen : Error::NotAFile);
    }
    m_file.open(path, std::ios::binary);
    const std::uint64_t fileSize = fs::file_size(path, error);
    if (!m_file.is_open() || error) {
        forget();
        return fail(Error::CannotOpen);
    }
    if (!readDirectory(fileSize)) {
        // Closes the file and drops the entries read so far, so that isOpen is false and no
        // half-read directory can be used.
        forget();
        return false;
    }
    return true;
}

bool Archive::readDirectory(std::uint64_t fileSize)
{
    char header[kHeaderSize];
    m_file.read(header, kMagicSize);
    if (m_file.gcount() != static_cast<std::streamsize>(kMagicSize) ||
        std::memcmp(header, kMagic, kMagicSize) != 0) {
        return fail(Error::NotAnArchive);
    }
    m_file.read(header + kMagicSize, kHeaderSize - kMagicSize);
    if (m_file.gcount() != static_cast<std::streamsize>(kHeaderSize - kMagicSize)) {
        return fail(Error::DamagedDirectory);
    }
    // Every entry takes at least 13 bytes, so the file bounds the count before anything is read.
    const std::uint32_t count = readU32(header + kMagicSize);
    // A 42-byte file has room for (42 - 16) / 13 = 2 entries, so a count of 3 is refused. A file
    // shorter than the header has already failed the reads above, before this unsigned subtraction
    // could wrap.
    if (count > (fileSize - kHeaderSize) / kMinEntrySize) {
        return fail(Error::DamagedDirectory);
    }
    m_entries.reserve(std::min<std::size_t>(count, kReservedEntries));
    std::uint64_t position = kHeaderSize;
    std::uint64_t dataEnd = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        ArchiveEntry entry;
        std::getline(m_file, entry.name, '\0');
        char fields[kEntryFieldsSize];
        // getline reaches the end of the file when a name has no NUL, so a truncated name is
        // refused here. An empty name passes, since its NUL is found.
        if (m_file.eof() || m_file.fail()) {
            return fail(Error::DamagedDirectory);
        }
        m_file.read(fields, kEntryFieldsSize);
        if (m_file.gcount() != static_cast<std::streamsize>(kEntryFieldsSize)) {
            return fail(Error::DamagedDirectory);
        }
        entry.offset = readU32(fields);
        entry.size = readU32(fields + 4);
        entry.crc = readU32(fields + 8);
        // Widened before adding: offset and size can each come close to 2^32, and a 32-bit sum
        // would wrap and slip past the length check below.
        dataEnd = std::max(dataEnd, std::uint64_t(entry.offset) + entry.size);
        // Adds up the directory's length: one entry named "abc" takes 3 + 13 = 16 bytes, so the
        // data area begins at 16 + 16 = 32. Member offsets count from there, not from the start of
        // the file.
        position += entry.name.size() + kMinEntrySize;
        m_entries.push_back(std::move(entry));
    }
    m_dataStart = position;
    // Extra bytes after the last member are accepted; a member reaching past the end is not. Later
    // reads rely on this bound when they size their buffers.
    if (m_dataStart + dataEnd > fileSize) {
        return fail(Error::DataTooShort);
    }
    return true;
}

bool Archive::create(const std::string& path)
{
    if (isOpen()) {
        close();
    }
    m_error = Error::None;
    m_path = path;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out.is_open()) {
            return fail(Error::CannotCreate);
        }
        char header[kHeaderSize];
        makeHeader(header, 0);
        out.write(header, sizeof(header));
        out.close();
        if (out.fail()) {
            return fail(Error::CannotCreate);
        }
    }
    m_readOnly = false;
    m_file.open(path, std::ios::binary);
    if (!m_file.is_open()) {
        return fail(Error::CannotOpen);
    }
    m_entries.clear();
    // An empty directory takes no room, so the data area begins right behind the header.
    m_dataStart = kHeaderSize;
    return true;
}

void Archive::close()
{
    if (m_dirty) {
        // The result is not passed on and shows only through lastError. A caller that must know
        // whether its changes were written calls commit first.
        commit();
    }
    forget();
    // Staged changes belong to this file; they must not follow the object to the next one.
    m_pending.clear();
    m_dirty = false;
}

// Leaves the path, the mode and the staged changes alone, because commit calls this halfway and
// still needs them. Clearing the stream state matters as well: closing a stream that is not open
// sets its fail bit.
void Archive::forget()
{
    m_file.close();
    m_file.clear();
    m_entries.clear();
    m_dataStart = 0;
}

bool Archive::get(const std::string& name, std::vector<char>& bytes)
{
    if (!isOpen()) {
        return fail(Error::NotOpen);
    }
    // Names need not be unique, and the first match in directory order wins; later ones can be
    // reached through getAt. Adding a name that exists does not replace it: the kept member comes
    // first and is still the one found, unless its removal is staged too.
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&name](const ArchiveEntry& entry) { return entry.name == name; });
    if (found == m_entries.end()) {
        return fail(Error::NoSuchMember);
    }
    return readEntry(*found, bytes);
}

bool Archive::getAt(std::size_t index, std::vector<char>& bytes)
{
    if (!isOpen()) {
        return fail(Error::NotOpen);
    }
    if (index >= m_entries.size()) {
        return fail(Error::NoSuchMember);
    }
    return readEntry(m_entries[index], bytes);
}

bool Archive::readEntry(const ArchiveEntry& entry, std::vector<char>& bytes)
{
    bytes.resize(entry.size);
    // Fail bits left by an earlier read would make the seek fail, so they are cleared first. With
    // a data start of 32, a member at offset 5 is read from byte 37.
    m_file.clear();
    m_file.seekg(static_cast<std::streamoff>(m_dataStart + entry.offset));
    m_file.read(bytes.data(), static_cast<std::streamsize>(entry.size));
    if (m_file.fail() || m_file.gcount() != static_cast<std::streamsize>(entry.size)) {
        m_file.clear();
        return fail(Error::ReadFailed);
    }
    if (crc32(bytes.data(), bytes.size()) != entry.crc) {
        return fail(Error::CrcMismatch);
    }
    return true;
}

bool Archive::addMember(const std::string& name, std::vector<char> bytes)
{
    ArchiveChange change;
    change.kind = ArchiveChange::AddBytes;
    change.name = name;
    change.bytes = std::move(bytes);
    return stage(std::move(change));
}

bool Archive::addFile(const std::string& name, const std::string& sourcePath)
{
    ArchiveChange change;
    change.kind = ArchiveChange::AddFile;
    change.name = name;
    change.sourcePath = sourcePath;
    return stage(std::move(change));
}

bool Archive::removeMember(const std::string& name)
{
    ArchiveChange change;
    change.kind = ArchiveChange::Remove;
    change.name = name;
    return stage(std::move(change));
}

bool Archive::stage(ArchiveChange change)
{
    if (!isOpen()) {
        return fail(Error::NotOpen);
    }
    if (m_readOnly) {
        return fail(Error::ReadOnly);
    }
    // The directory ends a name at its first NUL byte.
    if (change.name.find('\0') != std::string::npos) {
        return fail(Error::BadName);
    }
    // Nothing is checked against the directory here: removing an unknown name is no error, and a
    // missing source file comes to light in commit.
    m_pending.push_back(std::move(change));
    m_dirty = true;
    return true;
}

bool Archive::commit()
{
    if (!isOpen()) {
        return fail(Error::NotOpen);
    }
    if (!m_dirty) {
        return fail(Error::NothingStaged);
    }
    if (m_pending.empty()) {
        return true;
    }
    // Cleared before the work starts, so close does not repeat a commit that failed. The staged
    // list outlives a failure, and staging one more change makes the next commit apply the old
    // ones as well.
    m_dirty = false;

    ArchiveWriter writer(m_file, m_dataStart, m_entries, m_pending);
    if (!writer.plan()) {
        return fail(writer.error());
    }
    // Empty for a bare file name, which puts the temporary file in the working directory, again
    // beside the archive.
    const std::string directory = fs::path(m_path).parent_path().string();
    ArchiveTempFile out;
    if (!out.create(directory, m_clock())) {
        return fail(Error::TempFileFailed);
    }
    // From here on, an early return lets the destructor of out delete the unfinished file.
    if (!writer.write(out)) {
        return fail(writer.error());
    }
    if (!out.finish()) {
        return fail(Error::WriteFailed);
    }

    // The old archive stays in place until the rename replaces it in one step.
    forget();
    // The old stream had to stay open until the writer had copied the kept members, and is closed
    // before the swap because some platforms refuse to replace an open file.
    if (!replaceFile(out.path(), m_path)) {
        // Reopens the old archive so the object stays usable. openFile resets the error, so
        // ReplaceFailed is recorded after it.
        openFile(m_path, m_readOnly, false);
        return fail(Error::ReplaceFailed);
    }
    // The temporary name now belongs to nothing of ours, so the destructor must not remove it.
    out.keep();
    syncDirectory(directory);
    m_pending.clear();
    // Offsets, CRCs and the data start have all moved, so they are read back from the new file. A
    // failure here is reported although the new archive is already in place.
    return openFile(m_path, m_readOnly, false);
}

bool Archive::replaceFile(const std::string& temporary, const std::string& target)
{
    std::string reason;
    // The qualification is needed: unqualified, the name would find this member instead of the
    // free function.
    return vek::cmn::replaceFile(temporary, target, reason);
}

bool Archive::fail(Error error)
{
    m_error = error;
    return false;
}

const char* Archive::describe(Error error)
{
    // With no default case, a compiler that checks switches can point out a new Error missing
    // here; the final return covers values outside the enumeration.
    switch (error) {
    case Error::None:
        return "no error";
    case Error::NoSuchFile:
        return "no such file";
    case Error::DanglingLink:
        return "a symbolic link to a file that does not exist";
    case Error::CannotOpen:
        return "cannot be opened for reading";
    case Error::NotAFile:
        return "not a regular file";
    case Error::NotAnArchive:
        return "not an archive";
    case Error::DamagedDirectory:
        return "damaged directory";
    case Error::DataTooShort:
        return "data area shorter than the directory claims";
    case Error::CannotCreate:
        return "cannot be created";
    case Error::NotOpen:
        return "no archive is open";
    case Error::ReadOnly:
        return "opened read-only";
    case Error::BadName:
        return "member name holds a NUL byte";
    case Error::NoSuchMember:
        return "no such member";
    case Error::ReadFailed:
        return "read failed";
    case Error::CrcMismatch:
        return "CRC mismatch";
    case Error::NothingStaged:
        return "no changes staged";
    case Error::MissingSources:
        return "source files not found";
    case Error::TooLarge:
        return "members do not fit in 4 GiB";
    case Error::SourceChanged:
        return "a source file changed while it was copied";
    case Error::TempFileFailed:
        return "cannot create a temporary file beside the archive";
    case Error::WriteFailed:
        return "writing the new archive failed";
    case Error::ReplaceFailed:
        return "cannot replace the archive with the new file";
    }
    return "unknown error";
}

}  // namespace vek::cmn
