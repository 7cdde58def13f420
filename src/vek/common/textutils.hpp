#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace vek::cmn {

// Byte strings hold UTF-8; wide strings hold UTF-16 code units, one per wchar_t.
std::wstring toWide(const std::string& utf8);
std::string toUtf8(const std::wstring& utf16);
// Whether the bytes are well-formed UTF-8: shortest forms, no surrogates, nothing past U+10FFFF.
bool isUtf8(const std::string& text);

std::wstring toWStringSigned(std::int64_t value);
std::wstring toWStringUnsigned(std::uint64_t value);

// Plain decimal digits, a leading '-' for negative values, no grouping.
template <typename T, typename = std::enable_if_t<std::is_integral_v<T>>>
std::wstring toWString(T value)
{
    if constexpr (std::is_signed_v<T>) {
        return toWStringSigned(static_cast<std::int64_t>(value));
    } else {
        return toWStringUnsigned(static_cast<std::uint64_t>(value));
    }
}

void appendWStringSigned(std::wstring& out, std::int64_t value);
void appendWStringUnsigned(std::wstring& out, std::uint64_t value);

// Appends what toWString(value) gives to out, without a temporary string: text rebuilt every
// frame into a kept string allocates nothing once the string has grown.
template <typename T, typename = std::enable_if_t<std::is_integral_v<T>>>
void appendWString(std::wstring& out, T value)
{
    if constexpr (std::is_signed_v<T>) {
        appendWStringSigned(out, static_cast<std::int64_t>(value));
    } else {
        appendWStringUnsigned(out, static_cast<std::uint64_t>(value));
    }
}

// Fixed notation with exactly `decimals` digits after the point: (2, 1.5) gives "1.50".
std::wstring toWStringFixed(int decimals, double value);

// Base-10 integer as wcstol reads it (leading blanks and a sign allowed). Succeeds only when
// the whole text is consumed and the value fits 32 bits; value is left alone otherwise.
bool tryParseInt(const std::wstring& text, std::int32_t& value);
// Whether the whole text is a base-10 integer as tryParseInt reads it, whatever its size: tells
// a number out of range from text that is no number.
bool isIntegerText(const std::wstring& text);

// The part after the last '/' or '\'; empty when the path ends with a separator.
std::string fileName(const std::string& path);
std::wstring fileName(const std::wstring& path);

// The part of fileName(path) after its last '.', as written; empty without a '.'.
std::string fileExtension(const std::string& path);
std::wstring fileExtension(const std::wstring& path);

// The text with a-z raised to A-Z and every other byte as it is.
std::string upperAscii(std::string text);

// Cuts the text at every separator, keeping empty pieces: "a|b|" gives "a", "b", "".
std::vector<std::string> split(const std::string& text, char separator);
// Text for one line of output: control bytes (a line break, a tab) written as \xHH.
std::string showControls(const std::string& text);
std::vector<std::wstring> split(const std::wstring& text, wchar_t separator);

}  // namespace vek::cmn
