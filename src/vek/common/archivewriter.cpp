/*
 * Lays out and writes the new archive for a commit in two passes. plan merges the surviving old
 * entries with the added members and fixes their order, sizes and offsets; write then emits
 * header, directory and data exactly as planned, so it needs a plan that succeeded. In the member
 * list the first m_kept items are copied from the old archive and the rest come from staged
 * changes. The CRCs of added members are patched into the directory after their data is written.
 */
#include "vek/common/archivewriter.hpp"

#include "vek/common/archivetempfile.hpp"
#include "vek/common/crc32.hpp"
#include "vek/common/textutils.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <system_error>

namespace vek::cmn {

namespace {

const std::uint64_t kMaxOffset = std::numeric_limits<std::uint32_t>::max();

bool writeU32(ArchiveTempFile& out, std::uint32_t value)
{
    char bytes[4];
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first whatever the machine's own order, as the archive reader expects.
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    }
    return out.write(bytes, sizeof(bytes));
}

// The length of a file that can be read, or false when it cannot.
bool sourceSize(const std::string& path, std::uint64_t& size)
{
    std::error_code error;
    // Opening a directory as a stream can succeed on some systems, so the file type is checked as
    // well as whether it opens.
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    std::ifstream probe(path, std::ios::binary);
    if (!probe.is_open()) {
        return false;
    }
    size = std::filesystem::file_size(path, error);
    return !error;
}

}  // namespace

ArchiveWriter::ArchiveWriter(std::istream& archive, std::uint64_t dataStart,
                             const std::vector<ArchiveEntry>& entries,
                             const std::vector<ArchiveChange>& changes)
    : m_archive(archive), m_dataStart(dataStart), m_entries(entries), m_changes(changes),
      m_buffer(Archive::kCopyBufferSize)
{}

bool ArchiveWriter::isRemoved(const std::string& name) const
{
    // Applies to old entries only and ignores staging order: removing "a" and adding "a", in
    // either order, replaces the old member with the new one.
    return std::any_of(m_changes.begin(), m_changes.end(), [&name](const ArchiveChange& change) {
        return change.kind == ArchiveChange::Remove && change.name == name;
    });
}

bool ArchiveWriter::plan()
{
    m_members.clear();
    for (const ArchiveEntry& entry : m_entries) {
        if (!isRemoved(entry.name)) {
            // The old offset is kept apart because entry.offset is about to be overwritten, while
            // copyKept still has to find the bytes in the old file.
            m_members.push_back({entry, entry.offset, nullptr});
        }
    }
    // Old offsets in rising order let the old file be read front to back. Stable, because empty
    // members can share an offset and should keep their directory order.
    std::stable_sort(m_members.begin(), m_members.end(),
                     [](const Member& a, const Member& b) { return a.oldOffset < b.oldOffset; });
    m_kept = m_members.size();

    std::uint64_t total = 0;
    bool tooLarge = false;
    for (Member& member : m_members) {
        // Closes the gaps left by removals: with a (10 bytes), b (20) and c (5), removing b puts a
        // at 0 and c at 10, and a first added member at 15.
        tooLarge = tooLarge || total > kMaxOffset;
        member.entry.offset = static_cast<std::uint32_t>(total);
        total += member.entry.size;
    }
    int missing = 0;
    for (const ArchiveChange& change : m_changes) {
        std::uint64_t size = 0;
        if (change.kind == ArchiveChange::AddBytes) {
            size = change.bytes.size();
        } else if (change.kind == ArchiveChange::AddFile) {
            if (!sourceSize(change.sourcePath, size)) {
                // The loop goes on after a missing source so that one run names all of them.
                std::cerr << "Archive: Could not open file " << change.sourcePath << std::endl;
                ++missing;
                continue;
            }
        } else {
            continue;
        }
        // Offset and size must each fit in 32 bits. Of three 3 GiB members, the second starts at
        // 3221225472, which fits, and the third at 6442450944, which does not. The narrowing casts
        // below may then cut values off, but plan fails and they are not written.
        tooLarge = tooLarge || total > kMaxOffset || size > kMaxOffset;
        Member member;
        member.entry.name = change.name;
        member.entry.offset = static_cast<std::uint32_t>(total);
        member.entry.size = static_cast<std::uint32_t>(size);
        // Points into the list of changes, which must therefore stay unaltered until write is
        // done.
        member.change = &change;
        m_members.push_back(std::move(member));
        total += size;
    }
    if (missing > 0) {
        std::cerr << "Archive: " << missing << " files not found. Exiting.." << std::endl;
        return fail(Archive::Error::MissingSources);
    }
    if (tooLarge) {
        return fail(Archive::Error::TooLarge);
    }
    return true;
}

