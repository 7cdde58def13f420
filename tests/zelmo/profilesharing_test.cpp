// Two runs of the game sharing one profile: every write reads the file again, merges and
// replaces it under the lock beside it.

#include "support/archivefiles.hpp"
#include "support/tempfiles.hpp"
#include "vek/common/filelock.hpp"
#include "zelmo/libzelmo-common/profile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using zelmo::cmn::Profile;
using zelmo::test::readFile;
using zelmo::test::TempDir;
using zelmo::test::writeFile;

namespace {

Profile loaded(const std::string& path)
{
    Profile profile;
    const Profile::LoadResult result = profile.load(path);
    EXPECT_EQ(result.source, Profile::Source::Read) << result.reason;
    return profile;
}

void save(Profile& profile, const std::string& path)
{
    std::string reason;
    ASSERT_TRUE(profile.save(path, reason)) << reason;
}

}  // namespace

// The faults of a copy read once at start and written back whole: a second run's lower record
// and count written over the first's, and a file changed on disk written back stale.
TEST(ProfileSharing, AWriteMergesWithWhatTheFileSaysNow)
{
    TempDir dir;
    const std::string path = dir / Profile::kFileName;

    // Two runs start on no file; A reaches wave 3, then B, started before A ended, loses at 1.
    Profile a;
    Profile b;
    ASSERT_EQ(a.load(path).source, Profile::Source::Missing);
    ASSERT_EQ(b.load(path).source, Profile::Source::Missing);
    a.recordGame(3);
    save(a, path);
    EXPECT_TRUE(b.recordGame(1)) << "B's own view: better than nothing";
    Profile written;
    const Profile::WriteResult result = b.write(path, written);
    ASSERT_EQ(result.status, Profile::WriteStatus::Written) << result.reason;
    EXPECT_EQ(result.fileBestWave, 3) << "the best B's game is measured against";
    EXPECT_EQ(readFile(path), "<profile best_wave=\"3\" games=\"2\" />\n");
    EXPECT_EQ(written.bestWave(), 3);
    EXPECT_EQ(written.games(), 2);

    // The file changes on disk (another run, or a hand); a change of this run (the mute) keeps
    // the file's record and adds nothing twice.
    writeFile(path, "<profile best_wave=\"7\" games=\"9\" colour=\"red\" muted=\"0\"/>");
    a.setAttribute("muted", "1");
    save(a, path);
    EXPECT_EQ(readFile(path), "<profile best_wave=\"7\" games=\"9\" colour=\"red\" muted=\"1\" />\n");
    EXPECT_EQ(a.bestWave(), 7) << "the run takes the merged values";
    EXPECT_EQ(a.games(), 9);
    EXPECT_FALSE(a.hasUnwrittenChanges());
    save(a, path);
    EXPECT_EQ(readFile(path), "<profile best_wave=\"7\" games=\"9\" colour=\"red\" muted=\"1\" />\n");

    // What the run did not change is the file's: an attribute it read and one removed on disk.
    writeFile(path, "<profile best_wave=\"7\" games=\"9\" muted=\"1\" size=\"big\"/>");
    a.recordGame(8);
    save(a, path);
    EXPECT_EQ(readFile(path), "<profile best_wave=\"8\" games=\"10\" muted=\"1\" size=\"big\" />\n");
}

TEST(ProfileSharing, ChangesMadeDuringAWriteStayForTheNext)
{
    TempDir dir;
    const std::string path = dir / Profile::kFileName;
    writeFile(path, "<profile best_wave=\"2\" games=\"5\" muted=\"0\"/>");
    Profile profile = loaded(path);
    profile.recordGame(1);
    profile.setAttribute("muted", "1");
    const Profile snapshot = profile;

    // While the copy is written, the owner counts a game, mutes again and sets a map's record.
    profile.recordGame(4);
    profile.setAttribute("muted", "0");
    profile.setChild("map", "m1", "<map id=\"m1\" best_wave=\"4\" />");
    Profile written;
    ASSERT_EQ(snapshot.write(path, written).status, Profile::WriteStatus::Written);
    EXPECT_EQ(readFile(path), "<profile best_wave=\"2\" games=\"6\" muted=\"1\" />\n");
    profile.takeWritten(snapshot, written);
    EXPECT_EQ(profile.games(), 7);
    EXPECT_EQ(profile.bestWave(), 4);
    ASSERT_TRUE(profile.hasUnwrittenChanges());

    save(profile, path);
    EXPECT_EQ(readFile(path), "<profile best_wave=\"4\" games=\"7\" muted=\"0\">\n"
                              "    <map id=\"m1\" best_wave=\"4\" />\n"
                              "</profile>\n");
    EXPECT_FALSE(profile.hasUnwrittenChanges());
}

