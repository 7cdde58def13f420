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
// Links followed before a chain counts as a circle (as many as Linux follows).
const int kMaxLinks = 40;

std::string describeErrno(int error)
{
    return std::strerror(error);
}

// Gives the new file the permissions of the one it replaces. Windows refuses to rename over a
// read-only file, so there the old file loses its read-only attribute first.
bool keepMode(const std::string& temporary, const fs::path& target, fs::perms mode, std::string& reason)
{
    std::error_code error;
    fs::permissions(temporary, mode, error);
    if (error) {
        reason = "cannot give " + temporary + " the permissions of the file: " + error.message();
        return false;
    }
#ifdef _WIN32
    if ((mode & fs::perms::owner_write) == fs::perms::none) {
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, error);
    }
#else
    (void)target;
#endif
    return true;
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

std::string linkTarget(const std::string& path)
{
    fs::path current(path);
    for (int followed = 0; followed <= kMaxLinks; ++followed) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) {
            return current.string();
        }
        const fs::path next = fs::read_symlink(current, error);
        if (error) {
            return current.string();
        }
        current = next.is_absolute() ? next : (current.parent_path() / next).lexically_normal();
    }
    return std::string();
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& reason)
{
    const std::string resolved = linkTarget(path);
    if (resolved.empty()) {
        reason = "its symbolic links go round in a circle";
        return false;
    }
    const fs::path target(resolved);
    const std::string folder = target.parent_path().string();
    std::error_code noMode;
    const fs::file_status old = fs::status(target, noMode);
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
    if (fs::exists(old) && !keepMode(temporary, target, old.permissions(), reason)) {
        fs::remove(temporary, ignored);
        return false;
    }
    if (!replaceFile(temporary, resolved, reason)) {
        reason = "cannot rename " + temporary + " over it: " + reason;
        fs::remove(temporary, ignored);
        if (fs::exists(old)) {
            fs::permissions(target, old.permissions(), ignored);
        }
        return false;
    }
    syncDirectory(folder);
    return true;
}

}  // namespace vek::cmn
