/*
 * Checks that a compiled gettext catalog is taken over whole or refused whole. The tests build
 * catalog images in memory from a list of entries, in either byte order, damage some of them at
 * computed offsets, and load them. An accepted catalog has an empty problem() and answers find()
 * by context and source text; a refused one names its reason in problem() and holds nothing. The
 * return value of loading is a separate matter: it is true for a refused catalog as well, and
 * false for a file that does not exist.
 */
#include "vek/common/messagecatalog.hpp"

#include "support/mofile.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vek::cmn::MessageCatalog;
using zelmo::test::moBytes;
using zelmo::test::MoEntry;
using zelmo::test::moHeader;

namespace {

// Used for good and damaged images alike, since loadFromMemory() returns true for both; callers
// look at problem() for the verdict. The check is a non-fatal one because a fatal assertion cannot
// be used in a function that returns a value.
MessageCatalog load(const std::vector<char>& bytes)
{
    MessageCatalog catalog;
    EXPECT_TRUE(catalog.loadFromMemory(bytes.data(), bytes.size()));
    return catalog;
}

// Six entries including the header, a number the patched offsets below depend on. The byte \x04
// separates a context from its text, so "Start" occurs once with a context and once without, and
// one translation swaps its numbered placeholders.
const std::vector<MoEntry> kGood = {
    moHeader(),          {"Fala: %1$d", "Wave: %1$d"},        {"przycisk\x04Start", "Go"},
    {"Start", "Start!"}, {"%1$ls ma %2$d", "%2$d for %1$ls"}, {"Wieża", "Tower"},
};

}  // namespace

TEST(MessageCatalog, FindsTextsWithAndWithoutContextInBothByteOrders)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const MessageCatalog catalog = load(moBytes(kGood, bigEndian));
        ASSERT_EQ(catalog.problem(), "");
        // Six entries in the file less the header.
        EXPECT_EQ(catalog.size(), 5u);
        ASSERT_NE(catalog.find(L"", L"Fala: %1$d"), nullptr);
        EXPECT_EQ(*catalog.find(L"", L"Fala: %1$d"), L"Wave: %1$d");
        EXPECT_EQ(*catalog.find(L"przycisk", L"Start"), L"Go");
        EXPECT_EQ(*catalog.find(L"", L"Start"), L"Start!");
        EXPECT_EQ(*catalog.find(L"", L"Wieża"), L"Tower");
        // A context that does not match finds nothing, although "Start" also exists without a
        // context.
        EXPECT_EQ(catalog.find(L"inny", L"Start"), nullptr);
        EXPECT_EQ(catalog.find(L"", L"Brak"), nullptr);
        // The header is no text of the program.
        EXPECT_EQ(catalog.find(L"", L""), nullptr);
    }
}

