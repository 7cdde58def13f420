/*
 * Takes locks on one path through several FileLock objects, first within a process and then across
 * a fork, and checks who gets Locked or Busy. A lock ends with unlock, with its object or with its
 * process, and the next taker must then succeed. A path in a missing folder gives Failed instead.
 */
#include "support/tempfiles.hpp"
#include "vek/common/filelock.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

using vek::cmn::FileLock;
using zelmo::test::TempDir;

namespace {

const std::chrono::milliseconds kNoWait(0);
// The Busy check looks for "50 ms" in the reason, so the two change together.
const std::chrono::milliseconds kShortWait(50);

}  // namespace

TEST(FileLock, OneHolderAtATimeAndTheFileStays)
{
    TempDir dir;
    const std::string path = dir / "data.lock";
    FileLock first;
    FileLock second;
    ASSERT_EQ(first.lock(path, kNoWait), FileLock::Status::Locked) << first.reason();
    EXPECT_TRUE(first.isLocked());
    EXPECT_EQ(second.lock(path, kShortWait), FileLock::Status::Busy) << "a second holder in the same process";
    EXPECT_FALSE(second.isLocked());
    EXPECT_NE(second.reason().find("50 ms"), std::string::npos) << second.reason();

    first.unlock();
    EXPECT_EQ(second.lock(path, kNoWait), FileLock::Status::Locked) << second.reason();
    {
        FileLock scoped;
        // second must let go first; scoped then holds the lock until the closing brace destroys
        // it.
        second.unlock();
        ASSERT_EQ(scoped.lock(path, kNoWait), FileLock::Status::Locked);
    }
    EXPECT_EQ(first.lock(path, kNoWait), FileLock::Status::Locked) << "released when destroyed";
    first.unlock();
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(FileLock, AMissingFolderFailsWithItsName)
{
    TempDir dir;
    FileLock lock;
    EXPECT_EQ(lock.lock(dir / "no-such-folder/data.lock", kNoWait), FileLock::Status::Failed);
    EXPECT_NE(lock.reason().find("no-such-folder"), std::string::npos) << lock.reason();
    EXPECT_FALSE(lock.isLocked());
}

#ifndef _WIN32
// Another process holding the lock keeps it from this one until it lets go (here by ending).
TEST(FileLock, AnotherProcessHoldsItUntilItEnds)
{
    TempDir dir;
    const std::string path = dir / "data.lock";
    // The child reports over ready once it has tried the lock; the parent ends it by closing
    // release.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With its own copy of the write end open, the child's read below would never see the end
        // of the pipe.
        close(release[1]);
        FileLock held;
        const char locked = held.lock(path, kNoWait) == FileLock::Status::Locked ? 'y' : 'n';
        char ignored = 0;
        const bool ok = write(ready[1], &locked, 1) == 1 && read(release[0], &ignored, 1) >= 0;
        // _exit runs no destructors, so the end of the process frees the lock, not FileLock's
        // destructor.
        _exit(ok ? 0 : 1);
    }
    close(release[0]);
    char locked = 0;
    ASSERT_EQ(read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, 'y');
    FileLock mine;
    EXPECT_EQ(mine.lock(path, kShortWait), FileLock::Status::Busy);
    close(release[1]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(mine.lock(path, kShortWait), FileLock::Status::Locked) << mine.reason();
    close(ready[0]);
    close(ready[1]);
}
#endif