bool ArchiveWriter::write(ArchiveTempFile& out)
{
    char header[Archive::kHeaderSize];
    Archive::makeHeader(header, static_cast<std::uint32_t>(m_members.size()));
    bool written = out.write(header, sizeof(header));

    // The CRCs of added members are known only once their bytes are written.
    std::vector<std::int64_t> crcPositions(m_members.size(), 0);
    for (std::size_t i = 0; i < m_members.size() && written; ++i) {
        const ArchiveEntry& entry = m_members[i].entry;
        written = out.write(entry.name.c_str(), entry.name.size() + 1) && writeU32(out, entry.offset) &&
                  writeU32(out, entry.size);
        // Remembers where the CRC goes. For a first entry named "abc" that is 16 (header) + 4
        // (name and NUL) + 8 (offset and size) = 28. Added members get a 0 there for now.
        crcPositions[i] = out.position();
        written = written && writeU32(out, entry.crc);
    }
    if (!written) {
        return fail(Archive::Error::WriteFailed);
    }
    // Data must follow in member order, kept ones first, because the offsets in the directory were
    // handed out in that order.
    for (std::size_t i = 0; i < m_kept; ++i) {
        if (!copyKept(m_members[i], out)) {
            return false;
        }
    }
    for (std::size_t i = m_kept; i < m_members.size(); ++i) {
        std::uint32_t crc = 0;
        if (!writeAdded(m_members[i], out, crc)) {
            return false;
        }
        m_members[i].entry.crc = crc;
        // The return to the end is essential: without it the next member's bytes would overwrite
        // the directory just behind this CRC.
        if (!out.seek(crcPositions[i]) || !writeU32(out, crc) || !out.seekToEnd()) {
            return fail(Archive::Error::WriteFailed);
        }
    }
    return true;
}

// Copies without checking the CRC. The old value is carried over in the directory, so data already
// damaged still fails its check when read from the new archive.
bool ArchiveWriter::copyKept(const Member& member, ArchiveTempFile& out)
{
    m_archive.clear();
    m_archive.seekg(static_cast<std::streamoff>(m_dataStart + member.oldOffset));
    for (std::uint32_t left = member.entry.size; left > 0;) {
        // A member of 10000 bytes goes in pieces of 4096, 4096 and 1808; an empty one skips the
        // loop.
        const std::size_t piece = std::min<std::size_t>(left, m_buffer.size());
        m_archive.read(m_buffer.data(), static_cast<std::streamsize>(piece));
        if (m_archive.gcount() != static_cast<std::streamsize>(piece)) {
            m_archive.clear();
            return fail(Archive::Error::ReadFailed);
        }
        if (!out.write(m_buffer.data(), piece)) {
            return fail(Archive::Error::WriteFailed);
        }
        left -= static_cast<std::uint32_t>(piece);
    }
    return true;
}

bool ArchiveWriter::writeAdded(const Member& member, ArchiveTempFile& out, std::uint32_t& crc)
{
    const ArchiveChange& change = *member.change;
    if (change.kind == ArchiveChange::AddBytes) {
        crc = crc32(change.bytes.data(), change.bytes.size());
        // fail returns false, so a failed write both records its reason and becomes the result.
        return out.write(change.bytes.data(), change.bytes.size()) || fail(Archive::Error::WriteFailed);
    }
    // Exactly the size written into the directory: a file that has changed its length since the
    // plan would make the directory disagree with the data.
    std::ifstream source(change.sourcePath, std::ios::binary);
    crc = 0;
    for (std::uint32_t left = member.entry.size; left > 0;) {
        const std::size_t piece = std::min<std::size_t>(left, m_buffer.size());
        source.read(m_buffer.data(), static_cast<std::streamsize>(piece));
        if (source.gcount() != static_cast<std::streamsize>(piece)) {
            return fail(Archive::Error::SourceChanged);
        }
        // Feeding in the previous value continues the CRC across pieces. It covers the bytes
        // actually copied, so a source edited without changing its length still gets a matching
        // CRC.
        crc = crc32(m_buffer.data(), piece, crc);
        if (!out.write(m_buffer.data(), piece)) {
            return fail(Archive::Error::WriteFailed);
        }
        left -= static_cast<std::uint32_t>(piece);
    }
    // A byte left over means the source has grown since the plan. The is_open test is for a
    // planned size of 0, where the loop reads nothing and would not notice a file that has
    // vanished.
    if (!source.is_open() || source.peek() != std::ifstream::traits_type::eof()) {
        return fail(Archive::Error::SourceChanged);
    }
    return true;
}

bool ArchiveWriter::fail(Archive::Error error)
{
    m_error = error;
    return false;
}

}  // namespace vek::cmn
