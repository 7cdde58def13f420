/*
 * Opens and reads small archives whose directory, offsets and CRCs are laid out by hand. A test
 * writes a file into its own scratch folder, opens it through the fixture's archive, then fetches
 * members by name or index and compares the bytes or the error code. Opening checks the directory
 * and the data bounds; a member's CRC is checked when that member is read. Refused opens must
 * leave the object closed with no entries and the file on disk as it was. The final test covers
 * refusals to stage changes.
 */
#include "vek/common/archive.hpp"

#include "support/archivefiles.hpp"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

using vek::cmn::Archive;
using namespace zelmo::test;

namespace {

class ArchiveRead : public ::testing::Test
{
protected:
    // Declaration order matters: path is built from dir, and archive is destroyed first, so it
    // lets go of its file before the folder goes.
    TempDir dir;
    std::string path = dir / "pack.dat";
    Archive archive;
};

}  // namespace

TEST_F(ArchiveRead, CreateWritesTheSixteenByteEmptyArchive)
{
    ASSERT_TRUE(archive.create(path));
    EXPECT_EQ(readFile(path), std::string("VEKArchive") + std::string(6, '\0'));
    EXPECT_TRUE(archive.entries().empty());
    archive.close();

    ASSERT_TRUE(archive.open(path, true));
    EXPECT_TRUE(archive.entries().empty());
    // The ten magic bytes plus the six that follow make 16, so with no directory entries the data
    // area starts at the end of the file.
    EXPECT_EQ(archive.dataStart(), 16u);
    std::vector<char> bytes;
    EXPECT_FALSE(archive.get("anything", bytes));
    EXPECT_EQ(archive.lastError(), Archive::Error::NoSuchMember);
}

TEST_F(ArchiveRead, OpeningAMissingPathCreatesTheEmptyArchive)
{
    ASSERT_TRUE(archive.open(path, true));
    EXPECT_TRUE(archive.isOpen());
    EXPECT_EQ(readFile(path), std::string("VEKArchive") + std::string(6, '\0'));

    // Unlike open, openExisting must report a missing file and leave nothing behind.
    const std::string other = dir / "other.dat";
    EXPECT_FALSE(archive.openExisting(other, true));
    EXPECT_EQ(archive.lastError(), Archive::Error::NoSuchFile);
    EXPECT_FALSE(std::filesystem::exists(other));

    // Creating covers the file alone: the parent folder is missing here, so open fails instead of
    // making folders.
    EXPECT_FALSE(archive.open(dir / "no/such/folder.dat", true));
    EXPECT_EQ(archive.lastError(), Archive::Error::CannotCreate);
}

TEST_F(ArchiveRead, ALinkToNothingIsNamedAsSuchAndNotFollowed)
{
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
    const std::filesystem::path target = dir / "elsewhere.dat";
    // The link itself exists but its target does not. Creating through it would make a file at the
    // target, so the error has to differ from that of a plain missing file.
    std::filesystem::create_symlink(target, path);
    EXPECT_FALSE(archive.openExisting(path, true));
    EXPECT_EQ(archive.lastError(), Archive::Error::DanglingLink);
    EXPECT_STREQ(Archive::describe(archive.lastError()), "a symbolic link to a file that does not exist");
    EXPECT_FALSE(std::filesystem::exists(target)) << "nothing is created where the link points";
    EXPECT_TRUE(std::filesystem::is_symlink(path));
#endif
}

