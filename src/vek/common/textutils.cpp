/*
 * Converts text between UTF-8 and UTF-16, turns numbers into text and back, and cuts paths and
 * lists into pieces. Both conversions pass through a 32-bit code point: toWide gathers one from
 * bytes and hands it to appendCodePoint, toUtf8 gathers one from wide units and hands it to
 * appendUtf8. The path and split functions have byte and wide overloads that forward to a shared
 * template, so both widths behave alike. No function keeps data of its own between calls.
 */
#include "vek/common/textutils.hpp"

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <iomanip>
#include <limits>
#include <sstream>

namespace vek::cmn {

namespace {

bool isContinuation(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

// Surrogate values and anything past U+10FFFF add nothing, so such input shortens the result
// instead of leaving a replacement character.
void appendCodePoint(std::wstring& out, std::uint32_t cp)
{
    if (cp >= 0xD800 && cp <= 0xDFFF) {
        return;
    }
    if (cp > 0x10FFFF) {
        return;
    }
    if (cp > 0xFFFF) {
        // 0xD7C0 is 0xD800 - 0x40, which takes off the 0x10000 offset and adds the surrogate base
        // in one step: U+1F600 gives 0xD7C0 + 0x7D = 0xD83D, then 0xDC00 + 0x200 = 0xDE00.
        out.push_back(static_cast<wchar_t>(0xD7C0 + (cp >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
        return;
    }
    out.push_back(static_cast<wchar_t>(cp));
}

// The lead byte holds the length mark and the top bits, each byte after it six more: U+20AC
// becomes E2 82 AC. A value past U+10FFFF adds nothing.
void appendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp <= 0x10FFFF) {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

template <typename Char>
std::basic_string<Char> fileNameOf(const std::basic_string<Char>& path)
{
    const std::size_t at = path.find_last_of(std::basic_string<Char>{Char('/'), Char('\\')});
    return at == std::basic_string<Char>::npos ? path : path.substr(at + 1);
}

template <typename Char>
std::basic_string<Char> extensionOf(const std::basic_string<Char>& path)
{
    // The directories go first, so that a dot in a folder name does not count: "a.b/c" has no
    // extension, while ".cfg" has "cfg".
    const std::basic_string<Char> name = fileNameOf(path);
    const std::size_t dot = name.rfind(Char('.'));
    return dot == std::basic_string<Char>::npos ? std::basic_string<Char>() : name.substr(dot + 1);
}

// The result has one piece more than there are separators, so it is never empty: an empty text
// gives one empty piece.
template <typename Char>
std::vector<std::basic_string<Char>> splitOf(const std::basic_string<Char>& text, Char separator)
{
    std::vector<std::basic_string<Char>> pieces;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t at = text.find(separator, begin);
        if (at == std::basic_string<Char>::npos) {
            pieces.push_back(text.substr(begin));
            return pieces;
        }
        pieces.push_back(text.substr(begin, at - begin));
        begin = at + 1;
    }
}

}  // namespace

std::wstring toWide(const std::string& utf8)
{
    std::wstring out;
    out.reserve(utf8.size());
    std::uint32_t cp = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            cp = byte;
        } else if (isContinuation(byte)) {
            // Saturate so that a long run of continuation bytes stays "beyond U+10FFFF"
            // instead of wrapping round to a small code point.
            cp = cp > 0x10FFFF ? cp : (cp << 6) | (byte & 0x3Fu);
        } else if (byte <= 0xDF) {
            cp = byte & 0x1Fu;
        } else if (byte <= 0xEF) {
            cp = byte & 0x0Fu;
        } else {
            cp = byte & 0x07u;
        }
        // A character ends where no continuation byte follows, whatever length its lead byte
        // announced: E2 82 AC builds 0x2, 0x82, 0x20AC and is appended at AC. The strict check is
        // isUtf8.
        const bool last = i + 1 == utf8.size() || !isContinuation(static_cast<unsigned char>(utf8[i + 1]));
        if (last) {
            appendCodePoint(out, cp);
            cp = 0;
        }
    }
    return out;
}

std::string toUtf8(const std::wstring& utf16)
{
    std::string out;
    out.reserve(utf16.size());
    std::uint32_t pending = 0;
    for (const wchar_t ch : utf16) {
        const auto unit = static_cast<std::uint32_t>(ch);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // The high half is held with 0x10000 already added, so the low half brings just its
            // ten low bits: D83D gives 0x1F400, and DE00 adds 0x200 to make U+1F600.
            pending = ((unit - 0xD800) << 10) + 0x10000;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            appendUtf8(out, pending + (unit & 0x3FF));
            pending = 0;
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::wstring toWStringSigned(std::int64_t value)
{
    return std::to_wstring(static_cast<long long>(value));
}

std::wstring toWStringUnsigned(std::uint64_t value)
{
    return std::to_wstring(static_cast<unsigned long long>(value));
}

void appendWStringUnsigned(std::wstring& out, std::uint64_t value)
{
    // The largest 64-bit value, 18446744073709551615, has 20 digits. They are produced lowest
    // first and copied out backwards; the do loop makes zero come out as "0".
    wchar_t digits[20];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) {
        out.push_back(digits[--count]);
    }
}

void appendWStringSigned(std::wstring& out, std::int64_t value)
{
    if (value < 0) {
        out.push_back(L'-');
        // Negated in unsigned arithmetic, which also holds the most negative value.
        appendWStringUnsigned(out, 0 - static_cast<std::uint64_t>(value));
    } else {
        appendWStringUnsigned(out, static_cast<std::uint64_t>(value));
    }
}

std::wstring toWStringFixed(int decimals, double value)
{
    std::wostringstream stream;
    // The classic locale keeps the point a '.' and the digits ungrouped, whatever the global
    // locale is.
    stream.imbue(std::locale::classic());
    stream << std::fixed << std::setprecision(decimals) << value;
    return stream.str();
}

bool tryParseInt(const std::wstring& text, std::int32_t& value)
{
    if (text.empty()) {
        return false;
    }
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    // wcstol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long parsed = std::wcstol(begin, &end, 10);
    // Comparing with the full size also refuses a text with a zero character inside, where wcstol
    // stops early.
    if (end == begin || end != begin + text.size() || errno == ERANGE) {
        return false;
    }
    // Needed where long has 64 bits: 3000000000 parses there without ERANGE but does not fit the
    // result.
    if (parsed < std::numeric_limits<std::int32_t>::min() ||
        parsed > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    value = static_cast<std::int32_t>(parsed);
    return true;
}

bool isIntegerText(const std::wstring& text)
{
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    // An out-of-range number still has all its digits consumed, so the end pointer alone decides.
    // errno is put back because the overflow is no failure here.
    const int saved = errno;
    std::wcstol(begin, &end, 10);
    errno = saved;
    return !text.empty() && end != begin && end == begin + text.size();
}

std::string fileName(const std::string& path)
{
    return fileNameOf(path);
}

std::wstring fileName(const std::wstring& path)
{
    return fileNameOf(path);
}

std::string fileExtension(const std::string& path)
{
    return extensionOf(path);
}

std::wstring fileExtension(const std::wstring& path)
{
    return extensionOf(path);
}

std::string upperAscii(std::string text)
{
    for (char& c : text) {
        // The range test ignores the locale and never matches a byte of a multi-byte UTF-8
        // character.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    return splitOf(text, separator);
}

std::vector<std::wstring> split(const std::wstring& text, wchar_t separator)
{
    return splitOf(text, separator);
}

bool isUtf8(const std::string& text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80U) {
            ++pos;
            continue;
        }
        // C0 and C1 could begin only overlong forms, and F5 upwards only values past U+10FFFF, so
        // these leads are refused along with stray continuation bytes.
        if (lead >= 0xC2U && lead <= 0xDFU) {
            length = 2;
            code = lead & 0x1FU;
        } else if (lead >= 0xE0U && lead <= 0xEFU) {
            length = 3;
            code = lead & 0x0FU;
        } else if (lead >= 0xF0U && lead <= 0xF4U) {
            length = 4;
            code = lead & 0x07U;
        } else {
            return false;
        }
        // Checked before the continuation bytes are read, so that a character cut off at the end
        // is not read past the text.
        if (text.size() - pos < length) {
            return false;
        }
        for (std::size_t i = 1; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(text[pos + i]);
            if (!isContinuation(byte)) {
                return false;
            }
            code = (code << 6U) | (byte & 0x3FU);
        }
        // The lead ranges still let some bad forms through: E0 80 80 decodes to 0, below 0x800; ED
        // A0 80 to the surrogate 0xD800; F4 90 80 80 to 0x110000.
        const std::uint32_t smallest = length == 2 ? 0x80U : length == 3 ? 0x800U : 0x10000U;
        if (code < smallest || code > 0x10FFFFU || (code >= 0xD800U && code <= 0xDFFFU)) {
            return false;
        }
        pos += length;
    }
    return true;
}

std::string showControls(const std::string& text)
{
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            // Room for the four characters of "\x0A" and the terminator. Bytes from 0x80 up are
            // copied as they are, which keeps UTF-8 text readable.
            char escaped[5];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", static_cast<unsigned>(byte));
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace vek::cmn
