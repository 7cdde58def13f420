#pragma once

#include "vek/core/noncopyable.hpp"

#include <cstdint>
#include <cstdio>
#include <string>

namespace vek::cmn {

// The file an archive is rewritten into before it replaces the archive: created beside the
// archive (so the replacement is a rename within one file system), never over an existing file,
// and removed again unless kept.
class ArchiveTempFile : public core::NonCopyable
{
public:
    ArchiveTempFile() = default;
    ~ArchiveTempFile();

    // "VEKArchive_tmp_" + number + ".dat" in directory ("" is the working directory), numbered by
    // the minimal-standard generator seeded with the time in seconds; the first five numbers are
    // skipped, later ones are tried in turn while their names are taken.
    bool create(const std::string& directory, std::int64_t seconds);

    bool write(const void* data, std::size_t size);
    std::int64_t position();
    bool seek(std::int64_t position);
    bool seekToEnd();

    // Flushes the file to the disk and closes it; false when any write failed.
    bool finish();
    // Keeps the file when this object goes (after it has been renamed into place).
    void keep() { m_keep = true; }

    const std::string& path() const { return m_path; }

    static std::string fileName(std::uint32_t number);

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_failed = false;
    bool m_keep = false;
};

}  // namespace vek::cmn
