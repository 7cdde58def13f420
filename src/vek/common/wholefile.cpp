/*
 * Appends a file's bytes to a string or a vector through one shared template, block by block.
 */
#include "vek/common/wholefile.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace vek::cmn {

namespace {

template <typename Bytes>
bool readInto(const std::string& path, Bytes& bytes, std::size_t limit)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return false;
    }
    char buffer[16384];
    std::size_t got = 0;
    // The limit includes what bytes held before the call; testing it first means a full target
    // reads nothing.
    while (bytes.size() < limit && (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + std::min(got, limit - bytes.size()));
    }
    // fread returns 0 at the end and on failure alike. Bytes appended before a failure stay.
    return std::ferror(file.get()) == 0;
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& bytes, std::size_t limit)
{
    return readInto(path, bytes, limit);
}

bool readWholeFile(const std::string& path, std::vector<char>& bytes, std::size_t limit)
{
    return readInto(path, bytes, limit);
}

}  // namespace vek::cmn
