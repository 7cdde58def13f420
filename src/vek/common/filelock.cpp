#include "vek/common/filelock.hpp"

#include <cerrno>
#include <cstring>
#include <thread>

#ifdef _WIN32
#include "vek/common/textutils.hpp"

#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace vek::cmn {

namespace {

// How long a busy lock is left before it is tried again.
const std::chrono::milliseconds kRetryInterval(10);

}  // namespace

FileLock::~FileLock()
{
    unlock();
}

FileLock::Status FileLock::lock(const std::string& path, std::chrono::milliseconds wait)
{
    unlock();
    m_reason.clear();
    if (!open(path)) {
        return Status::Failed;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!tryLock()) {
        if (!m_reason.empty()) {
            unlock();
            return Status::Failed;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            unlock();
            m_reason = "held by another program for longer than " + std::to_string(wait.count()) + " ms";
            return Status::Busy;
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
    m_locked = true;
    return Status::Locked;
}

#ifdef _WIN32

bool FileLock::open(const std::string& path)
{
    const std::wstring name = toWide(path);
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // A lock file left read-only still locks: LockFileEx needs read access only.
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
        handle = CreateFileW(name.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    }
    if (handle == INVALID_HANDLE_VALUE) {
        m_reason = "cannot open " + path + " (Windows error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    m_handle = handle;
    return true;
}

bool FileLock::tryLock()
{
    OVERLAPPED from{};
    if (LockFileEx(m_handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &from)) {
        return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
        m_reason = "cannot lock it (Windows error " + std::to_string(error) + ")";
    }
    return false;
}

void FileLock::unlock()
{
    if (m_handle == nullptr) {
        return;
    }
    if (m_locked) {
        OVERLAPPED from{};
        UnlockFileEx(m_handle, 0, 1, 0, &from);
    }
    CloseHandle(m_handle);
    m_handle = nullptr;
    m_locked = false;
}

#else

bool FileLock::open(const std::string& path)
{
    // Without O_CLOEXEC a child process started meanwhile would keep the lock alive.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A lock file left read-only still locks: flock needs no write access.
    if (fd < 0 && errno == EACCES) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        m_reason = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    m_fd = fd;
    return true;
}

bool FileLock::tryLock()
{
    // flock, not fcntl: its lock belongs to the open file, so two threads of one process
    // exclude each other too, and closing another descriptor of the file keeps it.
    if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
        m_reason = std::string("cannot lock it: ") + std::strerror(errno);
    }
    return false;
}

void FileLock::unlock()
{
    if (m_fd < 0) {
        return;
    }
    // Closing the descriptor releases the lock.
    ::close(m_fd);
    m_fd = -1;
    m_locked = false;
}

#endif

}  // namespace vek::cmn
