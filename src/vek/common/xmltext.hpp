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

// Whether the text holds at most limit start tags (every '<' that does not begin "</"): a
// bound of the depth the parser can reach.
bool startTagsWithin(const std::string& text, std::size_t limit);

}  // namespace vek::cmn