TEST(MessageCatalog, RefusesADamagedOrUnfitCatalogWholeAndSaysWhy)
{
    std::vector<char> badMagic = moBytes(kGood);
    badMagic[0] = 'X';
    std::vector<char> revision = moBytes(kGood);
    // The second header word is the revision, with the major number in its upper half: 0x00010000
    // is 1.0.
    zelmo::test::putWord(revision, 4, 0x00010000, false);
    std::vector<char> hugeCount = moBytes(kGood);
    // The third word is the entry count. 0x20000000 entries of 8 bytes make 2^32 bytes, which
    // would wrap to 0 in 32-bit arithmetic and look as if it fitted.
    zelmo::test::putWord(hugeCount, 8, 0x20000000, false);
    std::vector<char> offsetPastEnd = moBytes(kGood);
    // After the 28-byte header come six source descriptors of 8 bytes, each a length and an
    // offset, then the translations' descriptors. 28 + 48 + 16 + 4 = 96 is the offset word of the
    // third translation, hence "entry 3".
    zelmo::test::putWord(offsetPastEnd, 28 + 8 * 6 + 8 * 2 + 4, 0xFFFFFFF0, false);
    std::vector<char> lengthPastEnd = moBytes(kGood);
    // 28 + 24 = 52 is the length word of the fourth source text. Adding 1 for the terminator to
    // 0xFFFFFFFF would wrap to 0 in 32 bits.
    zelmo::test::putWord(lengthPastEnd, 28 + 8 * 3, 0xFFFFFFFF, false);
    std::vector<char> noTerminator = moBytes(kGood);
    // The image ends with the terminating zero of the last translation, so losing one byte damages
    // entry 6.
    noTerminator.pop_back();

    // One case for each reason to refuse. The plural entry passes explicit lengths, 13 and 12,
    // because a string built from the bare literal would stop at its inner zero. Unnumbered
    // placeholders count by position: "%d z %ls" means %1$d and %2$ls, while "%ls of %d" means
    // %1$ls and %2$d, so both are reported as dropped.
    const struct
    {
        const char* name;
        std::vector<char> bytes;
        // A part of the expected message, not all of it. Entries are counted from 1 with the
        // header as the first, and a quoted source text is cut after 60 characters.
        std::string reason;
    } cases[] = {
        {"too short", std::vector<char>(27, 0), "27 bytes, fewer than the 28"},
        {"bad magic", badMagic, "wrong magic number"},
        {"revision 1", revision, "format revision 1.0 is not supported"},
        {"table past the end", hugeCount, "tables of 536870912 entries reach past its end"},
        {"offset past the end", offsetPastEnd, "entry 3 reaches past its end"},
        {"length past the end", lengthPastEnd, "entry 4 reaches past its end"},
        {"last string unterminated", noTerminator, "entry 6 reaches past its end"},
        {"another character set",
         moBytes({{"", "Content-Type: text/plain; charset=ISO-8859-2\n"}, {"Wieża", "Tower"}}),
         "its character set is not UTF-8"},
        {"broken UTF-8", moBytes({moHeader(), {"Wieża", "Tow\xC3r"}}), "entry 2 is not UTF-8 text"},
        {"overlong UTF-8", moBytes({moHeader(), {"Wie\xC0\xBA", "Tower"}}), "entry 2 is not UTF-8 text"},
        {"plural expression cannot be evaluated", moBytes({moHeader("nplurals=2; plural=(n != 1;")}),
         "the plural expression \"(n != 1\" cannot be evaluated: ')' expected"},
        {"plural form out of range", moBytes({moHeader("nplurals=2; plural=n;")}),
         "gives form 2 for n = 2, but nplurals is 2"},
        {"plural entry",
         moBytes({moHeader(), {std::string("Wieża\0Wieże", 13), std::string("Tower\0Towers", 12)}}),
         "entry 2 (\"Wieża\") has plural forms"},
        {"empty translation", moBytes({moHeader(), {"Wieża", ""}}),
         "entry 2 (\"Wieża\") has an empty translation"},
        {"dropped placeholder", moBytes({moHeader(), {"Życia: %1$d", "Lives"}}),
         "entry 2 (\"Życia: %1$d\"): the translation drops %1$d"},
        {"added placeholder", moBytes({moHeader(), {"Życia", "Lives: %1$d"}}),
         "entry 2 (\"Życia\"): the translation adds %1$d"},
        {"placeholder of another kind", moBytes({moHeader(), {"Gracz %1$ls", "Player %1$d"}}),
         "the translation drops %1$ls"},
        {"unnumbered placeholders swapped", moBytes({moHeader(), {"%d z %ls", "%ls of %d"}}),
         "the translation drops %1$d, %2$ls"},
        {"mixed placeholders", moBytes({moHeader(), {"%1$d z %d", "%1$d of %d"}}),
         "mixes numbered and unnumbered placeholders"},
        {"repeated entry", moBytes({moHeader(), {"Wieża", "Tower"}, {"Wieża", "Turret"}}),
         "entry 3 (\"Wieża\") repeats an earlier entry"},
        {"long source text cut short", moBytes({moHeader(), {std::string(100, 'a') + " %1$d", "b"}}),
         "entry 2 (\"" + std::string(60, 'a') + "...\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MessageCatalog catalog = load(c.bytes);
        EXPECT_NE(catalog.problem().find(c.reason), std::string::npos) << catalog.problem();
        // Nothing of a refused catalog translates, not even its good entries.
        EXPECT_EQ(catalog.size(), 0u);
        EXPECT_EQ(catalog.find(L"", L"Wieża"), nullptr);
    }
}

TEST(MessageCatalog, RefusesEveryTruncationOfAGoodCatalog)
{
    for (const bool bigEndian : {false, true}) {
        const std::vector<char> whole = moBytes(kGood, bigEndian);
        // From the empty image up to one byte short of the whole. Each cut loses at least the last
        // terminator, so none of them may be accepted.
        for (std::size_t size = 0; size < whole.size(); ++size) {
            SCOPED_TRACE(size);
            MessageCatalog catalog;
            ASSERT_TRUE(catalog.loadFromMemory(whole.data(), size));
            EXPECT_NE(catalog.problem(), "");
            EXPECT_EQ(catalog.size(), 0u);
        }
    }
}

TEST(MessageCatalog, AcceptsHeadersWithoutPluralFormsOrCharacterSet)
{
    // Each case holds one text, so the size is 1 with or without a header. The three-form rule
    // must evaluate within its range: n = 22 gives form 1, while n = 12 gives form 2 because 12 %
    // 100 is neither below 10 nor at least 20.
    const std::vector<std::vector<MoEntry>> cases = {
        {{"Wieża", "Tower"}},
        {{"", "Project-Id-Version: Zelmo\n"}, {"Wieża", "Tower"}},
        {moHeader("nplurals=1; plural=0;"), {"Wieża", "Tower"}},
        {moHeader("nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"),
         {"Wieża", "Tower"}},
        // A literal percent sign and a '%' that starts no placeholder.
        {moHeader(), {"100%% pewności, 50% mocy", "100%% sure, 50% power"}},
    };
    for (const auto& entries : cases) {
        SCOPED_TRACE(entries.front().translation);
        const MessageCatalog catalog = load(moBytes(entries));
        EXPECT_EQ(catalog.problem(), "");
        EXPECT_EQ(catalog.size(), 1u);
    }
}

TEST(MessageCatalog, ReadsTheCatalogsTheBuildCompiled)
{
    // msgfmt's own output, with its hash table, for every language of the build.
    MessageCatalog catalog;
    ASSERT_TRUE(catalog.loadFromFile(ZELMO_BINARY_DIR "/assets/lang/en.mo"));
    EXPECT_EQ(catalog.problem(), "");
    ASSERT_NE(catalog.find(L"", L"Wieża wybuchowa"), nullptr);
    EXPECT_EQ(*catalog.find(L"", L"Wieża wybuchowa"), L"Blast Tower");
    EXPECT_FALSE(catalog.loadFromFile(ZELMO_BINARY_DIR "/assets/lang/no-such-language.mo"));
}