TEST(ProfileSharing, ChildElementsAreKeptAndFoundById)
{
    TempDir dir;
    const std::string path = dir / Profile::kFileName;
    // More elements than a map issue's profile would hold for a long time.
    std::string maps;
    for (int i = 0; i < 500; ++i) {
        maps += "<map id=\"m" + std::to_string(i) + "\" best_wave=\"" + std::to_string(i % 7) + "\"/>";
    }
    writeFile(path, "<profile best_wave=\"4\" games=\"2\" colour=\"red\"><note>keep me</note><!-- mine -->" +
                        maps + "</profile>");
    Profile profile = loaded(path);
    ASSERT_NE(profile.child("note", ""), nullptr);
    EXPECT_EQ(*profile.child("note", ""), "<note>keep me</note>");
    ASSERT_NE(profile.child("map", "m321"), nullptr);
    EXPECT_EQ(*profile.child("map", "m321"), "<map id=\"m321\" best_wave=\"6\" />");
    EXPECT_EQ(profile.child("map", "m500"), nullptr);

    // Another run adds a map of its own meanwhile; this one changes one that both have.
    Profile other = loaded(path);
    other.setChild("map", "new", "<map id=\"new\" best_wave=\"1\" />");
    save(other, path);
    profile.setChild("map", "m3", "<map id=\"m3\" best_wave=\"9\" />");
    profile.setAttribute("muted", "1");
    save(profile, path);

    const std::string text = readFile(path);
    EXPECT_EQ(text.rfind("<profile best_wave=\"4\" games=\"2\" colour=\"red\" muted=\"1\">\n"
                         "    <note>keep me</note>\n"
                         "    <!-- mine -->\n"
                         "    <map id=\"m0\" best_wave=\"0\" />\n",
                         0),
              0u)
        << text.substr(0, 200);
    Profile again = loaded(path);
    EXPECT_EQ(*again.child("map", "m3"), "<map id=\"m3\" best_wave=\"9\" />");
    EXPECT_EQ(*again.child("map", "m4"), "<map id=\"m4\" best_wave=\"4\" />");
    ASSERT_NE(again.child("map", "new"), nullptr) << "the other run's map stays";
    EXPECT_EQ(*again.child("map", "new"), "<map id=\"new\" best_wave=\"1\" />");
}

TEST(ProfileSharing, AHeldLockDelaysTheWriteWithoutLosingIt)
{
    TempDir dir;
    const std::string path = dir / Profile::kFileName;
    writeFile(path, "<profile best_wave=\"2\" games=\"5\"/>");
    Profile profile = loaded(path);
    profile.recordGame(3);

    vek::cmn::FileLock held;
    ASSERT_EQ(held.lock(path + Profile::kLockSuffix, std::chrono::milliseconds(0)),
              vek::cmn::FileLock::Status::Locked);
    Profile written;
    const Profile::WriteResult busy = profile.write(path, written, std::chrono::milliseconds(50));
    EXPECT_EQ(busy.status, Profile::WriteStatus::Busy);
    EXPECT_NE(busy.reason.find("profile.xml.lock"), std::string::npos) << busy.reason;
    EXPECT_EQ(readFile(path), "<profile best_wave=\"2\" games=\"5\"/>") << "nothing written while it is held";
    EXPECT_TRUE(profile.hasUnwrittenChanges());

    held.unlock();
    save(profile, path);
    save(profile, path);
    EXPECT_EQ(readFile(path), "<profile best_wave=\"3\" games=\"6\" />\n")
        << "written once, when it was free";
    EXPECT_TRUE(std::filesystem::exists(path + Profile::kLockSuffix)) << "the lock file stays";
}

