#pragma once

#include <chrono>
#include <string>

namespace vek::cmn {

// An advisory lock on a file of its own (created when missing, never deleted), shared by every
// process and thread that locks the same file: only one holds it at a time. It guards nothing by
// itself; writers that agree to take it first do not interleave. Released when destroyed.
class FileLock
{
public:
    enum class Status
    {
        Locked,  // held until unlock() or the end of this object
        Busy,    // another holder kept it for the whole wait
        Failed,  // the lock file cannot be opened; reason() says why
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock on the file at path, trying again until wait has passed.
    Status lock(const std::string& path, std::chrono::milliseconds wait);
    void unlock();
    bool isLocked() const { return m_locked; }
    const std::string& reason() const { return m_reason; }

private:
    bool open(const std::string& path);
    bool tryLock();

#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    bool m_locked = false;
    std::string m_reason;
};

}  // namespace vek::cmn
