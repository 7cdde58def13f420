#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TiXmlBase;
class TiXmlText;

namespace vek::cmn {

// A place in a text file as a reader counts it: line and column from 1, one column per
// character (a tab is one character). Line 0 means no particular place.
struct XmlPlace
{
    int line = 0;
    int column = 0;
};

// The text of an XML file, kept beside its parsed document to say where things stand in it:
// TinyXML gives the row and column where a node starts, this follows a node's text character
// by character. Create the document with a tab size of 1 so that its columns count characters.
class XmlSource
{
public:
    // Keeps a reference to bytes, which must outlive this object.
    explicit XmlSource(const std::string& bytes);

    static XmlPlace placeOf(const TiXmlBase& node);
    XmlPlace placeAt(std::size_t offset) const;
    // The byte offset of a parser place (row and column from 1).
    std::size_t offsetOf(int row, int column) const;
    // The byte offset of the n-th start tag ('<' not followed by '/'), counted from 1; the end
    // of the text when there are fewer.
    std::size_t startTag(std::size_t n) const;

    // Where each UTF-16 unit of the node's text (its value converted to wide) stands. The text
    // is decoded again from the file, CDATA and entities included, and compared with the parsed
    // value; should they differ, the places are counted along the value from the node's start.
    std::vector<XmlPlace> placesOf(const TiXmlText& node, const std::wstring& text) const;

private:
    // One character of element text at offset, which moves past it.
    std::uint32_t decode(std::size_t& offset, bool entities) const;

    const std::string& m_bytes;
    std::vector<std::size_t> m_lineStarts;
};

}  // namespace vek::cmn
