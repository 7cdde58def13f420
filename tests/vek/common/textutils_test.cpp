/*
 * Checks the text helpers and the CRC against fixed vectors and, for longer data, against a second
 * way of computing the result. The conversions between UTF-8 and wide strings are tested on
 * well-formed text and on broken bytes, where toWide gives a defined result while isUtf8 refuses.
 * Wide strings hold UTF-16 units, so a code point above U+FFFF takes two. crc32 is compared with
 * bitwiseCrc32, which is slow but follows the definition bit by bit.
 */
#include "vek/common/crc32.hpp"
#include "vek/common/sfstring.hpp"
#include "vek/common/textutils.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace vek::cmn;

namespace {

// The CRC one bit at a time, straight from the polynomial.
std::uint32_t bitwiseCrc32(const unsigned char* bytes, std::size_t size)
{
    // Starting from all ones makes leading zero bytes count; from zero they would leave the
    // register at zero.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) {
            // Bits are taken lowest first, so the register shifts right and uses the polynomial
            // 0x04C11DB7 in its bit-reversed form, 0xEDB88320.
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    return ~crc;
}

}  // namespace

TEST(TextConversion, KnownVectors)
{
    EXPECT_EQ(toWide("\xC5\x82"), std::wstring(1, wchar_t(0x0142)));
    EXPECT_EQ(toWide("\xF0\x9F\x98\x80"), (std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}));
    EXPECT_EQ(toUtf8(std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}), "\xF0\x9F\x98\x80");
    // The literal is cut in two because a hex escape takes in as many hex digits as follow, and
    // the final a of the word is one.
    EXPECT_EQ(toWide("Wie\xC5\xBC"
                     "a"),
              L"Wie\u017Ca");
    EXPECT_EQ(toUtf8(L"Zasi\u0119g"), "Zasi\xC4\x99g");
    EXPECT_EQ(toWide(""), L"");
}

