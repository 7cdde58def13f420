#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelmo::test {

// One entry of a compiled message catalog: the original ("context\x04text", "" for the header)
// and its translation.
struct MoEntry
{
    std::string original;
    std::string translation;
};

inline void putWord(std::vector<char>& bytes, std::size_t at, std::uint32_t value, bool bigEndian)
{
    for (int i = 0; i < 4; ++i) {
        const int shift = 8 * (bigEndian ? 3 - i : i);
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> shift) & 0xFFU);
    }
}

// The bytes of a .mo file laid out as msgfmt lays it out (header, table of originals, table of
// translations, then the zero-terminated strings; no hash table), in either byte order.
inline std::vector<char> moBytes(const std::vector<MoEntry>& entries, bool bigEndian = false)
{
    const std::size_t count = entries.size();
    const std::size_t originals = 28;
    const std::size_t translations = originals + 8 * count;
    std::vector<char> bytes(translations + 8 * count, 0);
    putWord(bytes, 0, 0x950412de, bigEndian);
    putWord(bytes, 8, static_cast<std::uint32_t>(count), bigEndian);
    putWord(bytes, 12, static_cast<std::uint32_t>(originals), bigEndian);
    putWord(bytes, 16, static_cast<std::uint32_t>(translations), bigEndian);
    putWord(bytes, 24, static_cast<std::uint32_t>(bytes.size()), bigEndian);
    auto addString = [&](std::size_t row, const std::string& text) {
        putWord(bytes, row, static_cast<std::uint32_t>(text.size()), bigEndian);
        putWord(bytes, row + 4, static_cast<std::uint32_t>(bytes.size()), bigEndian);
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back('\0');
    };
    for (std::size_t i = 0; i < count; ++i) {
        addString(originals + 8 * i, entries[i].original);
        addString(translations + 8 * i, entries[i].translation);
    }
    return bytes;
}

// The header entry msgfmt writes for a catalog in UTF-8 with the given plural forms.
inline MoEntry moHeader(const std::string& pluralForms = "nplurals=2; plural=(n != 1);")
{
    return {"", "Project-Id-Version: Zelmo\nContent-Type: text/plain; charset=UTF-8\n"
                "Content-Transfer-Encoding: 8bit\nPlural-Forms: " +
                    pluralForms + "\n"};
}

}  // namespace zelmo::test