TEST_F(ArchiveRead, ReadsMembersWhereverTheirOffsetsPoint)
{
    // Out of order and overlapping: "both" shares its bytes with "tail" and "head".
    const std::string data = "headtail";
    // Offsets count from the start of the data area. In "headtail", offset 2 with size 4 gives
    // "adta", the end of one member and the start of the other. The last entry has an empty name
    // and no bytes, and sits at offset 8, exactly the end of the data.
    writeFile(path, rawArchive({{"zelmo/tail.txt", 4, 4, crcOf("tail")},
                                {"zelmo/head.txt", 0, 4, crcOf("head")},
                                {"both", 2, 4, crcOf("adta")},
                                {"", 8, 0, crcOf("")}},
                               data));
    ASSERT_TRUE(archive.open(path, true));
    ASSERT_EQ(archive.entries().size(), 4u);
    EXPECT_EQ(archive.entries()[0].name, "zelmo/tail.txt");
    // An entry takes its name's length plus 13 bytes, so the header and four entries come to 16 +
    // 54 + 17 + 13 = 100.
    EXPECT_EQ(archive.dataStart(), 16u + (14 + 13) * 2 + (4 + 13) + 13);
    const struct
    {
        const char* name;
        const char* bytes;
    } cases[] = {{"zelmo/tail.txt", "tail"}, {"zelmo/head.txt", "head"}, {"both", "adta"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> bytes;
        EXPECT_TRUE(archive.get(c.name, bytes));
        EXPECT_EQ(text(bytes), c.bytes);
    }
    std::vector<char> bytes;
    EXPECT_FALSE(archive.get("ZELMO/tail.txt", bytes)) << "names compare case-sensitively";
    EXPECT_TRUE(archive.getAt(2, bytes));
    EXPECT_EQ(text(bytes), "adta");
    // Four entries have indexes 0 to 3, so 4 is the first one out of range.
    EXPECT_FALSE(archive.getAt(4, bytes));
}

TEST_F(ArchiveRead, DataAreaMustHoldEveryMember)
{
    // The data area is the six bytes "abcdef", so offset plus size may reach 6 but not 7, even for
    // an empty member. In the last case the sum wraps to 1 in 32-bit arithmetic and would wrongly
    // seem to fit, so the check needs a wider sum or a subtraction.
    const struct
    {
        const char* label;
        std::uint32_t offset;
        std::uint32_t size;
        bool opens;
    } cases[] = {
        {"last member ends exactly at the end", 2, 4, true},
        {"last member ends one byte beyond", 3, 4, false},
        {"empty member right at the end", 6, 0, true},
        {"empty member one byte beyond", 7, 0, false},
        {"offset and size that wrap around 32 bits", 0xFFFFFFFFu, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The CRC of "b" is left at 0 although its bytes do not match that. The first case opens
        // all the same, because opening does not verify member contents.
        writeFile(path, rawArchive({{"a", 0, 2, crcOf("ab")}, {"b", c.offset, c.size, 0}}, "abcdef"));
        EXPECT_EQ(archive.open(path, true), c.opens);
        if (!c.opens) {
            EXPECT_EQ(archive.lastError(), Archive::Error::DataTooShort);
            EXPECT_FALSE(archive.isOpen());
            EXPECT_TRUE(archive.entries().empty());
        }
        archive.close();
    }
}

TEST_F(ArchiveRead, DuplicateNamesGiveTheFirstEntry)
{
    // The first directory entry points at the later bytes, so "two" shows that directory order
    // decides, not the order of the data.
    writeFile(path, rawArchive({{"same", 3, 3, crcOf("two")}, {"same", 0, 3, crcOf("one")}}, "onetwo"));
    ASSERT_TRUE(archive.open(path, true));
    std::vector<char> bytes;
    ASSERT_TRUE(archive.get("same", bytes));
    EXPECT_EQ(text(bytes), "two");
}

TEST_F(ArchiveRead, CrcMismatchFailsThatMemberOnly)
{
    // Flipping one bit of the right CRC guarantees a mismatch while the bytes themselves stay
    // readable.
    writeFile(path, rawArchive({{"bad", 0, 3, crcOf("one") ^ 1u}, {"good", 3, 3, crcOf("two")}}, "onetwo"));
    ASSERT_TRUE(archive.open(path, true));
    std::vector<char> bytes;
    EXPECT_FALSE(archive.get("bad", bytes));
    EXPECT_EQ(archive.lastError(), Archive::Error::CrcMismatch);
    ASSERT_TRUE(archive.get("good", bytes));
    EXPECT_EQ(text(bytes), "two");
    // A good read in between must not make the damaged member pass.
    EXPECT_FALSE(archive.get("bad", bytes));
}

TEST_F(ArchiveRead, MemberShortenedBehindTheReadersBackFailsAndArchiveStaysUsable)
{
    writeFile(path, packedArchive({{"first", "12345"}, {"last", "67890"}}));
    ASSERT_TRUE(archive.open(path, true));
    // The directory was read at open and still promises five bytes for "last", but only "678" is
    // left. The short read must not stop the next read from the same archive.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 2);
    std::vector<char> bytes;
    EXPECT_FALSE(archive.get("last", bytes));
    EXPECT_EQ(archive.lastError(), Archive::Error::ReadFailed);
    ASSERT_TRUE(archive.get("first", bytes));
    EXPECT_EQ(text(bytes), "12345");
}

TEST_F(ArchiveRead, DamagedFilesFailToOpen)
{
    const std::string good = packedArchive({{"name", "data"}});
    // The one good entry takes 16 header bytes, 5 for its name and 12 for its fields. Cutting at
    // 13, 18 and 28 therefore ends the file inside the header, the name and the fields in turn.
    const struct
    {
        const char* label;
        std::string bytes;
        Archive::Error error;
    } cases[] = {
        {"empty file", "", Archive::Error::NotAnArchive},
        {"wrong magic", "VEKArchivf" + good.substr(10), Archive::Error::NotAnArchive},
        {"shorter than the magic", "VEKArc", Archive::Error::NotAnArchive},
        {"header cut after the magic", good.substr(0, 13), Archive::Error::DamagedDirectory},
        {"directory cut inside a name", good.substr(0, 18), Archive::Error::DamagedDirectory},
        {"directory cut inside the fields", good.substr(0, 16 + 5 + 7), Archive::Error::DamagedDirectory},
        {"count larger than the entries", rawArchive({{"name", 0, 0, 0}}, "", 2),
         Archive::Error::DamagedDirectory},
        {"huge count", rawArchive({}, std::string(64, 'x'), 0xFFFFFFFF), Archive::Error::DamagedDirectory},
        // 60 bytes after the header hold at most four entries.
        {"count beyond what the file can hold", rawArchive({}, std::string(60, 'x'), 5),
         Archive::Error::DamagedDirectory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeFile(path, c.bytes);
        // Opened for writing, since that is the mode in which a damaged file could be overwritten.
        EXPECT_FALSE(archive.open(path, false));
        EXPECT_EQ(archive.lastError(), c.error);
        EXPECT_FALSE(archive.isOpen());
        EXPECT_TRUE(archive.entries().empty());
        EXPECT_EQ(readFile(path), c.bytes) << "a damaged file is never rewritten";
    }
}

TEST_F(ArchiveRead, ReadingNeverChangesTheFile)
{
    const std::string bytes = packedArchive({{"a", "alpha"}, {"b", "beta"}});
    writeFile(path, bytes);
    const auto written = std::filesystem::last_write_time(path);
    // Both modes are tried, because a writable archive with nothing staged must leave the file as
    // untouched as a read-only one.
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly);
        {
            // The reader lives in its own scope so that its destructor, which could also write,
            // has run before the file is compared.
            Archive reader;
            ASSERT_TRUE(reader.open(path, readOnly));
            std::vector<char> member;
            EXPECT_TRUE(reader.get("b", member));
            EXPECT_FALSE(reader.commit());
            EXPECT_EQ(reader.lastError(), Archive::Error::NothingStaged);
        }
        EXPECT_EQ(readFile(path), bytes);
        EXPECT_EQ(std::filesystem::last_write_time(path), written);
        EXPECT_EQ(dir.list(), std::vector<std::string>{"pack.dat"});
    }
}

TEST_F(ArchiveRead, AFolderIsNotAnArchive)
{
    std::filesystem::create_directory(path);
    EXPECT_FALSE(archive.open(path, true));
    EXPECT_EQ(archive.lastError(), Archive::Error::NotAFile);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// A file that exists but cannot be read must not be taken for a missing one and truncated.
TEST_F(ArchiveRead, AnUnreadableFileIsNeverReplacedByAnEmptyArchive)
{
#ifdef _WIN32
    GTEST_SKIP() << "makes the file unreadable through POSIX permission bits and another user";
#else
    const std::string bytes = packedArchive({{"keep", "precious"}});
    writeFile(path, bytes);
    // The file can be written but not read, and the folder is opened to everyone. Nothing but the
    // archive's own check then stands between a failed read and an emptied file.
    ASSERT_EQ(chmod(path.c_str(), 0222), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    auto attempt = [this] {
        Archive other;
        const bool opened = other.open(path, false);
        // The result doubles as the child's exit status: 0 when the open is refused with
        // CannotOpen, 1 for any other outcome.
        return !opened && other.lastError() == Archive::Error::CannotOpen ? 0 : 1;
    };
    if (geteuid() == 0) {
        // Root reads every file: try as an ordinary user in a child process.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group is dropped first, because after setuid the process may no longer change
            // it. Status 2 marks a failed switch of user. Using _exit keeps the child from
            // returning into the test run or flushing output buffers copied from the parent.
            _exit(setgid(65534) == 0 && setuid(65534) == 0 ? attempt() : 2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
        EXPECT_EQ(attempt(), 0);
    }
    // Reading is allowed again so that the comparison below also works for an ordinary user.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(readFile(path), bytes);
#endif
}

TEST_F(ArchiveRead, StagingNeedsAnArchiveOpenForWriting)
{
    EXPECT_FALSE(archive.addMember("a", {'x'}));
    EXPECT_EQ(archive.lastError(), Archive::Error::NotOpen);

    ASSERT_TRUE(archive.open(path, true));
    EXPECT_FALSE(archive.addMember("a", {'x'}));
    EXPECT_FALSE(archive.addFile("a", path));
    EXPECT_FALSE(archive.removeMember("a"));
    // lastError keeps one code, so this checks the last of the three refusals.
    EXPECT_EQ(archive.lastError(), Archive::Error::ReadOnly);
    EXPECT_FALSE(archive.isDirty());

    ASSERT_TRUE(archive.open(path, false));
    // The explicit length of 3 keeps the zero byte inside the string; a plain literal would end at
    // "a". The name is refused at staging, so nothing is left for a later commit.
    EXPECT_FALSE(archive.addMember(std::string("a\0b", 3), {'x'}));
    EXPECT_EQ(archive.lastError(), Archive::Error::BadName);
    EXPECT_FALSE(archive.isDirty());
    EXPECT_TRUE(archive.pending().empty());
}
