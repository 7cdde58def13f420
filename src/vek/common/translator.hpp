#pragma once

#include "vek/common/messagecatalog.hpp"
#include "vek/common/textformat.hpp"

#include <memory>
#include <string>

namespace vek::cmn {

// The process-wide catalog that translates the program's source texts, and the lookup through
// it. Without a catalog (or with a refused one) every text stays as written in the source.
// Lookups copy the text: call them when a text is built, not every frame.
class Translator
{
public:
    // Every later lookup reads this catalog; null goes back to the source texts. Any thread.
    static void setCatalog(std::shared_ptr<const MessageCatalog> catalog);
    // The translation of text in context (empty for none), or text itself. Any thread.
    static std::wstring translate(const std::wstring& context, const std::wstring& text);
};

// The marking functions of translatable texts. xgettext finds their literals by these names
// (tr, trc with the context first, trf and trcf whose texts are patterns for formatText), so
// they take the source text as a literal, never a variable.
inline std::wstring tr(const wchar_t* text)
{
    return Translator::translate(std::wstring(), text);
}

inline std::wstring trc(const wchar_t* context, const wchar_t* text)
{
    return Translator::translate(context, text);
}

// The translated pattern filled by formatText: trf(L"Fala: %1$d", wave).
template <typename... Args>
std::wstring trf(const wchar_t* pattern, const Args&... args)
{
    return formatText(Translator::translate(std::wstring(), pattern), {FormatArg(args)...});
}

template <typename... Args>
std::wstring trcf(const wchar_t* context, const wchar_t* pattern, const Args&... args)
{
    return formatText(Translator::translate(context, pattern), {FormatArg(args)...});
}

}  // namespace vek::cmn
