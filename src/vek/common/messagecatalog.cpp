/*
 * Loads a compiled gettext catalog into a map from source text to translation, and looks texts up
 * in it. The bytes go through Reader, which checks the header and the table bounds before it
 * follows an offset, then decodes and checks entries one by one. A fault ends the reading with a
 * reason in m_problem, and the entries read so far are dropped, so a catalog is kept whole or not
 * at all. find() must build its key just as the file stores it: the context, the separator, then
 * the text.
 */
#include "vek/common/messagecatalog.hpp"

#include "vek/common/pluralforms.hpp"
#include "vek/common/textformat.hpp"
#include "vek/common/textutils.hpp"
#include "vek/common/wholefile.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <vector>

namespace vek::cmn {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMagicSwapped = 0xde120495;
constexpr std::size_t kHeaderSize = 28;
// A row is two 32-bit words: the string's length, then its offset from the start of the catalog.
constexpr std::size_t kTableRowSize = 8;
// Source texts are shown in reasons up to this many characters.
constexpr std::size_t kShownTextLength = 60;

// A source text as a reason shows it: quoted, cut short at a character boundary.
std::string shown(const std::string& text)
{
    const std::wstring wide = toWide(text);
    if (wide.size() <= kShownTextLength) {
        return "\"" + text + "\"";
    }
    return "\"" + toUtf8(wide.substr(0, kShownTextLength)) + "...\"";
}

std::string lowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// The value of "Name: value" in a catalog header, or empty.
std::string headerField(const std::string& header, const std::string& name)
{
    for (const std::string& line : split(header, '\n')) {
        // The colon is part of the comparison, so "Plural" does not match a "Plural-Forms:" line.
        // Letter case must match too.
        if (line.compare(0, name.size() + 1, name + ":") == 0) {
            const std::size_t start = line.find_first_not_of(' ', name.size() + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    }
    return {};
}

std::string describe(const std::set<FormatDirective>& directives)
{
    std::string out;
    for (const FormatDirective& directive : directives) {
        out += (out.empty() ? "" : ", ") + std::string("%") + std::to_string(directive.index) + "$" +
               (directive.text ? "ls" : "d");
    }
    return out;
}

// Reads the tables of a catalog; each fault becomes the reason, and the first one stops it.
class Reader
{
public:
    Reader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}

    bool read(std::unordered_map<std::wstring, std::wstring>& entries, std::string& reason)
    {
        if (m_size < kHeaderSize) {
            return fail(reason, "it has " + std::to_string(m_size) + " bytes, fewer than the " +
                                    std::to_string(kHeaderSize) + " of a catalog's header");
        }
        // m_swapped is still false here, so the word is read lowest byte first; finding the
        // reversed value means that the later words must be read highest byte first.
        const std::uint32_t magic = word(0);
        if (magic != kMagic && magic != kMagicSwapped) {
            return fail(reason, "it is no compiled message catalog (wrong magic number)");
        }
        m_swapped = magic == kMagicSwapped;
        const std::uint32_t revision = word(4);
        // The upper half is the major revision, the lower half the minor: 0.0 and 0.1 pass,
        // 0x00010000 is refused as "1.0".
        if ((revision >> 16U) != 0 || (revision & 0xFFFFU) > 1) {
            return fail(reason, "its format revision " + std::to_string(revision >> 16U) + "." +
                                    std::to_string(revision & 0xFFFFU) + " is not supported");
        }
        const std::uint64_t count = word(8);
        const std::uint64_t originals = word(12);
        const std::uint64_t translations = word(16);
        // The words are widened to 64 bits, so a count near 2^32 cannot wrap the sums past the
        // check. It also covers the row reads in text().
        if (originals + count * kTableRowSize > m_size || translations + count * kTableRowSize > m_size) {
            return fail(reason, "its tables of " + std::to_string(count) + " entries reach past its end");
        }
        for (std::uint64_t i = 0; i < count; ++i) {
            std::string original;
            std::string translation;
            if (!text(originals + i * kTableRowSize, original) ||
                !text(translations + i * kTableRowSize, translation)) {
                return fail(reason, "entry " + std::to_string(i + 1) + " reaches past its end");
            }
            if (!entry(i + 1, original, translation, entries, reason)) {
                return false;
            }
        }
        return true;
    }

private:
    static bool fail(std::string& reason, const std::string& what)
    {
        reason = what;
        return false;
    }

    // Builds the value from its highest byte down, so the result does not depend on the machine's
    // byte order. Unswapped, the bytes 0x12, 0x34, 0, 0 give 0x3412. The caller must have checked
    // that four bytes lie at the offset.
    std::uint32_t word(std::uint64_t at) const
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned byte = m_data[at + static_cast<std::uint64_t>(m_swapped ? i : 3 - i)];
            value = (value << 8U) | byte;
        }
        return value;
    }

