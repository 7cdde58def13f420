#pragma once

#include <functional>
#include <string>

namespace vek::core {

// What a failed assertion reports: the expression, the source unit (for example
// "core/multidim") and the line.
struct AssertionFailure
{
    std::string expression;
    std::string unit;
    int line = 0;
};

using AssertHandler = std::function<void(const AssertionFailure&)>;

// The default handler writes "Assertion failed: EXPR, unit UNIT, line N" to standard error and
// aborts. Tests install a handler that throws instead; the previous handler is returned.
AssertHandler setAssertHandler(AssertHandler handler);

// Turns a __FILE__ path into the unit name: its path below the project's source root, without
// the leading src/<layer>/ or include/<layer>/ and without its extension ("core/multidim").
// The root is the one this build was configured from; a relative __FILE__ (as a compiler cache
// or a generator may pass the sources) is relative to a folder of the build tree.
std::string assertUnitName(const char* file);
std::string assertUnitName(const char* file, const std::string& sourceRoot);

[[noreturn]] void assertFailed(const char* expression, const char* file, int line);

}  // namespace vek::core

// Programming errors only; never for anything a user or a file can cause.
#define VEK_ASSERT(expr)                                                                                     \
    do {                                                                                                     \
        if (!(expr)) {                                                                                       \
            ::vek::core::assertFailed(#expr, __FILE__, __LINE__);                                            \
        }                                                                                                    \
    } while (false)
