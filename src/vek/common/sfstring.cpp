/*
 * Converts UTF-16 to SFML's UTF-32 text one code point at a time.
 */
#include "vek/common/sfstring.hpp"

#include <cstdint>

namespace vek::cmn {

sf::String toSfString(const std::wstring& utf16)
{
    sf::String result;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const auto unit = static_cast<std::uint32_t>(utf16[i]);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size()) {
            const auto low = static_cast<std::uint32_t>(utf16[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // For 0xD83D 0xDE00: 0x3D << 10 is 0xF400, plus 0x200 and 0x10000 gives 0x1F600.
                result +=
                    sf::String(static_cast<sf::Uint32>(((unit - 0xD800) << 10) + (low - 0xDC00) + 0x10000));
                ++i;
                continue;
            }
        }
        // A surrogate without its partner lands here too and is passed on unchanged.
        result += sf::String(static_cast<sf::Uint32>(unit));
    }
    return result;
}

}  // namespace vek::cmn
