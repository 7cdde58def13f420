/*
 * Reads real files from a temporary directory through readWholeFile and compares the bytes that
 * arrive. The content is appended to what the target already holds, an optional third argument
 * caps the number of bytes taken, and a vector serves as target as well as a string. An empty file
 * is a success; a missing file or a directory is a failure that leaves the target empty.
 */
#include "vek/common/wholefile.hpp"

#include "support/archivefiles.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vek::cmn::readWholeFile;
using zelmo::test::TempDir;
using zelmo::test::writeFile;

TEST(WholeFile, ReadsAppendsAndStopsAtTheLimit)
{
    TempDir dir;
    // Longer than one read buffer, so the limit falls inside a later piece.
    std::string contents(40000, 'x');
    // Distinct first and last bytes make a dropped or misplaced end visible among the x's.
    contents[0] = 'a';
    contents.back() = 'z';
    writeFile(dir / "f.bin", contents);

    std::string whole = "head:";
    ASSERT_TRUE(readWholeFile(dir / "f.bin", whole));
    EXPECT_EQ(whole, "head:" + contents);

    std::string limited;
    // Stopping at the limit is a success: 20001 of the 40000 bytes arrive and the call still
    // returns true.
    ASSERT_TRUE(readWholeFile(dir / "f.bin", limited, 20001));
    EXPECT_EQ(limited, contents.substr(0, 20001));

    std::vector<char> bytes;
    ASSERT_TRUE(readWholeFile(dir / "f.bin", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), contents);

    std::string empty;
    writeFile(dir / "empty", "");
    EXPECT_TRUE(readWholeFile(dir / "empty", empty));
    EXPECT_TRUE(empty.empty());
}

TEST(WholeFile, MissingFileAndDirectoryFail)
{
    TempDir dir;
    std::string bytes;
    EXPECT_FALSE(readWholeFile(dir / "missing", bytes));
    EXPECT_FALSE(readWholeFile(dir.path().string(), bytes)) << "a directory opens but cannot be read";
    EXPECT_TRUE(bytes.empty());
}
