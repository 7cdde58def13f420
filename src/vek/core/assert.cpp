#include "vek/core/assert.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace vek::core {

namespace {

std::mutex g_handlerMutex;
AssertHandler g_handler;

}  // namespace

AssertHandler setAssertHandler(AssertHandler handler)
{
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    AssertHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

namespace {

std::string withSlashes(std::string path)
{
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool isAbsolute(const std::string& path)
{
    const bool drive = path.size() >= 3 && path[1] == ':' && path[2] == '/';
    return startsWith(path, "/") || drive;
}

// A path below the root starts with one of the project's top folders that hold code.
bool isProjectPath(const std::string& path)
{
    for (const char* top : {"src/", "include/", "tests/", "tools/", "bench/", "fuzz/"}) {
        if (startsWith(path, top)) {
            return true;
        }
    }
    return false;
}

// The path below the root, or an empty string when the file does not lie below it.
std::string belowRoot(const std::string& file, std::string root)
{
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    if (isAbsolute(file)) {
        return !root.empty() && startsWith(file, root + "/") ? file.substr(root.size() + 1) : std::string();
    }
    // Relative to a folder of the build tree: what follows the climb out of it is either the
    // path below the root (a build folder inside the checkout) or ends the root's own folders
    // first (a build folder beside it). The longest such end of the root that leaves a project
    // path wins, so a root that itself ends in src/ is not mistaken for the layer folder.
    std::string rest = file;
    while (startsWith(rest, "../") || startsWith(rest, "./")) {
        rest.erase(0, rest.find('/') + 1);
    }
    std::string best = isProjectPath(rest) ? rest : std::string();
    for (std::size_t cut = root.find('/'); cut != std::string::npos; cut = root.find('/', cut + 1)) {
        const std::string tail = root.substr(cut + 1) + "/";
        if (tail.size() > 1 && startsWith(rest, tail) && isProjectPath(rest.substr(tail.size()))) {
            best = rest.substr(tail.size());
            break;
        }
    }
    return best;
}

}  // namespace

std::string assertUnitName(const char* file)
{
    return assertUnitName(file, VEK_SOURCE_ROOT);
}

std::string assertUnitName(const char* file, const std::string& sourceRoot)
{
    const std::string path = withSlashes(file ? file : "");
    std::string unit = belowRoot(path, withSlashes(sourceRoot));
    if (unit.empty()) {
        // A file from elsewhere: its path below the last src/ or include/ folder.
        unit = path;
        std::size_t at = std::string::npos;
        for (const char* top : {"/src/", "/include/"}) {
            const std::size_t found = path.rfind(top);
            if (found != std::string::npos && (at == std::string::npos || found > at)) {
                at = found + 1;
            }
        }
        if (at != std::string::npos) {
            unit = path.substr(at);
        }
    }
    // Skip src/<layer>/ and include/<layer>/ (vek, plov, zelmo).
    if (startsWith(unit, "src/") || startsWith(unit, "include/")) {
        const std::size_t layerEnd = unit.find('/', unit.find('/') + 1);
        if (layerEnd != std::string::npos) {
            unit.erase(0, layerEnd + 1);
        }
    }
    const std::size_t dot = unit.rfind('.');
    const std::size_t slash = unit.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        unit.erase(dot);
    }
    return unit;
}

void assertFailed(const char* expression, const char* file, int line)
{
    AssertionFailure failure{expression, assertUnitName(file), line};
    AssertHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_handlerMutex);
        handler = g_handler;
    }
    if (handler) {
        handler(failure);
    }
    std::fprintf(stderr, "Assertion failed: %s, unit %s, line %d\n", failure.expression.c_str(),
                 failure.unit.c_str(), failure.line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace vek::core
