#include "vek/common/xmltext.hpp"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <string>

using vek::cmn::parseXmlText;

namespace {

std::string nested(std::size_t depth)
{
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) {
        text += "<a>";
    }
    return text;
}

}  // namespace

TEST(XmlText, ParsesWellFormedTextWithinTheStartTagLimit)
{
    struct Case
    {
        std::string text;
        std::size_t limit;
        bool parsed;
    };
    const Case cases[] = {
        {"<a><b/><c></c></a>", 3, true},
        {"<a><b/><c></c></a>", 2, false},  // three start tags; closing tags do not count
        {"<?xml version='1.0'?><a/>", 2, true},
        {"<a>", 10, false},
        {"<a x='\xF0", 10, false},               // ends inside a UTF-8 sequence
        {"<a>\xE2\x82", 10, false},              // ends inside a UTF-8 sequence
        {std::string("<a/>\0<b", 7), 10, true},  // the text ends at its first zero byte
        {"", 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TiXmlDocument document;
        EXPECT_EQ(parseXmlText(document, c.text, c.limit), c.parsed);
    }
}

// Each nesting level is a level of recursion in the parser; a deep enough file would exhaust the
// stack, so it is refused before the parser sees it.
TEST(XmlText, DeepNestingIsRefusedUnparsed)
{
    TiXmlDocument document;
    EXPECT_FALSE(parseXmlText(document, nested(200000), 4096));
    EXPECT_EQ(document.FirstChild(), nullptr);

    std::string closed = nested(100);
    for (int i = 0; i < 100; ++i) {
        closed += "</a>";
    }
    TiXmlDocument within;
    EXPECT_TRUE(parseXmlText(within, closed, 100));
}

// Depth, not the number of elements, is what the parser's stack pays for; counted the way the
// parser reads, so that nothing hides an opening from the count or fakes a closing.
TEST(XmlText, NestingIsBoundedByDepthWithTheReasonNamed)
{
    const vek::cmn::XmlLimits limits{4, 1000};
    std::string siblings;
    for (int i = 0; i < 900; ++i) {
        siblings += "<m id='" + std::to_string(i) + "'/>";
    }
    std::string fakeClosings;
    for (int i = 0; i < 8; ++i) {
        fakeClosings += "<a x=\"/>\" y='</a>'>";
    }
    struct Case
    {
        const char* name;
        std::string text;
        std::string reason;  // empty: parsed
    };
    const Case cases[] = {
        {"many side by side", "<p>" + siblings + "</p>", ""},
        {"four levels", "<a><b><c><d/></c></b></a>", ""},
        {"five levels", "<a><b><c><d><e/></d></c></b></a>",
         "nested deeper than 4 levels, at line 1 column 13"},
        {"too many", "<p>" + siblings + siblings + "</p>", "more than 1000 elements, at line 1 column 12772"},
        {"closings in quoted values", fakeClosings, "nested deeper than 4 levels, at line 1 column 77"},
        {"tags in comments and CDATA", "<a><!-- <b><c><d><e> --><![CDATA[<b><c><d><e>]]></a>", ""},
        {"declaration with '>' in its value", "<?xml version='>'?><a><b/></a>", ""},
        {"declaration without its closing quote", "<a><?xml version='1?></a>", "not XML, at line 1 column 4"},
        {"declaration beyond ASCII", "<a><?xml version='1' \xC3\xA9?></a>", "not XML, at line 1 column 4"},
        {"garbage", "garbage", "not XML, at line 1 column 1"},
        {"garbage on the second line", "\n  garbage", "not XML, at line 2 column 3"},
        {"broken attribute", "<a x=1\"/>", "not XML, at line 1 column 7"},
        {"only spaces", " \n ", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiXmlDocument document;
        std::string reason;
        EXPECT_EQ(vek::cmn::parseXmlText(document, c.text, limits, reason), c.reason.empty());
        EXPECT_EQ(reason, c.reason);
    }
}
