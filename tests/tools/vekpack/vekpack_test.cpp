/*
 * Runs the built vekpack program as a separate process and checks its exit status, its two output
 * streams and the files it leaves behind. A test prepares input files or an archive in its own
 * folder, calls run() with a command line, and compares the result with bytes or text put together
 * in the test. Archives made with packedArchive serve both as input and as the expected result, so
 * many checks compare whole files. The tests expect status 0 for success, 1 for a command that
 * fails and 2 for a wrong command line.
 */
#include "support/archivefiles.hpp"
#include "support/runtool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace zelmo::test;
namespace fs = std::filesystem;

namespace {

std::string crcText(const std::string& bytes)
{
    // Eight hex digits and the terminating zero; %08x keeps leading zeros, so the text has the
    // same width for every checksum.
    char text[9];
    std::snprintf(text, sizeof(text), "%08x", static_cast<unsigned>(crcOf(bytes)));
    return text;
}

// Counts line breaks, so a last line without one is not counted.
int lineCount(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// googletest builds a new fixture object for each test, so every test starts with two empty
// folders. The captured streams go to the second folder, which keeps out.txt and err.txt from
// mixing with the files under test.
class Vekpack : public ::testing::Test
{
protected:
    TempDir dir;
    TempDir outputs;

    // Runs the built tool with the given arguments in the given folder (the test folder unless
    // stated), capturing its exit status and both streams.
    Outcome run(std::vector<std::string> args, const std::string& cwd = "")
    {
        // The tool starts in the test folder by default, so relative arguments such as "out" or
        // "a.txt" mean files inside it.
        return runTool(VEKPACK_PATH, std::move(args), cwd.empty() ? dir.path().string() : cwd, outputs);
    }

    // Only a path: the file does not exist until a test or the tool writes it. Members are
    // initialised in the order they are declared, so this one must stay below dir.
    std::string archive = dir / "pack.dat";
};

}  // namespace

// Adds files from a source folder, then lists, extracts and verifies the archive they went into.
// The same table supplies the input, the expected listing and the expected extracted bytes, so a
// new row also changes the member count in the verify message.
TEST_F(Vekpack, RoundTripOfAFolder)
{
    const struct
    {
        std::string name;
        // A std::string carries its length, so content may hold zero bytes. The binary row passes
        // the length 4 for that reason and comes to 9004 bytes; a plain literal would end at its
        // first zero byte.
        std::string bytes;
    } files[] = {
        {"readme.txt", "Zasi\xC4\x99g wie\xC5\xBC"},
        {"sub/binary.bin", std::string("\0\x01\xFF\0", 4) + std::string(9000, '\x7F')},
        {"sub/deeper/map.xml", "<VEK24HZELMOMap/>"},
        {"empty", ""},
    };
    const std::string source = dir / "src";
    // The archive is given by its full path because the tool runs in src here, while the file
    // names stay relative and become the member names.
    std::vector<std::string> args = {"add", archive};
    for (const auto& f : files) {
        // The parent folder must exist before the file is written; for readme.txt this creates src
        // itself.
        fs::create_directories(fs::path(source / fs::path(f.name)).parent_path());
        writeFile((fs::path(source) / f.name).string(), f.bytes);
        args.push_back(f.name);
    }
    Outcome added = run(args, source);
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.err, "");

    std::string listing;
    for (const auto& f : files) {
        // Sizes count bytes, not letters: the text in readme.txt has 11 letters and spaces but is
        // listed as 13, since two of its letters take two bytes in UTF-8.
        listing += f.name + "\t" + std::to_string(f.bytes.size()) + "\t" + crcText(f.bytes) + "\n";
    }
    Outcome listed = run({"list", archive});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, listing);

    Outcome extracted = run({"extract", archive, "out"});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(readFile(dir / ("out/" + f.name)), f.bytes);
    }

    Outcome verified = run({"verify", archive});
    EXPECT_EQ(verified.status, 0);
    EXPECT_EQ(verified.out, "ok: 4 members\n");

    // Only the named member; a name picks its first entry.
    Outcome one = run({"extract", archive, "one", "sub/deeper/map.xml"});
    // The folders in a member's name are recreated below the target, so the file appears as
    // one/sub/deeper/map.xml.
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(readFile(dir / "one/sub/deeper/map.xml"), "<VEK24HZELMOMap/>");
    EXPECT_FALSE(fs::exists(dir / "one/readme.txt"));
}

