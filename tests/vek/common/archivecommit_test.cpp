/*
 * Stages additions and removals on an archive and checks what a commit leaves on disk. A commit
 * writes a complete new file beside the old one and renames it into place through replaceFile,
 * which WatchedArchive overrides to record the temporary name or to refuse. A fixed clock makes
 * those names predictable. Successful commits are compared byte for byte with a freshly packed
 * archive, and failed ones must leave the old file unchanged and no temporary file behind. Closing
 * or destroying an archive commits too, so scopes and the order of calls matter in these tests.
 */
#include "vek/common/archive.hpp"

#include "support/archivefiles.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using vek::cmn::Archive;
using vek::cmn::ArchiveChange;
using namespace zelmo::test;

namespace {

// Below 2147483647, so the reduction in tempNumber leaves it unchanged and it is the seed itself.
const std::int64_t kNow = 1700000000;

// The minimal-standard generator written out: the n-th number after seeding with the time.
std::uint32_t tempNumber(std::int64_t seconds, int n)
{
    std::uint64_t x = static_cast<std::uint64_t>(seconds % 2147483647);
    // Zero would stay zero under multiplication and give the same name forever, so the seed is
    // moved to 1.
    if (x == 0) {
        x = 1;
    }
    for (int i = 0; i < n; ++i) {
        // x stays below 2^31 and the factor is below 2^16, so the product fits easily in 64 bits.
        // With n = 0 the loop does not run and the result is the seed.
        x = x * 48271 % 2147483647;
    }
    return static_cast<std::uint32_t>(x);
}

std::string tempName(int n)
{
    return "VEKArchive_tmp_" + std::to_string(tempNumber(kNow, n)) + ".dat";
}

// Watches the rename that puts a new archive in place, and can make it fail.
class WatchedArchive : public Archive
{
public:
    WatchedArchive() : Archive([] { return kNow; }) {}
    // Closing here commits pending changes while the override below is still in effect. In the
    // base destructor a virtual call would no longer reach this class.
    ~WatchedArchive() override { close(); }

    bool failReplace = false;
    std::string temporary;

protected:
    bool replaceFile(const std::string& from, const std::string& to) override
    {
        temporary = from;
        EXPECT_TRUE(std::filesystem::exists(from));
        // With failReplace set, the real rename is never tried, so the new file stays where it was
        // written and the commit has to remove it.
        return !failReplace && Archive::replaceFile(from, to);
    }
};

class ArchiveCommit : public ::testing::Test
{
protected:
    TempDir dir;
    std::string path = dir / "pack.dat";
    // Declared last and so destroyed first: a commit made on destruction still finds its folder.
    WatchedArchive archive;

    void expectMember(const std::string& name, const std::string& bytes)
    {
        SCOPED_TRACE(name);
        std::vector<char> read;
        EXPECT_TRUE(archive.get(name, read));
        EXPECT_EQ(text(read), bytes);
    }
};

}  // namespace

