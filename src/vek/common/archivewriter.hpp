#pragma once

#include "vek/common/archive.hpp"

#include <cstdint>
#include <istream>
#include <vector>

namespace vek::cmn {

class ArchiveTempFile;

// Writes the new file of an archive from its kept members and its staged changes: the kept
// members in ascending order of their old offsets, then the added ones in staging order, laid
// out back to back from offset 0. Member data passes through one 4096-byte buffer.
class ArchiveWriter
{
public:
    ArchiveWriter(std::istream& archive, std::uint64_t dataStart, const std::vector<ArchiveEntry>& entries,
                  const std::vector<ArchiveChange>& changes);

    // Lays out the new directory. Source files that cannot be read are reported on standard
    // error and fail the plan, as do members that would not fit 32-bit offsets.
    bool plan();
    // Writes header, directory and data; plan() must have succeeded.
    bool write(ArchiveTempFile& out);

    Archive::Error error() const { return m_error; }

private:
    struct Member
    {
        ArchiveEntry entry;
        std::uint64_t oldOffset = 0;            // kept members
        const ArchiveChange* change = nullptr;  // added members
    };

    bool isRemoved(const std::string& name) const;
    bool copyKept(const Member& member, ArchiveTempFile& out);
    bool writeAdded(const Member& member, ArchiveTempFile& out, std::uint32_t& crc);
    bool fail(Archive::Error error);

    std::istream& m_archive;
    std::uint64_t m_dataStart;
    const std::vector<ArchiveEntry>& m_entries;
    const std::vector<ArchiveChange>& m_changes;
    std::vector<Member> m_members;
    std::size_t m_kept = 0;
    std::vector<char> m_buffer;
    Archive::Error m_error = Archive::Error::None;
};

}  // namespace vek::cmn
