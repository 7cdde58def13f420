/*
 * Carries out the commands of an archive tool, one function per command, each with its own Archive
 * and an exit status as its result. Errors go out through fail, which prints the reason on
 * standard error; verify also lists the members it could not read. Commands that change members
 * end with commit, while list, extract and verify pass true when opening and only read. Names and
 * sources are checked up front, so a bad argument stops a command before it changes members or
 * writes files.
 */
#include "commands.hpp"

#include "vek/common/archive.hpp"
#include "vek/common/textutils.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

namespace vekpack {

namespace fs = std::filesystem;
using vek::cmn::Archive;

namespace {

// Returns kFailed, so a caller can report and leave in one statement.
int fail(const std::string& file, const std::string& reason)
{
    std::cerr << "vekpack: " << file << ": " << reason << "\n";
    return kFailed;
}

// The reason is whatever lastError holds at the moment of the call, so call this straight after
// the archive operation that failed.
int fail(const std::string& file, const Archive& archive)
{
    return fail(file, Archive::describe(archive.lastError()));
}

bool exists(const std::string& path)
{
    // symlink_status looks at the link itself, so a link with a missing target still counts as
    // existing. So does a path whose status cannot be read, because its type is then not
    // not_found.
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// Why a file cannot be added, or an empty text when it can.
std::string sourceProblem(const std::string& file)
{
    std::error_code error;
    // status follows links, so a link to a regular file passes. If the status cannot be read, the
    // type is none and the second message is given.
    const fs::file_type type = fs::status(file, error).type();
    if (type == fs::file_type::not_found) {
        return "no such file";
    }
    if (type != fs::file_type::regular) {
        return "not a regular file";
    }
    // The type says nothing about permissions, so the file is opened once as a test and closed
    // again on return.
    std::ifstream probe(file, std::ios::binary);
    return probe.is_open() ? std::string() : "cannot be read";
}

// The index of the first entry of that name, or -1.
long firstEntry(const Archive& archive, const std::string& name)
{
    const auto& entries = archive.entries();
    const auto found =
        std::find_if(entries.begin(), entries.end(),
                     [&name](const vek::cmn::ArchiveEntry& entry) { return entry.name == name; });
    // Test for a negative result before turning the index into std::size_t, as extract does.
    return found == entries.end() ? -1 : static_cast<long>(found - entries.begin());
}

// Why a name is refused by extract and therefore by add.
const char* const kUnsafeName = "absolute, '..', backslash or empty segment";

bool writeMember(const fs::path& target, const std::vector<char>& bytes)
{
    std::error_code error;
    // error is not examined here: without the folder the stream fails to open and stays failed, so
    // the function returns false. A folder that already exists is no error.
    fs::create_directories(target.parent_path(), error);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write error that shows up only then, such as a full disk,
    // still reaches the test below.
    out.close();
    return !out.fail();
}

}  // namespace

bool isSafeMemberName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) {
        return false;
    }
    // A drive letter makes a name absolute on Windows.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t end = name.find('/', start);
        const std::string segment =
            name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The empty test also catches doubled and trailing slashes. For 'a/' the first segment is
        // 'a', then start is 2, the end of the text, and substr gives an empty segment.
        if (segment.empty() || segment == "..") {
            return false;
        }
        if (end == std::string::npos) {
            return true;
        }
        start = end + 1;
    }
}

bool parseAddition(const std::string& argument, Addition& addition, std::string& problem)
{
    // Only the first '=' splits: 'a=b=c' stores the file 'b=c' under the name 'a'. A path that
    // itself contains '=' therefore needs an explicit name in front.
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos) {
        addition.file = argument;
        addition.name = argument;
        // Only the derived name is rewritten; file keeps its path as typed for opening. A
        // backslash in an explicit name stays, and add then refuses it.
        std::replace(addition.name.begin(), addition.name.end(), '\\', '/');
    } else {
        addition.name = argument.substr(0, equals);
        addition.file = argument.substr(equals + 1);
    }
    if (addition.name.empty() || addition.file.empty()) {
        problem = "'" + argument + "' needs both a member name and a file";
        return false;
    }
    return true;
}

int create(const std::string& path, bool force)
{
    if (!force && exists(path)) {
        return fail(path, "already exists (--force replaces it)");
    }
    Archive archive;
    return archive.create(path) ? kOk : fail(path, archive);
}

