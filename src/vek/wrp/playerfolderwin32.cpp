/*
 * Moves an installed copy of the program into a folder under the user's local application data and
 * finds a path by which its data file can still be opened from there. The marker decides first:
 * without it nothing is touched. Then the folders are made, the working folder is changed, and
 * three spellings of the program folder are tried in turn. Each failure after the marker is found
 * comes back as text in the result's error, with the data path left as it was given.
 */
#ifdef _WIN32

#include "vek/wrp/playerfolder.hpp"

#include "vek/common/textutils.hpp"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace vek::wrp {

namespace {

// The longest path the wide functions take.
constexpr DWORD kLongestPath = 32768;

// The system's words for an error code, without the line break they end with.
std::string systemReason(DWORD code)
{
    wchar_t* text = nullptr;
    // With the allocate flag the call stores a buffer of its own in text, hence the cast;
    // LocalFree releases it and accepts the null that a failure leaves.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = length > 0 && text ? std::wstring(text, length) : L"error " + std::to_wstring(code);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' ')) {
        reason.pop_back();
    }
    return cmn::toUtf8(reason);
}

// The folder of the running program; empty when the system cannot tell.
std::wstring programFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::wstring();
        }
        // A length equal to the buffer size means the path was cut short. The buffer then doubles
        // from 260, and 33280, the first size past the limit, is the last one tried.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= kLongestPath) {
            return std::wstring();
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    // For "C:\x.exe" this gives "C:" with no separator, so whoever uses the result has to add one.
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The 8.3 form of an existing path; empty where the volume keeps no short names.
std::wstring shortPath(const std::wstring& path)
{
    const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) {
        return std::wstring();
    }
    std::wstring result(size, L'\0');
    const DWORD length = GetShortPathNameW(path.c_str(), &result[0], size);
    // The size from the first call counts the closing null and this length does not, so a length
    // that reaches size means the path no longer fitted.
    if (length == 0 || length >= size) {
        return std::wstring();
    }
    result.resize(length);
    return result;
}

bool isAscii(const std::wstring& text)
{
    for (const wchar_t c : text) {
        if (c >= 128) {
            return false;
        }
    }
    return true;
}

// Makes the folder unless it is there already.
bool makeFolder(const std::wstring& path, std::string& error)
{
    if (CreateDirectoryW(path.c_str(), nullptr)) {
        return true;
    }
    // Kept before the next system call can overwrite it.
    const DWORD code = GetLastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // Creation is tried first and the folder looked for afterwards, so one made meanwhile by
    // another process counts as success.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return true;
    }
    error = "cannot create the folder " + cmn::toUtf8(path) + ": " +
            (code == ERROR_ALREADY_EXISTS ? std::string("a file of that name is in the way")
                                          : systemReason(code));
    return false;
}

}  // namespace

PlayerFolder choosePlayerFolder(const std::string& marker, const std::wstring& folderName,
                                const std::string& dataFile)
{
    PlayerFolder result{dataFile, std::string()};
    const std::wstring program = programFolder();
    if (program.empty() ||
        GetFileAttributesW((program + L"\\" + cmn::toWide(marker)).c_str()) == INVALID_FILE_ATTRIBUTES) {
        return result;
    }

    wchar_t* local = nullptr;
    const HRESULT found = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local);
    const std::wstring base = SUCCEEDED(found) && local ? std::wstring(local) : std::wstring();
    // The buffer has to be freed even when the call failed; null is accepted.
    CoTaskMemFree(local);
    if (base.empty()) {
        result.error = "cannot find the local application data folder: " + systemReason(HRESULT_CODE(found));
        return result;
    }
    const std::wstring player = base + L"\\" + folderName;
    // The order matters: CreateDirectoryW makes only the last folder of a path, so the parent must
    // exist before logs.
    if (!makeFolder(player, result.error) || !makeFolder(player + L"\\logs", result.error)) {
        return result;
    }
    if (!SetCurrentDirectoryW(player.c_str())) {
        result.error =
            "cannot change into the folder " + cmn::toUtf8(player) + ": " + systemReason(GetLastError());
        return result;
    }

    // The data file is opened through narrow paths, which Windows reads in the ANSI code page:
    // the first of these ways to it that is plain ASCII is taken.
    const std::wstring data = cmn::toWide(dataFile);
    // The relative path comes first because it leaves out the shared names: from
    // "C:\Users\é\AppData\Local\G" to "C:\Games\G" it is "..\..\..\..\..\Games\G", without the
    // user's name. It is empty across drives, and the full path is tried next.
    for (const std::wstring& folder : {relativeWindowsPath(player, program), program, shortPath(program)}) {
        if (!folder.empty() && isAscii(folder)) {
            result.dataPath = cmn::toUtf8(folder + L"\\" + data);
            return result;
        }
    }
    result.error = "cannot read " + dataFile + " in the program folder " + cmn::toUtf8(program) +
                   ": its path has letters beyond ASCII; install the game into a folder whose path has none";
    return result;
}

}  // namespace vek::wrp

#endif