// An argument name=file stores the file under another name. Adding a.txt again drops the old entry
// and puts the new one at the end, so the listing changes from a.txt, zelmo/b.txt to zelmo/b.txt,
// a.txt with 14 bytes.
TEST_F(Vekpack, AddReplacesMembersAndNamesThemAsAsked)
{
    writeFile(dir / "a.txt", "first");
    writeFile(dir / "b.txt", "bee");
    ASSERT_EQ(run({"add", archive, "a.txt", "zelmo/b.txt=b.txt"}).status, 0);
    writeFile(dir / "a.txt", "second version");
    ASSERT_EQ(run({"add", archive, "a.txt"}).status, 0);
    EXPECT_EQ(run({"list", archive}).out,
              "zelmo/b.txt\t3\t" + crcText("bee") + "\n" + "a.txt\t14\t" + crcText("second version") + "\n");

    ASSERT_EQ(run({"remove", archive, "a.txt"}).status, 0);
    EXPECT_EQ(run({"list", archive}).out, "zelmo/b.txt\t3\t" + crcText("bee") + "\n");
}

TEST_F(Vekpack, RemoveTakesEveryEntryOfTheName)
{
    // The two entries named dup stand on either side of keep, so removing just the first or the
    // last would leave one behind. The result must equal, byte for byte, an archive that held keep
    // alone.
    writeFile(archive, packedArchive({{"dup", "1"}, {"keep", "2"}, {"dup", "3"}}));
    ASSERT_EQ(run({"remove", archive, "dup"}).status, 0);
    EXPECT_EQ(readFile(archive), packedArchive({{"keep", "2"}}));
}

TEST_F(Vekpack, ExtractRefusesUnsafeNamesBeforeWritingAnything)
{
    const char* unsafe[] = {"/etc/passwd", "../escape", "a/../../escape", "a\\b", "a//b", "trailing/", "",
                            "C:x"};
    for (const char* name : unsafe) {
        SCOPED_TRACE(name);
        // The acceptable member comes first. An extract that checked names one at a time while
        // writing would already have created out/fine.txt when it reached the bad one.
        writeFile(archive, packedArchive({{"fine.txt", "ok"}, {name, "evil"}}));
        Outcome refused = run({"extract", archive, "out"});
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("'" + std::string(name) + "'"), std::string::npos) << refused.err;
        EXPECT_EQ(lineCount(refused.err), 1);
        EXPECT_FALSE(fs::exists(dir / "out")) << "nothing may be written";
        // Taken from the working folder, "../escape" would land beside the test folder, so that
        // place is checked too.
        EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escape"));
    }
    // Leaving the unsafe member out of the selection extracts the rest.
    Outcome chosen = run({"extract", archive, "out", "fine.txt"});
    // The archive is still the one from the last round, with fine.txt and "C:x" in it.
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(readFile(dir / "out/fine.txt"), "ok");
}

// Whatever add stores, extract can write out again; a name it would refuse is refused up front,
// with extract's reason, before the archive is created or changed.
TEST_F(Vekpack, AddRefusesTheNamesExtractRefuses)
{
    writeFile(dir / "a.txt", "a");
    const std::string reason = "absolute, '..', backslash or empty segment";
    // The empty name is not in this list, because "=a.txt" is a usage error with status 2 and
    // never gets as far as this check.
    const char* unsafe[] = {"/etc/passwd", "../escape", "a/../../escape", "a\\b", "a//b", "trailing/", "C:x"};
    for (const char* name : unsafe) {
        SCOPED_TRACE(name);
        Outcome refused = run({"add", archive, std::string(name) + "=a.txt"});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err,
                  "vekpack: " + archive + ": refusing to add member '" + name + "': " + reason + "\n");
        EXPECT_FALSE(fs::exists(archive)) << "nothing is created";

        // The tool will not store such a name, so the archive for the extract half is written
        // directly by the test.
        writeFile(archive, packedArchive({{name, "evil"}}));
        Outcome extracted = run({"extract", archive, "out"});
        EXPECT_EQ(extracted.err,
                  "vekpack: " + archive + ": refusing to extract member '" + name + "': " + reason + "\n");
        // The next round expects that no archive exists before its own extract step, so this one
        // has to go.
        fs::remove(archive);
    }
    // An absolute file given without a name is named after its path, and so refused as well.
    EXPECT_EQ(run({"add", archive, dir / "a.txt"}).status, 1);
    EXPECT_FALSE(fs::exists(archive));
    // A refused name among good ones leaves an existing archive as it was.
    writeFile(archive, packedArchive({{"keep", "1"}}));
    // The good name comes first, so storing members one by one as they are read would already have
    // changed the file.
    EXPECT_EQ(run({"add", archive, "good.txt=a.txt", "../bad=a.txt"}).status, 1);
    EXPECT_EQ(readFile(archive), packedArchive({{"keep", "1"}}));
    // An ordinary add still works on the archive after the refusal.
    EXPECT_EQ(run({"add", archive, "a.txt"}).status, 0);
}

