#pragma once

#include <cstddef>
#include <string>

class TiXmlDocument;

namespace vek::cmn {

// Parses XML text that comes from a file into the document with TinyXML, guarding against two
// faults of the parser: it recurses once per nesting level (deep nesting exhausts the stack), and
// it steps over a multi-byte UTF-8 sequence without looking for the end of its input. Text with
// more than maxStartTags start tags is refused unparsed, and the parser reads a copy followed by
// zero bytes. The text ends at its first zero byte. False when refused or not well-formed.
bool parseXmlText(TiXmlDocument& document, std::string text, std::size_t maxStartTags);

// Bounds for parseXmlText below: how deep elements may nest (each level is a level of recursion
// in the parser) and how many there may be in all.
struct XmlLimits
{
    std::size_t maxDepth;
    std::size_t maxElements;
};

// As above, but bounded by nesting depth rather than by start tags, so that many elements side by
// side are fine. On failure reason says why in words for a person: "nested deeper than N levels",
// "more than N elements", "empty", or "not XML, at line L column C".
bool parseXmlText(TiXmlDocument& document, std::string text, const XmlLimits& limits, std::string& reason);

// How deep the parser would nest elements reading the text, counted the way it reads them: start
// tags that are not empty ones open a level, end tags close one, and comments, CDATA sections,
// declarations and quoted attribute values hide what is in them. The depth is never less than
// the parser reaches. Counting stops where a limit is passed, or at a declaration it cannot
// follow exactly (followed false); at is the offset where it stopped.
struct XmlNesting
{
    std::size_t depth = 0;
    std::size_t elements = 0;
    bool followed = true;
    std::size_t at = 0;
};
XmlNesting xmlNesting(const std::string& text, const XmlLimits& limits);

// The line and column (from 1) of a byte offset in the text.
void xmlPosition(const std::string& text, std::size_t offset, int& line, int& column);

// Whether the text holds at most limit start tags (every '<' that does not begin "</"): a
// bound of the depth the parser can reach.
bool startTagsWithin(const std::string& text, std::size_t limit);

}  // namespace vek::cmn
