#include "vek/common/atomicfile.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vek::cmn {

namespace fs = std::filesystem;

namespace {

// Names are tried while they are taken; a folder where this many are taken is not sane.
const int kMaxAtomicTempAttempts = 100;

std::string describeErrno(int error)
{
    return std::strerror(error);
}

}  // namespace

std::string atomicTempName(const std::string& fileName, unsigned number)
{
    return "." + fileName + "." + std::to_string(number) + ".tmp";
}

bool syncFileToDisk(std::FILE* file)
{
    if (std::fflush(file) != 0) {
        return false;
    }
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

bool replaceFile(const std::string& temporary, const std::string& target, std::string& reason)
{
    // Renaming over an existing file replaces it atomically on POSIX systems (and replaces it
    // on Windows too, where std::filesystem asks for that explicitly).
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        reason = error.message();
        return false;
    }
    return true;
}

void syncDirectory(const std::string& directory)
{
#ifndef _WIN32
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
#else
    (void)directory;
#endif
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& reason)
{
    const fs::path target(path);
    const std::string folder = target.parent_path().string();
    // Two programs writing the same file at once each get a temporary file of their own.
    std::minstd_rand numbers(static_cast<std::minstd_rand::result_type>(
        std::random_device()() ^
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())));

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(nullptr, &std::fclose);
    std::string temporary;
    for (int attempt = 0; attempt < kMaxAtomicTempAttempts && !file; ++attempt) {
        temporary = (target.parent_path() / atomicTempName(target.filename().string(), numbers())).string();
        // "x": never open a file that is there already.
        file.reset(std::fopen(temporary.c_str(), "wbx"));
        if (!file && errno != EEXIST) {
            reason = "cannot create " + temporary + ": " + describeErrno(errno);
            return false;
        }
    }
    if (!file) {
        reason = "no free name for a temporary file beside it";
        return false;
    }

    bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    written = written && syncFileToDisk(file.get());
    const int writeError = errno;
    written = std::fclose(file.release()) == 0 && written;
    std::error_code ignored;
    if (!written) {
        reason = "cannot write " + temporary + ": " + describeErrno(writeError);
        fs::remove(temporary, ignored);
        return false;
    }
    if (!replaceFile(temporary, path, reason)) {
        reason = "cannot rename " + temporary + " over it: " + reason;
        fs::remove(temporary, ignored);
        return false;
    }
    syncDirectory(folder);
    return true;
}

}  // namespace vek::cmn
