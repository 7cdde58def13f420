/*
 * Works out the way from one Windows folder to another by text alone, without asking the file
 * system, and supplies the choice of player folder for systems other than Windows. Both paths are
 * cut into a root and names, the leading names they share are dropped, and the rest is written as
 * steps up, then down.
 */
#include "vek/wrp/playerfolder.hpp"

#include <vector>

namespace vek::wrp {

namespace {

using Parts = std::vector<std::wstring>;

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool isAsciiLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// The root ("C:" or "\\server\share" as two parts) and the names below it; false for a path of
// another form (relative, drive-relative, or a device path such as "\\?\C:\x").
bool splitAbsolute(const std::wstring& path, Parts& parts, std::size_t& rootParts)
{
    const bool drive = path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == L':' && isSeparator(path[2]);
    const bool share = path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && path[2] != L'?' &&
                       path[2] != L'.';
    if (!drive && !share) {
        return false;
    }
    parts.clear();
    std::wstring name;
    // Runs one step past the end so that the last name is stored too; doubled or trailing
    // separators leave an empty name and add no part.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || isSeparator(path[i])) {
            if (!name.empty()) {
                parts.push_back(name);
            }
            name.clear();
        } else {
            name += path[i];
        }
    }
    rootParts = drive ? 1 : 2;
    // "\\server" alone gives one part where a share needs two, so it is refused.
    return parts.size() >= rootParts;
}

bool sameName(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The bit is set on letters only: on other characters it would make "[" equal to "{".
        const wchar_t x = isAsciiLetter(a[i]) ? (a[i] | 0x20) : a[i];
        const wchar_t y = isAsciiLetter(b[i]) ? (b[i] | 0x20) : b[i];
        if (x != y) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::wstring relativeWindowsPath(const std::wstring& from, const std::wstring& to)
{
    Parts fromParts;
    Parts toParts;
    std::size_t fromRoot = 0;
    std::size_t toRoot = 0;
    if (!splitAbsolute(from, fromParts, fromRoot) || !splitAbsolute(to, toParts, toRoot) ||
        fromRoot != toRoot) {
        return std::wstring();
    }
    std::size_t common = 0;
    while (common < fromParts.size() && common < toParts.size() &&
           sameName(fromParts[common], toParts[common])) {
        ++common;
    }
    // "\\s\a" and "\\s\b" have one part in common but a root of two, and no ".." leads from one
    // share to another.
    if (common < fromRoot) {
        return std::wstring();
    }
    std::wstring result;
    // From "C:\a\b" to "C:\c" one part is shared, so two steps up and one name give "..\..\c".
    for (std::size_t i = common; i < fromParts.size(); ++i) {
        result += result.empty() ? L".." : L"\\..";
    }
    for (std::size_t i = common; i < toParts.size(); ++i) {
        result += (result.empty() ? L"" : L"\\") + toParts[i];
    }
    return result.empty() ? L"." : result;
}

#if !defined(_WIN32)
// Installed elsewhere, the game is started in the player's folder by its launcher.
PlayerFolder choosePlayerFolder(const std::string&, const std::wstring&, const std::string& dataFile)
{
    return PlayerFolder{dataFile, std::string()};
}
#endif

}  // namespace vek::wrp
