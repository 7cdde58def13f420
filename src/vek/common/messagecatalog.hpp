#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

namespace vek::cmn {

// A compiled GNU message catalog (.mo), as msgfmt writes it, in either byte order: the
// translations of the source texts, each found by its text and optional context. Checked whole
// when loaded: a catalog with any fault (a damaged table, text that is not UTF-8, another
// character set, plural forms it cannot evaluate, an entry with plural forms or an empty
// translation, a translation that drops or adds a placeholder of its source text) is refused and
// translates nothing, so a screen is never half translated.
//
// A refused catalog still loads as a resource: the resource manager drops a failed load without a
// word, and the reason must reach the log line that names the file (problem()).
class MessageCatalog
{
public:
    static constexpr char kContextSeparator = '\x04';

    // Reads the catalog; always true, a fault shows in problem().
    bool loadFromMemory(const void* data, std::size_t size);
    // False only when the file cannot be read.
    bool loadFromFile(const std::string& path);

    // Empty for a usable catalog; otherwise why it was refused.
    const std::string& problem() const { return m_problem; }
    // The translation of text in context (empty for none), or null when the catalog has none.
    const std::wstring* find(const std::wstring& context, const std::wstring& text) const;
    std::size_t size() const { return m_entries.size(); }

private:
    // Key: context, kContextSeparator and the text; or the text alone without a context.
    std::unordered_map<std::wstring, std::wstring> m_entries;
    std::string m_problem;
};

}  // namespace vek::cmn
