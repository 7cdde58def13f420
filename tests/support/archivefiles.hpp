#pragma once

#include "support/tempfiles.hpp"
#include "vek/common/crc32.hpp"
#include "vek/common/textutils.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace zelmo::test {

// The bytes as text, and text as bytes.
inline std::string text(const std::vector<char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

inline std::vector<char> bytesOf(const std::string& text)
{
    return std::vector<char>(text.begin(), text.end());
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline std::string u32le(std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    }
    return bytes;
}

inline std::uint32_t crcOf(const std::string& bytes)
{
    return vek::cmn::crc32(bytes.data(), bytes.size());
}

// A directory entry written exactly as given, right or wrong.
struct RawEntry
{
    std::string name;
    std::uint32_t offset;
    std::uint32_t size;
    std::uint32_t crc;
};

// The bytes of an archive file: header with the given count (the number of entries unless
// stated), directory, then data.
inline std::string rawArchive(const std::vector<RawEntry>& entries, const std::string& data,
                              std::int64_t count = -1)
{
    std::string bytes = "VEKArchive";
    bytes +=
        u32le(count < 0 ? static_cast<std::uint32_t>(entries.size()) : static_cast<std::uint32_t>(count));
    bytes += std::string(2, '\0');
    for (const RawEntry& e : entries) {
        bytes += e.name;
        bytes += '\0';
        bytes += u32le(e.offset) + u32le(e.size) + u32le(e.crc);
    }
    return bytes + data;
}

struct Member
{
    std::string name;
    std::string bytes;
};

// A well-formed archive holding the members back to back in the given order.
inline std::string packedArchive(const std::vector<Member>& members)
{
    std::vector<RawEntry> entries;
    std::string data;
    for (const Member& m : members) {
        entries.push_back({m.name, static_cast<std::uint32_t>(data.size()),
                           static_cast<std::uint32_t>(m.bytes.size()), crcOf(m.bytes)});
        data += m.bytes;
    }
    return rawArchive(entries, data);
}

}  // namespace zelmo::test
