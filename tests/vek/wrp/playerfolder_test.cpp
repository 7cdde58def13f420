#include "vek/wrp/playerfolder.hpp"

#include "vek/common/textutils.hpp"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <fstream>
#endif

using vek::wrp::relativeWindowsPath;

namespace {

struct RelativeCase
{
    const wchar_t* from;
    const wchar_t* to;
    const wchar_t* expected;
};

}  // namespace

TEST(RelativeWindowsPath, Cases)
{
    const RelativeCase cases[] = {
        // The installed layout: the player's folder and the program folder side by side, also
        // under a user name beyond ASCII, which the way between them leaves out.
        {L"C:\\Users\\Ala\\AppData\\Local\\Zelmo", L"C:\\Users\\Ala\\AppData\\Local\\Programs\\Zelmo",
         L"..\\Programs\\Zelmo"},
        {L"C:\\Users\\\u0141ucja\\AppData\\Local\\Zelmo",
         L"C:\\Users\\\u0141ucja\\AppData\\Local\\Programs\\Zelmo", L"..\\Programs\\Zelmo"},
        {L"C:\\Gry\\Zelmo", L"C:\\Gry\\Zelmo", L"."},
        // ASCII case and trailing or repeated separators do not matter; forward slashes count.
        {L"C:\\Users\\ala\\Local", L"c:\\USERS\\Ala\\\\Programs\\", L"..\\Programs"},
        {L"C:/Users/x", L"C:\\Users\\y", L"..\\y"},
        // Case beyond ASCII is not folded: a longer way, still a right one.
        {L"C:\\\u0141\\a", L"C:\\\u0142\\a", L"..\\..\\\u0142\\a"},
        {L"C:\\", L"C:\\Gry", L"Gry"},
        {L"C:\\Gry\\Zelmo", L"C:\\", L"..\\.."},
        {L"\\\\serwer\\dysk\\a", L"\\\\SERWER\\dysk\\b\\c", L"..\\b\\c"},
        // No way between them, or not a path of the forms above.
        {L"C:\\Gry", L"D:\\Gry", L""},
        {L"\\\\serwer\\dysk\\a", L"\\\\serwer\\inny\\a", L""},
        {L"C:\\a", L"\\\\serwer\\dysk\\a", L""},
        {L"\\\\?\\C:\\a", L"C:\\a", L""},
        {L"C:\\a", L"a\\b", L""},
        {L"C:a", L"C:\\a", L""},
        {L"", L"C:\\a", L""},
    };
    for (const RelativeCase& c : cases) {
        SCOPED_TRACE(vek::cmn::toUtf8(std::wstring(c.from) + L" -> " + c.to));
        EXPECT_EQ(relativeWindowsPath(c.from, c.to), c.expected);
    }
}

#ifdef _WIN32
namespace {

std::wstring currentFolder()
{
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH * 4, buffer);
    return std::wstring(buffer, length);
}

std::wstring localAppData()
{
    wchar_t* path = nullptr;
    EXPECT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path)));
    const std::wstring result = path ? path : L"";
    CoTaskMemFree(path);
    return result;
}

std::wstring programFolder()
{
    wchar_t buffer[MAX_PATH * 4];
    const std::wstring path(buffer, GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4));
    return path.substr(0, path.find_last_of(L'\\'));
}

bool isFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A marker and a data file beside this program, and the name of a player's folder, all of this
// process's own; everything is removed and the working folder restored afterwards.
class PlayerFolderWin32 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string id = std::to_string(GetCurrentProcessId());
        m_marker = "playerfolder-test-" + id + ".marker";
        m_data = "playerfolder-test-" + id + ".dat";
        m_name = L"vek-playerfolder-test-" + std::to_wstring(GetCurrentProcessId());
        m_player = localAppData() + L"\\" + m_name;
        m_start = currentFolder();
        std::ofstream(vek::cmn::toUtf8(programFolder() + L"\\" + vek::cmn::toWide(m_data))) << "data";
    }

    void TearDown() override
    {
        SetCurrentDirectoryW(m_start.c_str());
        DeleteFileW((programFolder() + L"\\" + vek::cmn::toWide(m_marker)).c_str());
        DeleteFileW((programFolder() + L"\\" + vek::cmn::toWide(m_data)).c_str());
        RemoveDirectoryW((m_player + L"\\logs").c_str());
        RemoveDirectoryW(m_player.c_str());
        DeleteFileW(m_player.c_str());
    }

    void placeMarker()
    {
        std::ofstream(vek::cmn::toUtf8(programFolder() + L"\\" + vek::cmn::toWide(m_marker))) << "installed";
    }

    std::string m_marker;
    std::string m_data;
    std::wstring m_name;
    std::wstring m_player;
    std::wstring m_start;
};

}  // namespace

TEST_F(PlayerFolderWin32, WithoutMarkerNothingChanges)
{
    const vek::wrp::PlayerFolder folder = vek::wrp::choosePlayerFolder(m_marker, m_name, m_data);
    EXPECT_EQ(folder.error, "");
    EXPECT_EQ(folder.dataPath, m_data);
    EXPECT_EQ(currentFolder(), m_start);
    EXPECT_FALSE(isFolder(m_player));
}

TEST_F(PlayerFolderWin32, InstalledCopyWorksInThePlayersFolder)
{
    placeMarker();
    // The second start finds the folders there already.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        SetCurrentDirectoryW(m_start.c_str());
        const vek::wrp::PlayerFolder folder = vek::wrp::choosePlayerFolder(m_marker, m_name, m_data);
        ASSERT_EQ(folder.error, "");
        EXPECT_TRUE(isFolder(m_player + L"\\logs"));
        EXPECT_EQ(_wcsicmp(currentFolder().c_str(), m_player.c_str()), 0)
            << vek::cmn::toUtf8(currentFolder());
        // The data file beside the program, reached from the player's folder.
        std::ifstream data(folder.dataPath);
        std::string text;
        data >> text;
        EXPECT_EQ(text, "data") << folder.dataPath;
    }
}

TEST_F(PlayerFolderWin32, FileInTheWayIsNamed)
{
    placeMarker();
    std::ofstream(vek::cmn::toUtf8(m_player)) << "not a folder";
    const vek::wrp::PlayerFolder folder = vek::wrp::choosePlayerFolder(m_marker, m_name, m_data);
    EXPECT_NE(folder.error.find("cannot create the folder " + vek::cmn::toUtf8(m_player) + ": "),
              std::string::npos)
        << folder.error;
    EXPECT_EQ(currentFolder(), m_start);
}
#endif