// list writes one line per member whatever its name holds; the tab between the columns and the
// line break stay the only ones.
TEST_F(Vekpack, ListShowsControlCharactersEscaped)
{
    // Control characters, which here include 0x7F, are shown as \x and two upper-case hex digits.
    // The UTF-8 bytes of Polish letters and a single backslash pass through unchanged.
    const struct
    {
        std::string name;
        std::string shown;
    } cases[] = {
        {"two\nlines", "two\\x0Alines"},
        {"tab\there", "tab\\x09here"},
        {std::string("bell\x07\x1F\x7F"), "bell\\x07\\x1F\\x7F"},
        {"zelmo/za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87.txt", "zelmo/za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87.txt"},
        {"back\\slash", "back\\slash"},
    };
    std::vector<Member> members;
    std::string listing;
    for (const auto& c : cases) {
        members.push_back({c.name, "x"});
        listing += c.shown + "\t1\t" + crcText("x") + "\n";
    }
    writeFile(archive, packedArchive(members));
    Outcome listed = run({"list", archive});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, listing);

    // Error messages escape names in the same way, so the message stays on one line.
    Outcome missing = run({"extract", archive, "out", "no\nsuch"});
    EXPECT_EQ(missing.err, "vekpack: " + archive + ": no member named 'no\\x0Asuch'\n");
}

TEST_F(Vekpack, VerifyReportsEachCorruptedMember)
{
    std::string bytes = packedArchive({{"a", "alpha"}, {"b", "beta"}, {"c", "gamma"}});
    // The member data is stored in order at the end of the file. Going back 5 bytes skips "gamma"
    // and 2 more reach the t of "beta"; flipping 0x20 turns it into T. The length is unchanged, so
    // only the checksum can tell.
    bytes[bytes.size() - 5 - 2] ^= 0x20;  // inside "beta"
    writeFile(archive, bytes);
    Outcome verified = run({"verify", archive});
    EXPECT_EQ(verified.status, 1);
    // The members a and c are intact and are not mentioned, and no "ok" line follows.
    EXPECT_EQ(verified.out, "b: CRC mismatch\n");

    Outcome extracted = run({"extract", archive, "out", "b"});
    EXPECT_EQ(extracted.status, 1);
    EXPECT_NE(extracted.err.find("CRC mismatch"), std::string::npos);
    EXPECT_EQ(readFile(archive), bytes);
}

TEST_F(Vekpack, ReadingCommandsNeverChangeTheArchive)
{
    const std::string bytes = packedArchive({{"a", "alpha"}, {"dir/b", "beta"}});
    writeFile(archive, bytes);
    // A command that rewrote the file with the same bytes would pass the content check, so the
    // modification time is compared as well.
    const auto written = fs::last_write_time(archive);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list", archive}, std::vector<std::string>{"verify", archive},
          std::vector<std::string>{"extract", archive, "out"}}) {
        SCOPED_TRACE(args[0]);
        EXPECT_EQ(run(args).status, 0);
        EXPECT_EQ(readFile(archive), bytes);
        EXPECT_EQ(fs::last_write_time(archive), written);
    }
}

TEST_F(Vekpack, CreateRefusesAnExistingFileUnlessForced)
{
    // An archive without members is 16 bytes: the ten letters of the signature and six zero bytes.
    const std::string empty = std::string("VEKArchive") + std::string(6, '\0');
    ASSERT_EQ(run({"create", archive}).status, 0);
    EXPECT_EQ(readFile(archive), empty);

    // The content is no archive at all, which shows that the refusal depends on the file being
    // there and not on what it holds.
    writeFile(archive, "precious");
    Outcome refused = run({"create", archive});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "vekpack: " + archive + ": already exists (--force replaces it)\n");
    EXPECT_EQ(readFile(archive), "precious");

    EXPECT_EQ(run({"create", archive, "--force"}).status, 0);
    EXPECT_EQ(readFile(archive), empty);
}

