#pragma once

#include "vek/gui/ceditorword.hpp"
#include "vek/gui/ctextview.hpp"

#include <SFML/Graphics/Color.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace zelmo::test {

// A stretch of a text view's text in one colour and size.
struct TextRun
{
    sf::Color color;
    unsigned size = 0;
    std::wstring text;

    bool operator==(const TextRun& other) const
    {
        return color == other.color && size == other.size && text == other.text;
    }
};

inline std::ostream& operator<<(std::ostream& out, const TextRun& run)
{
    const sf::String text(run.text);
    return out << "{(" << int(run.color.r) << "," << int(run.color.g) << "," << int(run.color.b) << ","
               << int(run.color.a) << ") " << run.size << " \"" << text.toAnsiString() << "\"}";
}

// Joins neighbouring runs of the same colour and size.
inline std::vector<TextRun> merged(const std::vector<TextRun>& runs)
{
    std::vector<TextRun> result;
    for (const TextRun& run : runs) {
        if (!result.empty() && result.back().color == run.color && result.back().size == run.size) {
            result.back().text += run.text;
        } else {
            result.push_back(run);
        }
    }
    return result;
}

// The view's text as it was appended, in runs of one style.
inline std::vector<TextRun> textRuns(const vek::gui::CTextView& view)
{
    std::vector<TextRun> runs;
    for (const vek::gui::ContentEntry& entry : view.content().entries()) {
        auto* word = dynamic_cast<vek::gui::CEditorWord*>(entry.item.get());
        if (!word) {
            continue;
        }
        runs.push_back(
            {word->color().get(), word->characterSize().get(), word->getText().getString().toWideString()});
    }
    return merged(runs);
}

inline std::wstring plainText(const vek::gui::CTextView& view)
{
    std::wstring text;
    for (const TextRun& run : textRuns(view)) {
        text += run.text;
    }
    return text;
}

}  // namespace zelmo::test
