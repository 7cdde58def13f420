/*
 * Checks that a file written atomically holds either its old content or its new one, whole. Most
 * tests write a first content, try a second write under some difficulty (a read-only folder, a
 * chain of links, a kill), then read the file back. Failed writes must return false with a reason
 * that names the trouble. Tests that need POSIX permissions, symbolic links or fork are left out
 * on Windows.
 */
#include "support/tempfiles.hpp"
#include "support/unprivileged.hpp"
#include "vek/common/atomicfile.hpp"
#include "vek/common/wholefile.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

using zelmo::test::TempDir;

namespace {

std::string read(const std::string& path)
{
    // A failed read is only noted, because gtest's ASSERT macros cannot be used in a function that
    // returns a value; the caller then compares whatever bytes holds.
    std::string bytes;
    EXPECT_TRUE(vek::cmn::readWholeFile(path, bytes)) << path;
    return bytes;
}

}  // namespace

TEST(AtomicFile, WritesANewFileAndReplacesAnOldOneLeavingNothingElseBehind)
{
    TempDir dir;
    const std::string path = dir / "settings.xml";
    std::string reason;
    ASSERT_TRUE(vek::cmn::writeFileAtomically(path, "first", reason)) << reason;
    EXPECT_EQ(read(path), "first");
    ASSERT_TRUE(vek::cmn::writeFileAtomically(path, "second, longer", reason)) << reason;
    EXPECT_EQ(read(path), "second, longer");
    ASSERT_TRUE(vek::cmn::writeFileAtomically(path, "", reason)) << reason;
    EXPECT_EQ(read(path), "");
    EXPECT_EQ(dir.list(), std::vector<std::string>{"settings.xml"});
}

TEST(AtomicFile, TemporaryNameIsHiddenBesideTheTarget)
{
    EXPECT_EQ(vek::cmn::atomicTempName("profile.xml", 42), ".profile.xml.42.tmp");
}

TEST(AtomicFile, MissingFolderIsNamedInTheReason)
{
    TempDir dir;
    std::string reason;
    EXPECT_FALSE(vek::cmn::writeFileAtomically(dir / "no-such-folder/settings.xml", "new", reason));
    EXPECT_NE(reason.find("no-such-folder"), std::string::npos) << reason;
    EXPECT_TRUE(dir.list().empty());
}

#ifndef _WIN32
TEST(AtomicFile, FolderThatCannotBeWrittenKeepsTheOldFileAndSaysWhy)
{
    TempDir dir;
    const std::string path = dir / "settings.xml";
    std::string reason;
    ASSERT_TRUE(vek::cmn::writeFileAtomically(path, "old", reason)) << reason;
    // Mode 0755: other users may enter and read the folder but cannot create a file in it.
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                        std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                        std::filesystem::perms::others_exec);
    // Root passes over permission bits, so the write is tried without privileges. The reason is
    // checked inside the lambda, and only the combined result comes out.
    EXPECT_TRUE(zelmo::test::withoutPrivileges([&] {
        std::string why;
        return !vek::cmn::writeFileAtomically(path, "new", why) &&
               why.find("cannot create") != std::string::npos;
    }));
    EXPECT_EQ(read(path), "old");
    EXPECT_EQ(dir.list(), std::vector<std::string>{"settings.xml"});
}

// The file a link leads to is replaced beside itself, keeping its permissions; the link stays.
TEST(AtomicFile, WritesThroughLinksAndKeepsTheMode)
{
    struct Case
    {
        const char* name;
        const char* link;  // to real/data.xml from the link's folder; null for no link
        // Set on the old file before the second write and expected on the new one; 0444 shows that
        // a read-only file can still be replaced.
        std::filesystem::perms mode;
    };
    using P = std::filesystem::perms;
    const Case cases[] = {
        {"plain, read-only", nullptr, P::owner_read | P::group_read | P::others_read},
        {"plain, private", nullptr, P::owner_read | P::owner_write},
        {"relative link, read-only", "../real/data.xml", P::owner_read | P::group_read | P::others_read},
        {"link to a link", "second", P::owner_read | P::owner_write | P::group_read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::filesystem::create_directory(dir.path() / "real");
        std::filesystem::create_directory(dir.path() / "game");
        const std::string target = c.link ? dir / "real/data.xml" : dir / "game/settings.xml";
        const std::string path = dir / "game/settings.xml";
        if (c.link) {
            std::filesystem::create_symlink(c.link, path);
            // Used by the last case: settings.xml leads to second, which leads to
            // ../real/data.xml, so two links must be followed, each read from the folder game.
            std::filesystem::create_symlink("../real/data.xml", dir / "game/second");
        }
        std::string reason;
        ASSERT_TRUE(vek::cmn::writeFileAtomically(target, "old", reason)) << reason;
        std::filesystem::permissions(target, c.mode);
        ASSERT_TRUE(vek::cmn::writeFileAtomically(path, "new", reason)) << reason;
        EXPECT_EQ(read(target), "new");
        EXPECT_EQ(std::filesystem::status(target).permissions(), c.mode);
        EXPECT_EQ(std::filesystem::is_symlink(path), c.link != nullptr);
        // The resolved path must equal target, with the .. of the link text gone; without a link
        // it is path itself.
        EXPECT_EQ(vek::cmn::linkTarget(path), target);
        const auto inReal = std::distance(std::filesystem::directory_iterator(dir.path() / "real"),
                                          std::filesystem::directory_iterator());
        EXPECT_EQ(inReal, c.link ? 1 : 0) << "no temporary file left";
    }
}

TEST(AtomicFile, LinksInACircleAreRefused)
{
    TempDir dir;
    std::filesystem::create_symlink("b", dir / "a");
    std::filesystem::create_symlink("a", dir / "b");
    EXPECT_EQ(vek::cmn::linkTarget(dir / "a"), "");
    std::string reason;
    EXPECT_FALSE(vek::cmn::writeFileAtomically(dir / "a", "new", reason));
    EXPECT_NE(reason.find("circle"), std::string::npos) << reason;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "a"));
}

// A writer killed at any moment leaves the old file or the new one, each whole.
TEST(AtomicFile, AWriterKilledMidWriteNeverLeavesAPartialFile)
{
    TempDir dir;
    const std::string path = dir / "big.dat";
    // Versions differ in every byte, so any mix or cut of two shows.
    const std::size_t size = 4 << 20;
    // One letter fills the whole 4 MiB: version(1) is all b, and so is version(27), since 27 % 26
    // is 1.
    const auto version = [size](int n) {
        return std::string(size, static_cast<char>('a' + n % 26));
    };
    std::string reason;
    ASSERT_TRUE(vek::cmn::writeFileAtomically(path, version(0), reason)) << reason;

    bool replaced = false;
    for (int round = 0; round < 8; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child writes until it is killed, so it never returns into the test framework.
            for (int n = 1;; ++n) {
                std::string why;
                vek::cmn::writeFileAtomically(path, version(n), why);
            }
        }
        // The delay grows from 20 ms to 279 ms in round 7, so the kills fall at different points
        // of the writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 37 * round));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child's end makes sure that no writer is still at work when the file is
        // read.
        waitpid(child, &status, 0);

        const std::string bytes = read(path);
        ASSERT_EQ(bytes.size(), size) << "round " << round;
        EXPECT_EQ(bytes.find_first_not_of(bytes[0]), std::string::npos) << "round " << round;
        // The first file is all a, so another letter proves that a child finished a write;
        // otherwise the checks above would have seen only the old file.
        replaced = replaced || bytes[0] != 'a';
    }
    EXPECT_TRUE(replaced) << "no write finished at all";
}
#endif
