#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vek::cmn {

// One value for a placeholder of formatText: an integer or a text.
class FormatArg
{
public:
    template <typename T, typename = std::enable_if_t<std::is_integral_v<T>>>
    FormatArg(T value)  // NOLINT(google-explicit-constructor): arguments are written bare
        : m_isText(false), m_isSigned(std::is_signed_v<T>), m_bits(static_cast<std::uint64_t>(value))
    {}
    FormatArg(std::wstring text) : m_isText(true), m_text(std::move(text)) {}
    FormatArg(const wchar_t* text) : m_isText(true), m_text(text) {}

    bool isText() const { return m_isText; }
    // Appends the value as the conversion d (integers) or ls (texts) writes it.
    void append(std::wstring& out) const;

private:
    bool m_isText;
    bool m_isSigned = false;
    std::uint64_t m_bits = 0;
    std::wstring m_text;
};

// A placeholder of a pattern: "%d" or "%ls", or the same numbered ("%2$d"), numbered from 1.
struct FormatDirective
{
    int index = 0;
    bool text = false;  // ls rather than d
    bool operator==(const FormatDirective& other) const { return index == other.index && text == other.text; }
    bool operator<(const FormatDirective& other) const
    {
        return index != other.index ? index < other.index : text < other.text;
    }
};

// The placeholders of a pattern in the order they stand. Unnumbered ones count from 1 in order;
// a pattern that mixes numbered and unnumbered ones, or numbers one past kMaxFormatArgs, has
// none that can be trusted, and this returns false. "%%" is a percent sign; a '%' that starts
// no placeholder is shown as written.
bool formatDirectives(const std::wstring& pattern, std::vector<FormatDirective>& directives);

constexpr int kMaxFormatArgs = 9;

// The pattern with its placeholders replaced by the arguments. A placeholder without an
// argument of its kind (a number for d, a text for ls), and every placeholder of a pattern
// formatDirectives refuses, stays as written, so a wrong call shows the fault and reads
// nothing it must not.
std::wstring formatText(const std::wstring& pattern, const std::vector<FormatArg>& args);

}  // namespace vek::cmn