TEST_F(ArchiveCommit, KeptMembersByOldOffsetThenAdditionsInStagingOrder)
{
    // Directory order differs from data order: "c" lies first, then "a", then "b".
    writeFile(path,
              rawArchive({{"a", 3, 5, crcOf("alpha")}, {"b", 8, 4, crcOf("beta")}, {"c", 0, 3, crcOf("cee")}},
                         "ceealphabeta"));
    // 10000 bytes take two full buffers and a rest of 1808, so both whole and partial blocks are
    // copied.
    const std::string big(10000, 'q');  // crosses the 4096-byte copy buffer
    writeFile(dir / "big.bin", big);
    ASSERT_TRUE(archive.open(path, false));
    ASSERT_TRUE(archive.removeMember("b"));
    ASSERT_TRUE(archive.addFile("zelmo/big.bin", dir / "big.bin"));
    ASSERT_TRUE(archive.addMember("x", bytesOf("xylophone")));
    EXPECT_TRUE(archive.isDirty());
    ASSERT_TRUE(archive.commit());
    EXPECT_FALSE(archive.isDirty());
    EXPECT_TRUE(archive.pending().empty());

    // Removing "b" frees offset 8, where the first addition now starts. "c" takes 0 to 2 and "a"
    // takes 3 to 7; the big member then ends at 10008, where "x" begins. The new directory follows
    // this data order, not the old directory's.
    const struct
    {
        const char* name;
        std::uint32_t offset;
        std::string bytes;
    } expected[] = {{"c", 0, "cee"}, {"a", 3, "alpha"}, {"zelmo/big.bin", 8, big}, {"x", 10008, "xylophone"}};
    ASSERT_EQ(archive.entries().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        const auto& entry = archive.entries()[i];
        EXPECT_EQ(entry.name, expected[i].name);
        EXPECT_EQ(entry.offset, expected[i].offset);
        EXPECT_EQ(entry.size, expected[i].bytes.size());
        EXPECT_EQ(entry.crc, crcOf(expected[i].bytes));
        expectMember(expected[i].name, expected[i].bytes);
    }
    // Exactly the layout the format describes, and no temporary file left over.
    EXPECT_EQ(readFile(path),
              packedArchive({{"c", "cee"}, {"a", "alpha"}, {"zelmo/big.bin", big}, {"x", "xylophone"}}));
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"big.bin", "pack.dat"}));
}

TEST_F(ArchiveCommit, KeptMembersKeepTheirStoredCrc)
{
    // The stored CRC does not match "abc". Kept bytes are copied without that check and the CRC is
    // carried over; computing a new one would make a damaged member look intact.
    writeFile(path, rawArchive({{"damaged", 0, 3, 0x12345678}, {"gone", 3, 1, crcOf("g")}}, "abcg"));
    ASSERT_TRUE(archive.open(path, false));
    ASSERT_TRUE(archive.removeMember("gone"));
    ASSERT_TRUE(archive.commit());
    EXPECT_EQ(readFile(path), rawArchive({{"damaged", 0, 3, 0x12345678}}, "abc"));
}

TEST_F(ArchiveCommit, RemovalTakesEveryMemberOfTheName)
{
    writeFile(path, packedArchive({{"dup", "1"}, {"keep", "2"}, {"dup", "3"}}));
    ASSERT_TRUE(archive.open(path, false));
    ASSERT_TRUE(archive.removeMember("dup"));
    // Removing a name that no member has is accepted and changes nothing.
    ASSERT_TRUE(archive.removeMember("not there"));
    ASSERT_TRUE(archive.commit());
    EXPECT_EQ(readFile(path), packedArchive({{"keep", "2"}}));
}

TEST_F(ArchiveCommit, RemoveThenAddReplacesAMember)
{
    writeFile(path, packedArchive({{"a", "old"}, {"b", "bee"}}));
    ASSERT_TRUE(archive.open(path, false));
    // The removal concerns the member already in the file, not the one staged after it. The
    // replacement counts as an addition, so "a" moves behind "b".
    ASSERT_TRUE(archive.removeMember("a"));
    ASSERT_TRUE(archive.addMember("a", bytesOf("new")));
    ASSERT_TRUE(archive.commit());
    EXPECT_EQ(readFile(path), packedArchive({{"b", "bee"}, {"a", "new"}}));
}

TEST_F(ArchiveCommit, NothingStagedOrAlreadyCommittedLeavesTheFileAlone)
{
    writeFile(path, packedArchive({{"a", "alpha"}}));
    const auto written = std::filesystem::last_write_time(path);
    ASSERT_TRUE(archive.open(path, false));
    EXPECT_FALSE(archive.commit());
    EXPECT_EQ(archive.lastError(), Archive::Error::NothingStaged);
    EXPECT_EQ(std::filesystem::last_write_time(path), written);
    // The name is recorded when replaceFile is called, so an empty string means that the commit
    // stopped before the rename.
    EXPECT_TRUE(archive.temporary.empty()) << "no new file was written";

    ASSERT_TRUE(archive.addMember("b", bytesOf("beta")));
    ASSERT_TRUE(archive.commit());
    const std::string committed = readFile(path);
    // The successful commit filled this in; it is cleared so that the next check sees only the
    // second attempt.
    archive.temporary.clear();
    EXPECT_FALSE(archive.commit()) << "not dirty after a commit";
    EXPECT_TRUE(archive.temporary.empty());
    EXPECT_EQ(readFile(path), committed);
}