TEST(TextConversion, RoundTripsEveryPlaneBoundary)
{
    // Both sides of the points where the UTF-8 length grows, as 0x7F and 0x80, and of the
    // surrogate range, D800 to DFFF, which holds no characters.
    for (std::uint32_t cp :
         {0x1u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
        SCOPED_TRACE(cp);
        std::wstring wide;
        if (cp > 0xFFFF) {
            // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 offset in the same step:
            // 0x10FFFF gives 0xD7C0 + 0x43F = 0xDBFF and 0xDC00 + 0x3FF = 0xDFFF.
            wide = {wchar_t(0xD7C0 + (cp >> 10)), wchar_t(0xDC00 + (cp & 0x3FF))};
        } else {
            wide = std::wstring(1, wchar_t(cp));
        }
        EXPECT_EQ(toWide(toUtf8(wide)), wide);
    }
}

TEST(TextConversion, MalformedUtf8NeverCrashes)
{
    const struct
    {
        const char* name;
        std::string bytes;
        // Broken input has a defined result here, not a replacement character: FF and FE as leads
        // keep only their low three bits, 7 and 6, and the two stray 80 bytes give one zero unit.
        std::wstring expected;
    } cases[] = {
        // A truncated three-byte sequence completes with what it has: E2 82 gives 0x82 | (2 << 6).
        {"truncated sequence", std::string("a\xE2\x82"), std::wstring{L'a', wchar_t(0x82)}},
        {"lone lead byte at the end", std::string("ab\xC5"), std::wstring{L'a', L'b', wchar_t(0x05)}},
        {"stray continuation bytes", std::string("\x80\x80z"), std::wstring{wchar_t(0), L'z'}},
        {"encoded surrogate is dropped", std::string("\xED\xA0\x80x"), L"x"},
        {"beyond U+10FFFF is dropped", std::string("\xF4\x90\x80\x80y"), L"y"},
        {"overlong run of continuations", std::string("\xF0") + std::string(40, '\xBF') + "q", L"q"},
        {"bytes F8 to FF as leads", std::string("\xFF\xFE"), std::wstring{wchar_t(7), wchar_t(6)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toWide(c.bytes), c.expected);
    }
    // Lone surrogates in the wide form: a high one alone produces nothing.
    EXPECT_EQ(toUtf8(std::wstring{wchar_t(0xD800)}), "");
    EXPECT_EQ(toUtf8(std::wstring{L'a', wchar_t(0xD800), L'b'}), "ab");
}

TEST(TextConversion, SfStringJoinsSurrogatePairs)
{
    const sf::String s = toSfString(std::wstring{L'A', wchar_t(0xD83D), wchar_t(0xDE00), wchar_t(0x0142)});
    ASSERT_EQ(s.getSize(), 3u);
    EXPECT_EQ(s[1], 0x1F600u);
    EXPECT_EQ(s[2], 0x0142u);
}

TEST(NumberText, Formats)
{
    EXPECT_EQ(toWString(-5), L"-5");
    EXPECT_EQ(toWString(0), L"0");
    EXPECT_EQ(toWString(std::uint64_t(18446744073709551615ull)), L"18446744073709551615");
    EXPECT_EQ(toWString(std::int64_t(-9223372036854775807ll - 1)), L"-9223372036854775808");
    EXPECT_EQ(toWStringFixed(2, 3.0), L"3.00");
    EXPECT_EQ(toWStringFixed(2, 1.5), L"1.50");
    EXPECT_EQ(toWStringFixed(0, 125.0), L"125");
}

TEST(NumberText, AppendingWritesWhatToWStringGivesAfterTheText)
{
    // The lowest value has no positive counterpart in 64 bits, so negating it before taking its
    // digits would overflow.
    const std::int64_t signedValues[] = {0,
                                         7,
                                         -7,
                                         10,
                                         -10,
                                         1234567,
                                         std::numeric_limits<std::int64_t>::max(),
                                         std::numeric_limits<std::int64_t>::min()};
    for (const std::int64_t value : signedValues) {
        std::wstring text = L"Życia: ";
        appendWString(text, value);
        EXPECT_EQ(text, L"Życia: " + toWString(value)) << value;
    }
    const std::uint64_t unsignedValues[] = {0, 9, 100, std::numeric_limits<std::uint64_t>::max()};
    for (const std::uint64_t value : unsignedValues) {
        std::wstring text = L"$";
        appendWString(text, value);
        EXPECT_EQ(text, L"$" + toWString(value)) << value;
    }
    std::wstring small;
    appendWString(small, static_cast<std::int32_t>(-2147483647 - 1));
    EXPECT_EQ(small, L"-2147483648");
}

TEST(TryParseInt, AcceptsAndRefuses)
{
    // Leading space and a sign are accepted, trailing space and letters are not; the values one
    // past each end of the 32-bit range are refused rather than clamped.
    const struct
    {
        const wchar_t* text;
        bool ok;
        std::int32_t value;
    } cases[] = {
        {L"42", true, 42},
        {L" 1", true, 1},
        {L"-17", true, -17},
        {L"+8", true, 8},
        {L"2147483647", true, 2147483647},
        {L"-2147483648", true, -2147483647 - 1},
        {L"2147483648", false, 0},
        {L"-2147483649", false, 0},
        {L"99999999999999999999", false, 0},
        {L"4x2", false, 0},
        {L"1x", false, 0},
        {L"yes", false, 0},
        {L"", false, 0},
        {L" ", false, 0},
        {L"1 ", false, 0},
        {L"-", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << vek::cmn::toUtf8(c.text) << '"');
        // -99 is no value in the table, so a write made before the refusal would show.
        std::int32_t value = -99;
        EXPECT_EQ(tryParseInt(c.text, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : -99) << "a refused text must leave the value alone";
    }
}

TEST(Paths, FileNameAndExtension)
{
    EXPECT_EQ(fileName(std::string("zelmo/zelmo_map.xml")), "zelmo_map.xml");
    EXPECT_EQ(fileName(std::string("a\\b")), "b");
    EXPECT_EQ(fileName(std::string("dir/")), "");
    EXPECT_EQ(fileName(std::string("plain")), "plain");
    EXPECT_EQ(fileExtension(std::string("archive.tar.gz")), "gz");
    EXPECT_EQ(fileExtension(std::string("Makefile")), "");
    EXPECT_EQ(fileExtension(std::string("some.dir/Makefile")), "") << "a dot in a folder is no extension";
    EXPECT_EQ(fileExtension(std::wstring(L"a/b.PNG")), L"PNG");
}

TEST(UpperAscii, RaisesOnlyAsciiLetters)
{
    EXPECT_EQ(upperAscii("png"), "PNG");
    EXPECT_EQ(upperAscii("Ttf.9_z"), "TTF.9_Z");
    EXPECT_EQ(upperAscii(""), "");
    // UTF-8 bytes of "ż" pass untouched.
    const std::string zDot = "\xC5\xBC";
    EXPECT_EQ(upperAscii(zDot + "a"), zDot + "A");
}

TEST(Split, KeepsEmptyPieces)
{
    // n separators give n + 1 pieces, so a trailing one leaves an empty last piece and an empty
    // text is one empty piece.
    EXPECT_EQ(split(std::string("a|b|"), '|'), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(split(std::string("a||b"), '|'), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(split(std::string(""), '|'), (std::vector<std::string>{""}));
    EXPECT_EQ(split(std::wstring(L"x"), L'|'), (std::vector<std::wstring>{L"x"}));
}

TEST(Crc32, CheckValueAndRunningForm)
{
    const std::string digits = "123456789";
    EXPECT_EQ(crc32(digits.data(), digits.size()), 0xCBF43926u);
    // No bytes leave the initial value as it was, and the final inversion turns it into 0; a null
    // pointer must be accepted with size 0.
    EXPECT_EQ(crc32(nullptr, 0), 0u);
    // The finished CRC of "1234" is passed as the third argument, and going on with "56789" must
    // give the CRC of the whole.
    const std::uint32_t first = crc32(digits.data(), 4);
    EXPECT_EQ(crc32(digits.data() + 4, 5, first), 0xCBF43926u);
}

// Long ranges take a folding path of their own: every length around its block sizes, at every
// alignment, whole and split in two, must give the plain polynomial's result.
TEST(Crc32, LongRangesMatchTheBitwiseDefinition)
{
    // The fixed seed gives the same bytes in each run, so a failing length and offset can be
    // repeated.
    std::mt19937 random(99);
    // 16 spare bytes keep the longest range, 70000 bytes at offset 15, inside the buffer.
    std::vector<unsigned char> buffer(70000 + 16);
    for (unsigned char& b : buffer) {
        b = static_cast<unsigned char>(random());
    }
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 200; ++n) {
        lengths.push_back(n);
    }
    for (std::size_t n : {255u, 256u, 257u, 1000u, 4095u, 4096u, 4097u, 65536u + 13u, 70000u}) {
        lengths.push_back(n);
    }
    for (const std::size_t length : lengths) {
        // Up to 4096 bytes all 16 offsets are tried; longer ranges take only 0, 5, 10 and 15, so
        // the slow reference runs four times for them.
        for (std::size_t offset = 0; offset < 16; offset += (length > 4096 ? 5 : 1)) {
            SCOPED_TRACE("length " + std::to_string(length) + ", offset " + std::to_string(offset));
            const unsigned char* data = buffer.data() + offset;
            const std::uint32_t expected = bitwiseCrc32(data, length);
            ASSERT_EQ(crc32(data, length), expected);
            // Three sevenths puts the cut at uneven places, 85 of 200 bytes for one, and at 0 for
            // lengths below 3, where the first part is empty.
            const std::size_t cut = length * 3 / 7;
            ASSERT_EQ(crc32(data + cut, length - cut, crc32(data, cut)), expected);
        }
    }
    // All zeros and all ones, where a wrong initial value or final inversion would show.
    const std::vector<unsigned char> zeros(1000, 0x00);
    const std::vector<unsigned char> ones(1000, 0xFF);
    EXPECT_EQ(crc32(zeros.data(), zeros.size()), bitwiseCrc32(zeros.data(), zeros.size()));
    EXPECT_EQ(crc32(ones.data(), ones.size()), bitwiseCrc32(ones.data(), ones.size()));
}

TEST(TextUtils, IsUtf8AcceptsOnlyWellFormedText)
{
    // An overlong form spells a character in more bytes than it needs: C0 BA gives (0 << 6) |
    // 0x3A, a colon, which the single byte 3A already spells.
    const struct
    {
        std::string bytes;
        bool wellFormed;
    } cases[] = {
        {"", true},
        {"Wieża \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", true},
        {"\xC5", false},              // cut short
        {"\xC5\x82\x82", false},      // a continuation byte alone
        {"\xC0\xBA", false},          // overlong ':'
        {"\xE0\x80\xBA", false},      // overlong ':'
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xFF", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(vek::cmn::isUtf8(c.bytes), c.wellFormed);
    }
}
