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

std::string assertUnitName(const char* file)
{
    std::string path = file ? file : "";
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    for (const char* root : {"/src/", "/include/"}) {
        const std::size_t at = path.rfind(root);
        if (at == std::string::npos) {
            continue;
        }
        // Skip the layer folder (vek, plov, zelmo) that follows the root.
        const std::size_t layerEnd = path.find('/', at + std::char_traits<char>::length(root));
        if (layerEnd != std::string::npos) {
            path = path.substr(layerEnd + 1);
        }
        break;
    }
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        path.erase(dot);
    }
    return path;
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