// A successful commit empties the staged list, so the next commit does not apply it again.
TEST_F(ArchiveCommit, EachCommitAppliesOnlyWhatWasStagedSinceTheLast)
{
    ASSERT_TRUE(archive.open(path, false));
    ASSERT_TRUE(archive.addMember("a", bytesOf("1")));
    ASSERT_TRUE(archive.commit());
    ASSERT_TRUE(archive.addMember("b", bytesOf("2")));
    ASSERT_TRUE(archive.commit());
    EXPECT_EQ(readFile(path), packedArchive({{"a", "1"}, {"b", "2"}}));
}

TEST_F(ArchiveCommit, CloseAndDestructionCommitStagedChanges)
{
    ASSERT_TRUE(archive.open(path, false));
    ASSERT_TRUE(archive.addMember("on close", bytesOf("1")));
    // Closing also releases the file before a second object opens the same path below.
    archive.close();
    EXPECT_EQ(readFile(path), packedArchive({{"on close", "1"}}));
    {
        Archive other;
        ASSERT_TRUE(other.open(path, false));
        ASSERT_TRUE(other.addMember("on destruction", bytesOf("2")));
    }
    EXPECT_EQ(readFile(path), packedArchive({{"on close", "1"}, {"on destruction", "2"}}));
}

TEST_F(ArchiveCommit, MissingSourceFileLeavesTheArchiveByteIdentical)
{
    const std::string before = packedArchive({{"a", "alpha"}});
    writeFile(path, before);
    ASSERT_TRUE(archive.open(path, false));
    ASSERT_TRUE(archive.addMember("b", bytesOf("beta")));
    // Staging a file does not look at its source, so a missing one is accepted here and found at
    // commit.
    ASSERT_TRUE(archive.addFile("c", dir / "missing.png"));
    ASSERT_TRUE(archive.addFile("d", dir.path().string()));  // a folder cannot be a member either

    testing::internal::CaptureStderr();
    EXPECT_FALSE(archive.commit());
    // Both bad sources are reported before the commit gives up, so one run names everything that
    // has to be put right. The valid addition "b" is not written on its own.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Archive: Could not open file " + (dir / "missing.png") + "\n" +
                  "Archive: Could not open file " + dir.path().string() + "\n" +
                  "Archive: 2 files not found. Exiting..\n");
    EXPECT_EQ(archive.lastError(), Archive::Error::MissingSources);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"pack.dat"});
    // The changes stay staged, but the archive is no longer dirty and still reads.
    EXPECT_EQ(archive.pending().size(), 3u);
    // Not being dirty keeps a later close from trying the same failing commit again.
    EXPECT_FALSE(archive.isDirty());
    expectMember("a", "alpha");
}

