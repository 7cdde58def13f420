#pragma once

#include "support/tempfiles.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace zelmo::fuzz {

// A property every input must keep; a broken one is reported as a crash with the reason.
inline void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// A scratch directory under the temporary folder, removed with its contents at exit.
struct ScratchDir : test::TempDir
{
    ScratchDir() : test::TempDir("zelmo-fuzz") {}
};

inline void writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    check(!out.fail(), "the input could not be written to the scratch directory");
}

using test::readFile;

}  // namespace zelmo::fuzz
