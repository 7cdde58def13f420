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
