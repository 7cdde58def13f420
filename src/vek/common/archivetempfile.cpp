/*
 * Creates a uniquely named file, writes to it and deletes it in the destructor unless told to keep
 * it. Failures of writing and seeking are sticky, so a caller may run several steps and learn from
 * finish whether all of them worked. The expected order is create, writes and seeks, finish, then
 * keep once the file has been moved to its final name.
 */
#include "vek/common/archivetempfile.hpp"

#include "vek/common/atomicfile.hpp"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vek::cmn {

namespace {

const int kSkippedNumbers = 5;
// Names are tried while they are taken; a directory where this many are taken is not sane.
const int kMaxArchiveTempAttempts = 10000;

std::int64_t tellFile(std::FILE* file)
{
#ifdef _WIN32
    // long has 32 bits on Windows, so plain ftell could not express positions from 2 GiB on, which
    // an archive can reach.
    return _ftelli64(file);
#else
    return static_cast<std::int64_t>(ftello(file));
#endif
}

bool seekFile(std::FILE* file, std::int64_t position, int origin)
{
#ifdef _WIN32
    return _fseeki64(file, position, origin) == 0;
#else
    return fseeko(file, static_cast<off_t>(position), origin) == 0;
#endif
}

}  // namespace

ArchiveTempFile::~ArchiveTempFile()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
    // The path is set only once create has opened the file, so a name found taken is not deleted
    // here. The file is closed first, since an open one cannot be removed on every platform.
    if (!m_path.empty() && !m_keep) {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
}

std::string ArchiveTempFile::fileName(std::uint32_t number)
{
    return "VEKArchive_tmp_" + std::to_string(number) + ".dat";
}

bool ArchiveTempFile::create(const std::string& directory, std::int64_t seconds)
{
    // minstd_rand is the minimal-standard generator (48271, 2^31 - 1); it turns a seed of 0
    // into 1 itself.
    std::minstd_rand numbers(static_cast<std::minstd_rand::result_type>(seconds % 2147483647));
    numbers.discard(kSkippedNumbers);
    const std::filesystem::path folder(directory);
    for (int attempt = 0; attempt < kMaxArchiveTempAttempts; ++attempt) {
        const std::string candidate = (folder / fileName(numbers())).string();
        std::error_code error;
        // symlink_status does not follow links, so a dangling link counts as taken. So does a name
        // whose state cannot be determined.
        if (std::filesystem::symlink_status(candidate, error).type() !=
            std::filesystem::file_type::not_found) {
            continue;
        }
        // "x": fail rather than open a file that appeared since the check.
        m_file = std::fopen(candidate.c_str(), "wbx");
        if (m_file != nullptr) {
            m_path = candidate;
            return true;
        }
        // A name taken since the check leads on to the next number. Other errors, such as a
        // missing directory, would meet the next name too, so they end the search.
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool ArchiveTempFile::write(const void* data, std::size_t size)
{
    if (m_file == nullptr || m_failed) {
        return false;
    }
    // An empty write succeeds without looking at data, which may be null for an empty vector.
    if (size > 0 && std::fwrite(data, 1, size, m_file) != size) {
        m_failed = true;
    }
    return !m_failed;
}

std::int64_t ArchiveTempFile::position()
{
    // Gives -1 when the position is unknown, without marking a failure; seeking to that value
    // later fails and does mark one.
    return m_file != nullptr ? tellFile(m_file) : -1;
}

bool ArchiveTempFile::seek(std::int64_t position)
{
    if (m_file == nullptr || !seekFile(m_file, position, SEEK_SET)) {
        m_failed = true;
    }
    return !m_failed;
}

bool ArchiveTempFile::seekToEnd()
{
    if (m_file == nullptr || !seekFile(m_file, 0, SEEK_END)) {
        m_failed = true;
    }
    return !m_failed;
}

bool ArchiveTempFile::finish()
{
    if (m_file == nullptr) {
        return false;
    }
    bool ok = !m_failed && syncFileToDisk(m_file) && std::ferror(m_file) == 0;
    // fclose comes first in the condition so that the file is closed even after a failure. It can
    // itself report a failed write of buffered bytes.
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    m_failed = !ok;
    return ok;
}

}  // namespace vek::cmn
