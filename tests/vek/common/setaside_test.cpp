/*
 * Checks how setAside moves a file to a suffixed name beside it and returns the new path, or an
 * empty string with a reason when the move fails. Aged files are laid out in a temporary
 * directory, the call is made, and the directory is read back. Distinct contents tell the moved
 * file from the ones that were there before.
 */
#include "support/tempfiles.hpp"
#include "vek/common/setaside.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using zelmo::test::TempDir;

namespace {

// Allows f.bad, f.bad.1 and f.bad.2; the table's full cases depend on this count.
const int kCopies = 3;

// Writes the file with a modification time `age` hours ago.
void writeAged(const std::string& path, const std::string& text, int age)
{
    std::ofstream(path, std::ios::binary) << text;
    // The stream above is a temporary that closes at the end of its statement, so no later write
    // can renew the time set here.
    std::filesystem::last_write_time(path,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(age));
}

}  // namespace

TEST(SetAside, TakesTheFirstFreeNameThenTheOldest)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, int>> taken;  // names beside the file, and their age
        std::string expected;
    };
    // With ages of 2, 5 and 3 hours the five-hour-old f.bad.1 is replaced; in the gap case the
    // lowest free name wins.
    const Case cases[] = {
        {"none taken", {}, "f.bad"},
        {"first taken", {{"f.bad", 1}}, "f.bad.1"},
        {"a gap", {{"f.bad", 1}, {"f.bad.2", 1}}, "f.bad.1"},
        {"all taken, the middle oldest", {{"f.bad", 2}, {"f.bad.1", 5}, {"f.bad.2", 3}}, "f.bad.1"},
        {"all taken, the last oldest", {{"f.bad", 2}, {"f.bad.1", 3}, {"f.bad.2", 9}}, "f.bad.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const auto& [name, age] : c.taken) {
            writeAged(dir / name, "old " + name, age);
        }
        writeAged(dir / "f", "new", 0);
        std::string reason;
        const std::string kept = vek::cmn::setAside(dir / "f", ".bad", kCopies, reason);
        EXPECT_EQ(kept, dir / c.expected) << reason;
        EXPECT_EQ(zelmo::test::readFile(kept), "new");
        EXPECT_FALSE(std::filesystem::exists(dir / "f"));
        for (const auto& [name, age] : c.taken) {
            if (name != c.expected) {
                EXPECT_EQ(zelmo::test::readFile(dir / name), "old " + name) << "the others stay";
            }
        }
    }
}

#ifndef _WIN32
TEST(SetAside, TheFileBehindALinkMovesBesideItselfAndTheLinkStays)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "data");
    writeAged(dir / "data/real", "bad", 0);
    // The target is relative to the link's own folder, so it resolves to data/real inside dir.
    std::filesystem::create_symlink("data/real", dir / "f");
    std::string reason;
    EXPECT_EQ(vek::cmn::setAside(dir / "f", ".bad", kCopies, reason), dir / "data/real.bad") << reason;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "f"));
    EXPECT_EQ(zelmo::test::readFile(dir / "data/real.bad"), "bad");
}
#endif

TEST(SetAside, AFileThatCannotMoveIsNamedInTheReason)
{
    TempDir dir;
    std::string reason;
    EXPECT_EQ(vek::cmn::setAside(dir / "missing", ".bad", kCopies, reason), "");
    EXPECT_NE(reason.find("missing.bad"), std::string::npos) << reason;
}
