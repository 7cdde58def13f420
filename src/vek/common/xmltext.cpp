#include "vek/common/xmltext.hpp"

#include <tinyxml.h>

namespace vek::cmn {

namespace {

// A lead byte just before the end makes TinyXML read up to three bytes past the terminator.
const std::size_t kZeroPadding = 8;

}  // namespace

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