#ifndef _WIN32
// Two processes, each counting games and writing after every one: no count lost, and the best
// wave only ever goes up. A write that finds the lock held too long is made at the next one, and
// at the end, as the game does.
TEST(ProfileSharing, TwoProcessesRacingLoseNoGameAndLowerNoRecord)
{
    TempDir dir;
    const std::string path = dir / Profile::kFileName;
    const int kGamesEach = 150;
    const int kFinalAttempts = 100;
    std::vector<pid_t> children;
    for (int run = 0; run < 2; ++run) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Profile profile;
            profile.load(path);
            bool ok = true;
            const auto write = [&] {
                const Profile snapshot = profile;
                Profile written;
                const Profile::WriteResult result = snapshot.write(path, written);
                if (result.status == Profile::WriteStatus::Written) {
                    profile.takeWritten(snapshot, written);
                } else if (result.status == Profile::WriteStatus::Failed) {
                    std::fprintf(stderr, "run %d: %s\n", run, result.reason.c_str());
                    ok = false;
                }
            };
            for (int game = 1; game <= kGamesEach; ++game) {
                // One run climbs to its best at the end, the other reaches a middle best early.
                profile.recordGame(run == 0 ? game : std::min(game, kGamesEach / 2));
                write();
            }
            for (int attempt = 0; attempt < kFinalAttempts && profile.hasUnwrittenChanges(); ++attempt) {
                write();
            }
            _exit(ok && !profile.hasUnwrittenChanges() ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every change of a run was written";
    }
    const Profile end = loaded(path);
    EXPECT_EQ(end.games(), 2 * kGamesEach);
    EXPECT_EQ(end.bestWave(), kGamesEach);
}

TEST(ProfileSharing, AWriteGoesThroughALinkAndKeepsTheMode)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "real");
    std::filesystem::create_directory(dir.path() / "game");
    const std::string target = dir / "real/profile-data.xml";
    const std::string path = dir / "game/profile.xml";
    std::filesystem::create_symlink("../real/profile-data.xml", path);
    writeFile(target, "<profile best_wave=\"2\" games=\"5\"/>");
    chmod(target.c_str(), 0444);

    Profile profile = loaded(path);
    profile.recordGame(3);
    save(profile, path);
    EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the link stays";
    EXPECT_EQ(readFile(target), "<profile best_wave=\"3\" games=\"6\" />\n");
    struct stat mode
    {};
    ASSERT_EQ(stat(target.c_str(), &mode), 0);
    EXPECT_EQ(mode.st_mode & 07777, 0444u) << "a read-only profile stays read-only";
    EXPECT_TRUE(std::filesystem::exists(target + ".lock")) << "the lock is beside the target";
    const auto inGame = std::distance(std::filesystem::directory_iterator(dir.path() / "game"),
                                      std::filesystem::directory_iterator());
    EXPECT_EQ(inGame, 1) << "nothing but the link in its folder";

    // Damaged behind the link: set aside beside the target; the link stays and leads to the new file.
    writeFile(target + ".new", "garbage");
    std::filesystem::rename(target + ".new", target);
    Profile again;
    const Profile::LoadResult result = again.load(path);
    EXPECT_EQ(result.source, Profile::Source::Damaged);
    EXPECT_EQ(result.reason, "not XML, at line 1 column 1; kept as " + target + ".damaged");
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(readFile(target + ".damaged"), "garbage");
    again.recordGame(1);
    save(again, path);
    EXPECT_EQ(readFile(path), "<profile best_wave=\"1\" games=\"1\" />\n");
    EXPECT_TRUE(std::filesystem::is_symlink(path));
}
#endif

// Each damaged file is kept: ten names, then the oldest gives its name to the newest.
TEST(ProfileSharing, DamagedFilesAreKeptUnderTenNames)
{
    TempDir dir;
    const std::string path = dir / Profile::kFileName;
    std::vector<std::string> names;
    for (int n = 0; n < Profile::kDamagedCopies + 2; ++n) {
        const std::string text = "damaged " + std::to_string(n);
        writeFile(path, text);
        // Modification times a second apart, whatever the file system's resolution.
        const auto when =
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(1) + std::chrono::seconds(n);
        std::filesystem::last_write_time(path, when);
        Profile profile;
        const Profile::LoadResult result = profile.load(path);
        const std::string kept = result.reason.substr(result.reason.rfind("kept as ") + 8);
        SCOPED_TRACE(result.reason);
        names.push_back(std::filesystem::path(kept).filename().string());
        EXPECT_EQ(readFile(kept), text);
    }
    const std::vector<std::string> expected = {
        "profile.xml.damaged",   "profile.xml.damaged.1", "profile.xml.damaged.2", "profile.xml.damaged.3",
        "profile.xml.damaged.4", "profile.xml.damaged.5", "profile.xml.damaged.6", "profile.xml.damaged.7",
        "profile.xml.damaged.8", "profile.xml.damaged.9", "profile.xml.damaged",   "profile.xml.damaged.1",
    };
    EXPECT_EQ(names, expected);
    EXPECT_EQ(readFile(path + ".damaged.2"), "damaged 2") << "the newer ones stay";
}