int add(const std::string& path, const std::vector<Addition>& additions)
{
    // Every name and source is checked before the archive is opened, so nothing is created or
    // staged for a command that cannot succeed. A name that extract would refuse is refused here.
    for (const Addition& addition : additions) {
        if (!isSafeMemberName(addition.name)) {
            return fail(path, "refusing to add member '" + vek::cmn::showControls(addition.name) +
                                  "': " + kUnsafeName);
        }
    }
    for (const Addition& addition : additions) {
        const std::string problem = sourceProblem(addition.file);
        if (!problem.empty()) {
            return fail(addition.file, problem);
        }
    }
    Archive archive;
    if (!archive.open(path, false)) {
        return fail(path, archive);
    }
    for (const Addition& addition : additions) {
        // The old members go first, so the new one takes their place. A failure returns before
        // commit is reached.
        if (!archive.removeMember(addition.name) || !archive.addFile(addition.name, addition.file)) {
            return fail(path, archive);
        }
    }
    return archive.commit() ? kOk : fail(path, archive);
}

int remove(const std::string& path, const std::vector<std::string>& names)
{
    Archive archive;
    if (!archive.openExisting(path, false)) {
        return fail(path, archive);
    }
    // This pass only looks, so one misspelled name ends the command before the second pass removes
    // anything.
    for (const std::string& name : names) {
        if (firstEntry(archive, name) < 0) {
            return fail(path, "no member named '" + vek::cmn::showControls(name) + "'");
        }
    }
    for (const std::string& name : names) {
        if (!archive.removeMember(name)) {
            return fail(path, archive);
        }
    }
    return archive.commit() ? kOk : fail(path, archive);
}

int list(const std::string& path)
{
    Archive archive;
    if (!archive.openExisting(path, true)) {
        return fail(path, archive);
    }
    for (const auto& entry : archive.entries()) {
        // Eight hexadecimal digits, padded with zeros, plus the terminator.
        char crc[9];
        std::snprintf(crc, sizeof(crc), "%08x", static_cast<unsigned>(entry.crc));
        std::cout << vek::cmn::showControls(entry.name) << '\t' << entry.size << '\t' << crc << '\n';
    }
    return kOk;
}

int extract(const std::string& path, const std::string& directory, const std::vector<std::string>& names)
{
    Archive archive;
    if (!archive.openExisting(path, true)) {
        return fail(path, archive);
    }
    // The first entry of every selected name, each name once.
    std::vector<std::size_t> selected;
    // Keeps the order of first selection and drops repeats. Entries a, b, a give the indexes 0, 1,
    // 0, and selected becomes 0, 1.
    auto select = [&selected](long index) {
        if (std::find(selected.begin(), selected.end(), static_cast<std::size_t>(index)) == selected.end()) {
            selected.push_back(static_cast<std::size_t>(index));
        }
    };
    if (names.empty()) {
        for (const auto& entry : archive.entries()) {
            select(firstEntry(archive, entry.name));
        }
    } else {
        for (const std::string& name : names) {
            const long index = firstEntry(archive, name);
            // Must come before select, which casts the index to an unsigned type.
            if (index < 0) {
                return fail(path, "no member named '" + vek::cmn::showControls(name) + "'");
            }
            select(index);
        }
    }
    // Nothing is written when any selected name could land outside the folder.
    for (std::size_t index : selected) {
        const std::string& name = archive.entries()[index].name;
        if (!isSafeMemberName(name)) {
            return fail(path,
                        "refusing to extract member '" + vek::cmn::showControls(name) + "': " + kUnsafeName);
        }
    }
    std::vector<char> bytes;
    // Members are read and written one at a time, so a failure part way leaves the earlier files
    // in the folder.
    for (std::size_t index : selected) {
        const std::string& name = archive.entries()[index].name;
        if (!archive.getAt(index, bytes)) {
            return fail(path, "member '" + vek::cmn::showControls(name) +
                                  "': " + Archive::describe(archive.lastError()));
        }
        // Joining with an absolute name would discard directory, so this relies on the name check
        // above.
        const fs::path target = fs::path(directory) / name;
        if (!writeMember(target, bytes)) {
            return fail(target.string(), "cannot be written");
        }
    }
    return kOk;
}

int verify(const std::string& path)
{
    Archive archive;
    if (!archive.openExisting(path, true)) {
        return fail(path, archive);
    }
    std::vector<char> bytes;
    int bad = 0;
    // A bad member does not end the loop, so one run names each member that getAt rejects. An
    // archive without entries passes with 'ok: 0 members'.
    for (std::size_t i = 0; i < archive.entries().size(); ++i) {
        if (!archive.getAt(i, bytes)) {
            std::cout << vek::cmn::showControls(archive.entries()[i].name) << ": "
                      << Archive::describe(archive.lastError()) << '\n';
            ++bad;
        }
    }
    if (bad > 0) {
        return kFailed;
    }
    std::cout << "ok: " << archive.entries().size() << " members\n";
    return kOk;
}

}  // namespace vekpack