TEST_F(ArchiveCommit, StagedChangesDoNotFollowTheObjectToAnotherArchive)
{
    ASSERT_TRUE(archive.open(path, false));
    // The commit that fails on this file leaves the change staged, which is the state that opening
    // another archive has to clear. Otherwise the missing file would make the commit to other.dat
    // fail as well.
    ASSERT_TRUE(archive.addFile("c", dir / "missing.png"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(archive.commit());
    testing::internal::GetCapturedStderr();

    const std::string other = dir / "other.dat";
    ASSERT_TRUE(archive.open(other, false));
    EXPECT_TRUE(archive.pending().empty());
    ASSERT_TRUE(archive.addMember("mine", bytesOf("1")));
    ASSERT_TRUE(archive.commit());
    EXPECT_EQ(readFile(other), packedArchive({{"mine", "1"}}));
}

TEST_F(ArchiveCommit, FailedRenameKeepsTheOldArchiveAndRemovesTheNewFile)
{
    const std::string before = packedArchive({{"a", "alpha"}});
    writeFile(path, before);
    ASSERT_TRUE(archive.open(path, false));
    ASSERT_TRUE(archive.addMember("b", bytesOf("beta")));
    archive.failReplace = true;
    EXPECT_FALSE(archive.commit());
    EXPECT_EQ(archive.lastError(), Archive::Error::ReplaceFailed);
    EXPECT_EQ(readFile(path), before);
    // The listing shows that the refused temporary file was deleted.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"pack.dat"});
    // The temporary file was written beside the archive, under the first free generated name.
    EXPECT_EQ(archive.temporary, dir / tempName(6));
    // The old archive is open again.
    ASSERT_TRUE(archive.isOpen());
    expectMember("a", "alpha");
}

TEST_F(ArchiveCommit, ArchiveShortenedDuringCommitFailsWithoutTouchingIt)
{
    writeFile(path, packedArchive({{"a", std::string(5000, 'a')}}));
    ASSERT_TRUE(archive.open(path, false));
    ASSERT_TRUE(archive.addMember("b", bytesOf("beta")));
    // The directory in memory still promises 5000 bytes, but 4900 are left, so copying the kept
    // member runs into the end of the file.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 100);
    // Taken after the cut, since the commit must preserve the file as it now stands, not as it was
    // opened.
    const std::string before = readFile(path);
    EXPECT_FALSE(archive.commit());
    EXPECT_EQ(archive.lastError(), Archive::Error::ReadFailed);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"pack.dat"});
}

TEST_F(ArchiveCommit, TemporaryNamesSkipFilesThatExist)
{
    writeFile(dir / tempName(6), "someone else's");
    ASSERT_TRUE(archive.open(path, false));
    ASSERT_TRUE(archive.addMember("a", bytesOf("1")));
    ASSERT_TRUE(archive.commit());
    // The sixth number's name is taken, so the generator moves on to the seventh and the
    // stranger's file is not overwritten.
    EXPECT_EQ(archive.temporary, dir / tempName(7));
    EXPECT_EQ(readFile(dir / tempName(6)), "someone else's");
    EXPECT_EQ(readFile(path), packedArchive({{"a", "1"}}));
}

TEST_F(ArchiveCommit, ArchiveInTheWorkingDirectory)
{
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    {
        WatchedArchive local;
        ASSERT_TRUE(local.open("local.dat", false));
        ASSERT_TRUE(local.addMember("a", bytesOf("1")));
        EXPECT_TRUE(local.commit());
        // A bare file name has no folder part, so the temporary name must have none either; a
        // stray leading slash would point at the root folder.
        EXPECT_EQ(local.temporary, tempName(6));
    }
    // The archive was opened by a relative path, so its scope ends before the working directory is
    // switched back.
    std::filesystem::current_path(previous);
    EXPECT_EQ(readFile(dir / "local.dat"), packedArchive({{"a", "1"}}));
    EXPECT_EQ(dir.list(), std::vector<std::string>{"local.dat"});
}

TEST_F(ArchiveCommit, MemberBeyondThirtyTwoBitsFailsBeforeWritingAnything)
{
    const std::string before = packedArchive({{"a", "alpha"}});
    writeFile(path, before);
    writeFile(dir / "huge.bin", "");
    // 2^32 bytes is one more than the largest size a 32-bit field holds; cut down to 32 bits it
    // would read as 0.
    std::filesystem::resize_file(dir / "huge.bin", std::uint64_t(1) << 32);  // sparse: costs no disk
    ASSERT_TRUE(archive.open(path, false));
    ASSERT_TRUE(archive.addFile("huge.bin", dir / "huge.bin"));
    EXPECT_FALSE(archive.commit());
    EXPECT_EQ(archive.lastError(), Archive::Error::TooLarge);
    // No rename was attempted: the size is refused before a new file could take the archive's
    // place.
    EXPECT_TRUE(archive.temporary.empty());
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"huge.bin", "pack.dat"}));
}