    // The string of a table row: its bytes, which must end in a zero byte inside the catalog.
    bool text(std::uint64_t row, std::string& out) const
    {
        const std::uint64_t length = word(row);
        const std::uint64_t offset = word(row + 4);
        // Equal is a failure too, as the closing zero needs a byte of its own: in 100 bytes,
        // offset 90 allows a length of 9 at most. The bounds test comes first so that the zero is
        // not looked up outside the data.
        if (offset + length >= m_size || m_data[offset + length] != 0) {
            return false;
        }
        out.assign(reinterpret_cast<const char*>(m_data + offset), static_cast<std::size_t>(length));
        return true;
    }

    // A header without a character set or plural rule passes. The character set's name runs to the
    // end of its line, so anything after it makes the comparison fail.
    static bool header(const std::string& text, std::string& reason)
    {
        const std::string type = lowerAscii(headerField(text, "Content-Type"));
        const std::size_t charset = type.find("charset=");
        if (charset != std::string::npos) {
            const std::string name = type.substr(charset + std::strlen("charset="));
            if (name != "utf-8" && name != "ascii") {
                return fail(reason, "its character set is not UTF-8");
            }
        }
        const std::string plural = headerField(text, "Plural-Forms");
        return plural.empty() || checkPluralForms(plural, reason);
    }

    static bool entry(std::uint64_t number, const std::string& original, const std::string& translation,
                      std::unordered_map<std::wstring, std::wstring>& entries, std::string& reason)
    {
        const std::string at = "entry " + std::to_string(number);
        if (!isUtf8(original) || !isUtf8(translation)) {
            return fail(reason, at + " is not UTF-8 text");
        }
        // The entry with an empty source text carries the catalog's header; it is checked but not
        // stored, so find() cannot return it.
        if (original.empty()) {
            return header(translation, reason);
        }
        // The context is left out of the reasons and of the placeholder check but stays in the
        // key, so one text can have a translation per context.
        const std::size_t separator = original.find(MessageCatalog::kContextSeparator);
        const std::string source = separator == std::string::npos ? original : original.substr(separator + 1);
        if (original.find('\0') != std::string::npos) {
            return fail(reason, at + " (" + shown(source.substr(0, source.find('\0'))) +
                                    ") has plural forms, which the game does not use");
        }
        if (translation.empty()) {
            return fail(reason, at + " (" + shown(source) + ") has an empty translation");
        }
        const std::wstring key = toWide(original);
        const std::wstring value = toWide(translation);
        std::vector<FormatDirective> wanted;
        std::vector<FormatDirective> given;
        const bool wantedTrusted = formatDirectives(toWide(source), wanted);
        if (!formatDirectives(value, given) || !wantedTrusted) {
            return fail(reason, at + " (" + shown(source) + ") mixes numbered and unnumbered placeholders");
        }
        // As sets, order and repetition do not count: a translation may swap placeholders or use
        // one twice. With %1$d and %2$ls wanted and only %1$d given, dropped holds %2$ls and the
        // catalog is refused.
        const std::set<FormatDirective> wantedSet(wanted.begin(), wanted.end());
        const std::set<FormatDirective> givenSet(given.begin(), given.end());
        std::set<FormatDirective> dropped;
        std::set<FormatDirective> added;
        std::set_difference(wantedSet.begin(), wantedSet.end(), givenSet.begin(), givenSet.end(),
                            std::inserter(dropped, dropped.end()));
        std::set_difference(givenSet.begin(), givenSet.end(), wantedSet.begin(), wantedSet.end(),
                            std::inserter(added, added.end()));
        if (!dropped.empty()) {
            return fail(reason, at + " (" + shown(source) + "): the translation drops " + describe(dropped));
        }
        if (!added.empty()) {
            return fail(reason, at + " (" + shown(source) + "): the translation adds " + describe(added));
        }
        if (!entries.emplace(key, value).second) {
            return fail(reason, at + " (" + shown(source) + ") repeats an earlier entry");
        }
        return true;
    }

    const unsigned char* m_data;
    std::size_t m_size;
    bool m_swapped = false;
};

}  // namespace

bool MessageCatalog::loadFromMemory(const void* data, std::size_t size)
{
    // Reloading starts from nothing: old entries would look like repeats to entry().
    m_entries.clear();
    m_problem.clear();
    if (!Reader(static_cast<const unsigned char*>(data), size).read(m_entries, m_problem)) {
        m_entries.clear();
    }
    return true;
}

bool MessageCatalog::loadFromFile(const std::string& path)
{
    std::vector<char> bytes;
    if (!readWholeFile(path, bytes)) {
        return false;
    }
    return loadFromMemory(bytes.data(), bytes.size());
}

// With an empty context the key is the text alone, without a separator. The pointer refers into
// the map, so the next load makes it invalid.
const std::wstring* MessageCatalog::find(const std::wstring& context, const std::wstring& text) const
{
    const auto found =
        m_entries.find(context.empty() ? text : context + static_cast<wchar_t>(kContextSeparator) + text);
    return found == m_entries.end() ? nullptr : &found->second;
}

}  // namespace vek::cmn
