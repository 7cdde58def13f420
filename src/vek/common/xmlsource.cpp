/*
 * Maps between byte offsets in an XML text and the line and column a reader sees, and follows a
 * text node's characters back to where they were written. The constructor records where each line
 * starts; offsetOf and placeAt search that table, then walk the line one UTF-8 character at a
 * time. placesOf starts from the parser's position for a node, decodes the source again through
 * decode, and trusts the result only if it equals the parsed value.
 */
#include "vek/common/xmlsource.hpp"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace vek::cmn {

namespace {

// A continuation byte counts as length 1, so the walks below always move forward, even through
// malformed text.
std::size_t utf8Length(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

}  // namespace

XmlSource::XmlSource(const std::string& bytes) : m_bytes(bytes)
{
    m_lineStarts.push_back(0);
    // Line breaks as the XML parser counts them: LF, CR LF and a lone CR.
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        // Steps to the LF of a CR LF pair, so the pair adds one line start, after the LF: "a\r\nb"
        // gives the starts 0 and 3.
        if (m_bytes[i] == '\r' && i + 1 < m_bytes.size() && m_bytes[i + 1] == '\n') {
            ++i;
        }
        if (m_bytes[i] == '\n' || m_bytes[i] == '\r') {
            m_lineStarts.push_back(i + 1);
        }
    }
}

XmlPlace XmlSource::placeOf(const TiXmlBase& node)
{
    return {node.Row(), node.Column()};
}

std::size_t XmlSource::offsetOf(int row, int column) const
{
    // A row outside the text, such as the 0 of an unknown place, gives the end of the text.
    if (row < 1 || static_cast<std::size_t>(row) > m_lineStarts.size()) {
        return m_bytes.size();
    }
    std::size_t offset = m_lineStarts[static_cast<std::size_t>(row) - 1];
    for (int c = 1; c < column && offset < m_bytes.size(); ++c) {
        offset += utf8Length(static_cast<unsigned char>(m_bytes[offset]));
    }
    // A character cut off at the end of the text can carry the walk past it. placesOf relies on
    // the clamp, since compare throws for an offset beyond the size.
    return std::min(offset, m_bytes.size());
}

XmlPlace XmlSource::placeAt(std::size_t offset) const
{
    const auto next = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    XmlPlace at;
    at.line = static_cast<int>(next - m_lineStarts.begin());
    at.column = 1;
    for (std::size_t i = *(next - 1); i < offset && i < m_bytes.size();
         i += utf8Length(static_cast<unsigned char>(m_bytes[i]))) {
        ++at.column;
    }
    return at;
}

std::size_t XmlSource::startTag(std::size_t n) const
{
    std::size_t tags = 0;
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        // The '<' of a declaration or a comment counts too, as in startTagsWithin; the two tests
        // must stay alike for their counts to agree. An n of 0 matches nothing and gives the end.
        if (m_bytes[i] == '<' && (i + 1 >= m_bytes.size() || m_bytes[i + 1] != '/') && ++tags == n) {
            return i;
        }
    }
    return m_bytes.size();
}

// Both ways out return exactly one place for each unit of text, so callers can index the result by
// position in it.
std::vector<XmlPlace> XmlSource::placesOf(const TiXmlText& node, const std::wstring& text) const
{
    std::vector<XmlPlace> places;
    std::size_t offset = offsetOf(node.Row(), node.Column());
    static const std::string kCdata = "<![CDATA[";
    const bool cdata = m_bytes.compare(offset, kCdata.size(), kCdata) == 0;
    if (cdata) {
        offset += kCdata.size();
    }
    // The place moves along with the offset: finding it anew for every character would take
    // time in proportion to the line's length each time.
    XmlPlace at = placeAt(offset);
    std::wstring decoded;
    while (decoded.size() < text.size() && offset < m_bytes.size()) {
        const std::size_t from = offset;
        const std::uint32_t code = decode(offset, !cdata);
        if (code > 0xFFFF) {
            decoded += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
            decoded += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
            // Both halves of a surrogate pair get the same place; the second is added below.
            places.push_back(at);
        } else {
            decoded += static_cast<wchar_t>(code);
        }
        places.push_back(at);
        const char written = m_bytes[from];
        // Judged by the written byte, not the decoded one: "&#10;" decodes to a line feed but
        // stays on its line and takes five columns.
        const bool lineBreak = offset == from + 1 && (written == '\n' || written == '\r');
        // CR LF is one line break, counted at its LF.
        if (lineBreak && !(written == '\r' && offset < m_bytes.size() && m_bytes[offset] == '\n')) {
            ++at.line;
            at.column = 1;
        } else if (!lineBreak) {
            // As many columns as characters were read: one, or an entity's whole text.
            for (std::size_t i = from; i < offset; ++i) {
                at.column += (static_cast<unsigned char>(m_bytes[i]) & 0xC0u) != 0x80u ? 1 : 0;
            }
        }
    }
    if (decoded == text) {
        return places;
    }
    places.clear();
    at = placeOf(node);
    for (const wchar_t c : text) {
        places.push_back(at);
        if (c == L'\n') {
            ++at.line;
            at.column = 1;
        } else {
            ++at.column;
        }
    }
    return places;
}

// The offset must lie inside the text. With entities false, as in CDATA, '&' is an ordinary
// character; an entity that is not recognised also yields a plain '&' and moves one byte.
std::uint32_t XmlSource::decode(std::size_t& offset, bool entities) const
{
    if (entities && m_bytes[offset] == '&') {
        static const std::pair<std::string, char> kNamed[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& [name, value] : kNamed) {
            if (m_bytes.compare(offset, name.size(), name) == 0) {
                offset += name.size();
                return static_cast<unsigned char>(value);
            }
        }
        const std::size_t end = m_bytes.find(';', offset);
        // The ';' must come within 11 bytes of the '&', which leaves at most nine decimal or eight
        // hex digits, so the number fits 32 bits. "&#x41;" reads "41" in base 16 and gives 0x41.
        if (m_bytes.compare(offset, 2, "&#") == 0 && end != std::string::npos && end - offset < 12) {
            const bool hex = offset + 2 < m_bytes.size() && m_bytes[offset + 2] == 'x';
            const std::size_t digits = offset + (hex ? 3 : 2);
            const std::string number = m_bytes.substr(digits, end - digits);
            offset = end + 1;
            return static_cast<std::uint32_t>(std::strtoul(number.c_str(), nullptr, hex ? 16 : 10));
        }
    }
    const auto lead = static_cast<unsigned char>(m_bytes[offset]);
    // Keeps a character cut off at the end of the text from being read past it; the bits that are
    // there still form the code.
    const std::size_t length = std::min(utf8Length(lead), m_bytes.size() - offset);
    std::uint32_t code = length == 4   ? lead & 0x07u
                         : length == 3 ? lead & 0x0Fu
                         : length == 2 ? lead & 0x1Fu
                                       : lead;
    for (std::size_t i = 1; i < length; ++i) {
        code = (code << 6) | (static_cast<unsigned char>(m_bytes[offset + i]) & 0x3Fu);
    }
    offset += length;
    return code;
}

}  // namespace vek::cmn