// Each row is one failing command and the exact message it must print. The tool runs in the test
// folder with relative names, so the messages contain no temporary path.
TEST_F(Vekpack, ErrorsNameTheFileAndTheReason)
{
    writeFile(dir / "text.txt", "just some text");
    writeFile(dir / "damaged.dat", rawArchive({}, std::string(20, 'x'), 1000));
    // Five bytes of data stand against the 10 in the directory entry.
    writeFile(dir / "short.dat", rawArchive({{"a", 0, 10, 0}}, "12345"));
    writeFile(dir / "good.dat", packedArchive({{"a", "alpha"}}));
    writeFile(dir / "blocker", "a file where a folder should be");
    const struct
    {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"list", "missing.dat"}, "vekpack: missing.dat: no such file\n"},
        {{"verify", "missing.dat"}, "vekpack: missing.dat: no such file\n"},
        {{"extract", "missing.dat", "out"}, "vekpack: missing.dat: no such file\n"},
        {{"remove", "missing.dat", "a"}, "vekpack: missing.dat: no such file\n"},
        {{"list", "text.txt"}, "vekpack: text.txt: not an archive\n"},
        {{"verify", "damaged.dat"}, "vekpack: damaged.dat: damaged directory\n"},
        {{"list", "short.dat"}, "vekpack: short.dat: data area shorter than the directory claims\n"},
        {{"add", "new.dat", "text.txt", "nothere.png"}, "vekpack: nothere.png: no such file\n"},
        {{"add", "good.dat", "src"}, "vekpack: src: not a regular file\n"},
        {{"remove", "good.dat", "b"}, "vekpack: good.dat: no member named 'b'\n"},
        {{"extract", "good.dat", "out", "b"}, "vekpack: good.dat: no member named 'b'\n"},
        // The path is written as the system writes paths: blocker\a on Windows.
        {{"extract", "good.dat", "blocker"},
         "vekpack: " + (fs::path("blocker") / "a").string() + ": cannot be written\n"},
    };
    // Needed by the row that adds src: without the folder the message would be "no such file"
    // instead of "not a regular file".
    fs::create_directory(dir / "src");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        Outcome failed = run(c.args);
        EXPECT_EQ(failed.status, 1);
        EXPECT_EQ(failed.err, c.err);
        EXPECT_EQ(failed.out, "");
    }
    EXPECT_FALSE(fs::exists(dir / "missing.dat")) << "reading commands create nothing";
    EXPECT_FALSE(fs::exists(dir / "new.dat")) << "a failing add creates nothing";
    // The failed add and remove had this archive as their target, and it must come out unchanged.
    EXPECT_EQ(readFile(dir / "good.dat"), packedArchive({{"a", "alpha"}}));
}

TEST_F(Vekpack, UsageErrorsPrintTheUsage)
{
    // The file exists, so the rows that add it can fail only because of how the command line is
    // written.
    writeFile(dir / "a.txt", "a");
    // No pack.dat exists in this test. A missing archive gives status 1, as the test above shows,
    // so status 2 for rows such as list with an extra argument means that the arguments are
    // checked before the archive is opened.
    const std::vector<std::string> cases[] = {
        {},
        {"list"},
        {"frobnicate", "pack.dat"},
        {"create", "pack.dat", "--forced"},
        {"create", "pack.dat", "--force", "extra"},
        {"add", "pack.dat"},
        {"add", "pack.dat", "=a.txt"},
        {"add", "pack.dat", "name="},
        {"add", "pack.dat", "x=a.txt", "x=a.txt"},
        {"remove", "pack.dat"},
        {"list", "pack.dat", "extra"},
        {"verify", "pack.dat", "extra"},
        {"extract", "pack.dat"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        Outcome wrong = run(args);
        EXPECT_EQ(wrong.status, 2);
        EXPECT_NE(wrong.err.find("usage: vekpack COMMAND ARCHIVE"), std::string::npos);
        EXPECT_FALSE(fs::exists(dir / "pack.dat"));
    }
    Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the start, so the usage must be the first thing on
    // standard output.
    EXPECT_EQ(help.out.rfind("usage: vekpack COMMAND ARCHIVE", 0), 0u);
    EXPECT_EQ(help.err, "");
}
