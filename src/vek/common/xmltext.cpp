#include "vek/common/xmltext.hpp"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vek::cmn {

namespace {

// A lead byte just before the end makes TinyXML read up to three bytes past the terminator.
const std::size_t kZeroPadding = 8;
// The one declaration the parser reads attribute by attribute, and the attributes whose values it
// reads as quoted text there; anything else in it is read up to white space or '>'.
const char* const kDeclaration = "<?xml";
const char* const kDeclarationAttributes[] = {"version", "encoding", "standalone"};

bool startsWith(const std::string& text, std::size_t at, const char* prefix, bool anyCase = false)
{
    const std::size_t length = std::strlen(prefix);
    if (text.size() - at < length) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[at + i]);
        if (anyCase ? std::tolower(c) != prefix[i] : c != static_cast<unsigned char>(prefix[i])) {
            return false;
        }
    }
    return true;
}

// Past the first occurrence of end at or after from; the text's size when there is none.
std::size_t past(const std::string& text, std::size_t from, const char* end)
{
    const std::size_t found = text.find(end, from);
    return found == std::string::npos ? text.size() : found + std::strlen(end);
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':';
}

// Follows the parser through a declaration from its '<' and returns the offset just past it.
// npos when it holds anything but plain ASCII or anything the parser would refuse: the parser
// may then end the declaration elsewhere.
std::size_t pastDeclaration(const std::string& text, std::size_t at)
{
    std::size_t i = at + std::strlen(kDeclaration);
    const std::size_t end = text.size();
    while (i < end) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '>') {
            return i + 1;
        }
        if (c >= 0x80 || (c < 0x20 && !isSpace(text[i]))) {
            return std::string::npos;
        }
        if (isSpace(text[i])) {
            ++i;
            continue;
        }
        bool attribute = false;
        for (const char* name : kDeclarationAttributes) {
            attribute = attribute || startsWith(text, i, name, true);
        }
        if (!attribute) {
            while (i < end && text[i] != '>' && !isSpace(text[i])) {
                ++i;
            }
            continue;
        }
        while (i < end && isNameChar(text[i])) {
            ++i;
        }
        while (i < end && isSpace(text[i])) {
            ++i;
        }
        if (i >= end || text[i] != '=') {
            return std::string::npos;
        }
        ++i;
        while (i < end && isSpace(text[i])) {
            ++i;
        }
        if (i < end && (text[i] == '"' || text[i] == '\'')) {
            const std::size_t close = text.find(text[i], i + 1);
            if (close == std::string::npos) {
                return std::string::npos;
            }
            i = close + 1;
            continue;
        }
        while (i < end && !isSpace(text[i]) && text[i] != '/' && text[i] != '>') {
            if (text[i] == '"' || text[i] == '\'') {
                return std::string::npos;
            }
            ++i;
        }
    }
    return std::string::npos;
}

// Offset of the '>' that ends the start tag whose '<' is at, quoted attribute values stepped over;
// the text's size when there is none.
std::size_t startTagEnd(const std::string& text, std::size_t at)
{
    char quote = 0;
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return text.size();
}

}  // namespace

XmlNesting xmlNesting(const std::string& text, const XmlLimits& limits)
{
    XmlNesting nesting;
    // The parser reads up to the first zero byte.
    const std::string read = text.substr(0, text.find('\0'));
    std::size_t depth = 0;
    std::size_t i = 0;
    while (i < read.size()) {
        if (read[i] != '<') {
            ++i;
            continue;
        }
        const unsigned char next = i + 1 < read.size() ? static_cast<unsigned char>(read[i + 1]) : 0;
        if (startsWith(read, i, kDeclaration, true)) {
            const std::size_t end = pastDeclaration(read, i);
            if (end == std::string::npos) {
                nesting.followed = false;
                nesting.at = i;
                return nesting;
            }
            i = end;
        } else if (startsWith(read, i, "<!--")) {
            i = past(read, i + 4, "-->");
        } else if (startsWith(read, i, "<![CDATA[")) {
            i = past(read, i + 9, "]]>");
        } else if (next == '/') {
            depth -= depth > 0 ? 1 : 0;
            i = past(read, i, ">");
        } else if (std::isalpha(next) == 0 && next != '_' && next < 0x7f) {
            // Anything else after '<' is read up to the next '>' as something the parser does not know.
            i = past(read, i, ">");
        } else {
            ++nesting.elements;
            const std::size_t end = startTagEnd(read, i);
            // An empty element, "<a/>", is a level of its own but holds nothing.
            nesting.depth = std::max(nesting.depth, depth + 1);
            if (end == read.size() || read[end - 1] != '/') {
                ++depth;
            }
            if (nesting.depth > limits.maxDepth || nesting.elements > limits.maxElements) {
                nesting.at = i;
                return nesting;
            }
            i = end + 1;
        }
    }
    nesting.at = read.size();
    return nesting;
}

void xmlPosition(const std::string& text, std::size_t offset, int& line, int& column)
{
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            // One column a character, not a byte of it.
            ++column;
        }
    }
}

bool parseXmlText(TiXmlDocument& document, std::string text, const XmlLimits& limits, std::string& reason)
{
    int line = 0;
    int column = 0;
    const XmlNesting nesting = xmlNesting(text, limits);
    xmlPosition(text, nesting.at, line, column);
    const std::string where = ", at line " + std::to_string(line) + " column " + std::to_string(column);
    if (!nesting.followed) {
        reason = "not XML" + where;
        return false;
    }
    if (nesting.depth > limits.maxDepth) {
        reason = "nested deeper than " + std::to_string(limits.maxDepth) + " levels" + where;
        return false;
    }
    if (nesting.elements > limits.maxElements) {
        reason = "more than " + std::to_string(limits.maxElements) + " elements" + where;
        return false;
    }
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || text[start] == '\0') {
        reason = "empty";
        return false;
    }
    text.append(kZeroPadding, '\0');
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (!document.Error()) {
        return true;
    }
    // The parser names no place when it found no element at all: the text where one should start.
    if (document.ErrorRow() > 0) {
        line = document.ErrorRow();
        column = document.ErrorCol();
    } else {
        xmlPosition(text, start, line, column);
    }
    reason = "not XML, at line " + std::to_string(line) + " column " + std::to_string(column);
    return false;
}

bool startTagsWithin(const std::string& text, std::size_t limit)
{
    std::size_t tags = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<' && (i + 1 >= text.size() || text[i + 1] != '/') && ++tags > limit) {
            return false;
        }
    }
    return true;
}

bool parseXmlText(TiXmlDocument& document, std::string text, std::size_t maxStartTags)
{
    if (!startTagsWithin(text, maxStartTags)) {
        return false;
    }
    text.append(kZeroPadding, '\0');
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !document.Error();
}

}  // namespace vek::cmn
