/*
 * Fills placeholders in a text pattern with typed arguments. pieces cuts the pattern into text
 * runs and placeholders in order; formatDirectives lists the placeholders, and formatText joins
 * the pieces again, putting in an argument where number and kind match. Both public functions rely
 * on that one parser, so they agree on what counts as a placeholder.
 */
#include "vek/common/textformat.hpp"

#include "vek/common/textutils.hpp"

namespace vek::cmn {

namespace {

// One piece of a pattern: plain text, or a placeholder at [begin, end).
struct Piece
{
    std::size_t begin = 0;
    std::size_t end = 0;
    bool isDirective = false;
    bool numbered = false;
    // Its index stays 0 for plain text and is at least 1 for a placeholder once pieces has
    // numbered it.
    FormatDirective directive;
};

// Reads a placeholder at pattern[at] == '%'; false when none starts there.
bool readDirective(const std::wstring& pattern, std::size_t at, Piece& piece)
{
    std::size_t pos = at + 1;
    piece = Piece{at, at, true, false, {}};
    // Only a single digit followed by '$' is a number: "%2$d" gets index 2, while "%12$d" is no
    // placeholder and stays text.
    if (pos < pattern.size() && pattern[pos] >= L'1' && pattern[pos] <= L'9' && pos + 1 < pattern.size() &&
        pattern[pos + 1] == L'$') {
        piece.numbered = true;
        piece.directive.index = pattern[pos] - L'0';
        pos += 2;
    }
    if (pos < pattern.size() && pattern[pos] == L'd') {
        piece.end = pos + 1;
        return true;
    }
    if (pos + 1 < pattern.size() && pattern[pos] == L'l' && pattern[pos + 1] == L's') {
        piece.directive.text = true;
        piece.end = pos + 2;
        return true;
    }
    return false;
}

// The pattern cut into text and placeholders; false as formatDirectives says.
bool pieces(const std::wstring& pattern, std::vector<Piece>& out)
{
    bool anyNumbered = false;
    bool anyUnnumbered = false;
    int next = 0;
    std::size_t textStart = 0;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        if (pattern[pos] != L'%') {
            ++pos;
            continue;
        }
        if (pos + 1 < pattern.size() && pattern[pos + 1] == L'%') {
            // The first '%' of the pair ends the text; the second starts the next one.
            out.push_back(Piece{textStart, pos + 1, false, false, {}});
            // In "50%% off" the text piece is "50%" and the next begins at the space, so one
            // percent sign is shown.
            textStart = pos + 2;
            pos += 2;
            continue;
        }
        Piece directive;
        if (!readDirective(pattern, pos, directive)) {
            // textStart does not move, so the lone '%' stays part of the surrounding text.
            ++pos;
            continue;
        }
        if (directive.numbered) {
            anyNumbered = true;
        } else {
            anyUnnumbered = true;
            // Counts only unnumbered placeholders: "%d %ls" gets 1 and 2.
            directive.directive.index = ++next;
        }
        out.push_back(Piece{textStart, pos, false, false, {}});
        out.push_back(directive);
        textStart = pos = directive.end;
    }
    out.push_back(Piece{textStart, pattern.size(), false, false, {}});
    // A tenth unnumbered placeholder makes next 10 and fails the check. out is complete even on
    // false, and formatText needs that to print the pattern.
    return !(anyNumbered && anyUnnumbered) && next <= kMaxFormatArgs;
}

}  // namespace

void FormatArg::append(std::wstring& out) const
{
    if (m_isText) {
        out += m_text;
    } else if (m_isSigned) {
        // Restores the sign: an int of -1 is stored as 64 set bits and reads back as -1.
        appendWString(out, static_cast<std::int64_t>(m_bits));
    } else {
        appendWString(out, m_bits);
    }
}

bool formatDirectives(const std::wstring& pattern, std::vector<FormatDirective>& directives)
{
    std::vector<Piece> cut;
    // Cleared before parsing, so a refused pattern leaves the list empty.
    directives.clear();
    if (!pieces(pattern, cut)) {
        return false;
    }
    for (const Piece& piece : cut) {
        if (piece.isDirective) {
            directives.push_back(piece.directive);
        }
    }
    return true;
}

std::wstring formatText(const std::wstring& pattern, const std::vector<FormatArg>& args)
{
    std::vector<Piece> cut;
    const bool trusted = pieces(pattern, cut);
    std::wstring out;
    out.reserve(pattern.size());
    for (const Piece& piece : cut) {
        const auto index = static_cast<std::size_t>(piece.directive.index);
        // The order of tests matters: isDirective shuts out text pieces, whose index 0 would wrap
        // around in index - 1, and the size check comes before args is read.
        if (piece.isDirective && trusted && index <= args.size() &&
            args[index - 1].isText() == piece.directive.text) {
            args[index - 1].append(out);
        } else {
            // Copies the source characters, so "%2$d" with a single argument appears as "%2$d".
            out.append(pattern, piece.begin, piece.end - piece.begin);
        }
    }
    return out;
}

}  // namespace vek::cmn
