/*
 * Decides whether a catalog's plural rule can be used, by running it. checkPluralForms() cuts the
 * count and the expression out of the header with field(), then evaluates the expression for 1004
 * values of n and demands a form below the count each time. Evaluator parses and computes in one
 * pass, one method per precedence level, from conditional() down to primary(). The levels share
 * the read position and the first error, and a fault moves the position to the end of the text so
 * that all of them unwind without further checks.
 */
#include "vek/common/pluralforms.hpp"

#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>

namespace vek::cmn {

namespace {

// Deeper nesting than any real expression; keeps a hostile one off the stack's end.
constexpr int kMaxDepth = 64;
// The expression is checked for every n up to this (every rule in use repeats by 100 or less)
// and for a few large n.
constexpr std::uint64_t kCheckedUpTo = 1000;
// Far longer than any rule in use; bounds the work of checking every n above.
constexpr std::size_t kMaxExpressionLength = 500;

// Recursive descent over the C grammar, evaluating as it goes. While `live` is false (the branch
// of ?: or the right side of && and || that C would not evaluate) it parses only, so that a
// division by zero there is no fault.
class Evaluator
{
public:
    // Keeps a reference to the text, which must outlive the evaluator. An object is good for one
    // run(), since position, depth and error are not reset.
    Evaluator(const std::string& text, std::uint64_t n) : m_text(text), m_n(n) {}

    // The value of the whole text; empty with m_error set on a fault.
    std::optional<std::uint64_t> run()
    {
        const std::uint64_t value = conditional(true);
        skipBlanks();
        // Whatever the grammar did not consume is a fault: "n 1" stops after n and reports the '1'
        // at character 3. A single '&' or '|' ends up here too.
        if (m_error.empty() && m_pos != m_text.size()) {
            fail("unexpected '" + m_text.substr(m_pos, 1) + "'");
        }
        if (!m_error.empty()) {
            return std::nullopt;
        }
        return value;
    }
    const std::string& error() const { return m_error; }

private:
    using Value = std::uint64_t;

    void fail(const std::string& what)
    {
        // The first fault wins, because those reported while the calls unwind are only its
        // consequences. The message must be built before the position moves, as it gives the place
        // counted from 1.
        if (m_error.empty()) {
            m_error = what + " at character " + std::to_string(m_pos + 1);
        }
        // At the end of the text every take() fails, so the operator loops stop and no caller has
        // to test for an error.
        m_pos = m_text.size();
    }
    void skipBlanks()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])) != 0) {
            ++m_pos;
        }
    }
    bool take(const char* token)
    {
        // Blanks are skipped even when the token does not match, so the position may move on a
        // false result. compare() clips at the end of the text, so a token longer than the rest
        // just fails to match.
        skipBlanks();
        const std::string word(token);
        if (m_text.compare(m_pos, word.size(), word) != 0) {
            return false;
        }
        // "<" must not take the first half of "<=", nor "!" that of "!=", nor "=" anything.
        const std::size_t after = m_pos + word.size();
        if (word.size() == 1 && after < m_text.size() && m_text[after] == '=' && word != "=") {
            return false;
        }
        m_pos = after;
        return true;
    }

    Value conditional(bool live)
    {
        // Each parenthesis and each branch of ?: adds a level, and the outermost call is the
        // first, so 63 nested parentheses pass and 64 fail. The early return leaves the count
        // raised, which no longer matters once an error is set.
        if (++m_depth > kMaxDepth) {
            fail("expression nested too deeply");
            return 0;
        }
        const Value test = logicalOr(live);
        Value result = test;
        if (take("?")) {
            // Both branches must be parsed to find where they end, but only the chosen one is
            // live. For "n ? 10 / n : 0" with n = 0, the division is parsed without a fault and
            // the result is 0.
            const Value yes = conditional(live && test != 0);
            if (!take(":")) {
                fail("':' expected");
            }
            // Recursing here makes ?: group to the right, so a chain such as "a ? 0 : b ? 1 : 2"
            // needs no parentheses.
            const Value no = conditional(live && test == 0);
            result = test != 0 ? yes : no;
        }
        --m_depth;
        return result;
    }
    Value logicalOr(bool live)
    {
        Value value = logicalAnd(live);
        while (take("||")) {
            const Value right = logicalAnd(live && value == 0);
            // The result becomes 0 or 1 only when an operator was found; a lone operand passes
            // through with its full value, which a rule like "n % 3" depends on.
            value = (value != 0 || right != 0) ? 1 : 0;
        }
        return value;
    }
    Value logicalAnd(bool live)
    {
        Value value = equality(live);
        while (take("&&")) {
            const Value right = equality(live && value != 0);
            value = (value != 0 && right != 0) ? 1 : 0;
        }
        return value;
    }
    Value equality(bool live)
    {
        Value value = relation(live);
        for (;;) {
            if (take("==")) {
                value = value == relation(live) ? 1 : 0;
            } else if (take("!=")) {
                value = value != relation(live) ? 1 : 0;
            } else {
                return value;
            }
        }
    }
    Value relation(bool live)
    {
        // Comparisons group to the left as in C: "5 > 3 > 1" first becomes 1, then 1 > 1 gives 0.
        Value value = additive(live);
        for (;;) {
            if (take("<=")) {
                value = value <= additive(live) ? 1 : 0;
            } else if (take(">=")) {
                value = value >= additive(live) ? 1 : 0;
            } else if (take("<")) {
                value = value < additive(live) ? 1 : 0;
            } else if (take(">")) {
                value = value > additive(live) ? 1 : 0;
            } else {
                return value;
            }
        }
    }
    // Unsigned arithmetic, as GNU gettext evaluates it: wraps instead of overflowing.
    Value additive(bool live)
    {
        Value value = multiplicative(live);
        for (;;) {
            if (take("+")) {
                value += multiplicative(live);
            } else if (take("-")) {
                // With n = 0, "n - 1" becomes 18446744073709551615, so as a whole rule it is
                // refused for giving too large a form.
                value -= multiplicative(live);
            } else {
                return value;
            }
        }
    }
    Value multiplicative(bool live)
    {
        Value value = unary(live);
        for (;;) {
            const bool divide = take("/");
            const bool remainder = !divide && take("%");
            if (!divide && !remainder && !take("*")) {
                return value;
            }
            const Value right = unary(live);
            // The zero test covers dead branches as well, because the division below would
            // otherwise really be carried out on them. There the value is just 0, and it is
            // discarded later.
            if ((divide || remainder) && right == 0) {
                if (live) {
                    fail("division by zero");
                }
                value = 0;
            } else {
                value = divide ? value / right : remainder ? value % right : value * right;
            }
        }
    }
    Value unary(bool live)
    {
        if (take("!")) {
            // This recursion is not counted in the depth; a long run of "!" is bounded by the
            // length limit on the expression.
            return unary(live) == 0 ? 1 : 0;
        }
        return primary(live);
    }
    Value primary(bool live)
    {
        skipBlanks();
        if (take("(")) {
            const Value value = conditional(live);
            if (!take(")")) {
                fail("')' expected");
            }
            return value;
        }
        if (m_pos < m_text.size() && m_text[m_pos] == 'n') {
            ++m_pos;
            return m_n;
        }
        if (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])) != 0) {
            Value value = 0;
            while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])) != 0) {
                const Value digit = static_cast<Value>(m_text[m_pos] - '0');
                // Tests before multiplying, so the product never wraps. After 1844674407370955161
                // a digit 5 still fits and gives the largest 64-bit value, while a 6 is refused.
                // Digits are read as decimal even after a leading zero.
                if (value > (std::numeric_limits<Value>::max() - digit) / 10) {
                    fail("number too large");
                    return 0;
                }
                value = value * 10 + digit;
                ++m_pos;
            }
            return value;
        }
        fail(m_pos < m_text.size() ? "unexpected '" + m_text.substr(m_pos, 1) + "'" : "unexpected end");
        return 0;
    }

    const std::string& m_text;
    std::uint64_t m_n;
    std::size_t m_pos = 0;
    int m_depth = 0;
    std::string m_error;
};

std::string trimmed(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Text of blanks alone moves begin up to end, which stops the second loop at once and gives an
    // empty string.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])) != 0) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// The value after "name=" in a "name=value;" field, or empty when the field is not there.
std::optional<std::string> field(const std::string& header, const std::string& name)
{
    for (std::size_t start = 0; start <= header.size();) {
        std::size_t end = header.find(';', start);
        if (end == std::string::npos) {
            end = header.size();
        }
        const std::string part = trimmed(header.substr(start, end - start));
        // The name must open the field and be followed directly by "=". That is why a search for
        // "plural" does not stop at "nplurals=2". The first match is returned.
        if (part.compare(0, name.size() + 1, name + "=") == 0) {
            return trimmed(part.substr(name.size() + 1));
        }
        // Steps over the semicolon. After the last field this passes the header's size and ends
        // the loop, also when the header is empty.
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace

// The reason is written only when the result is false; on success it keeps what the caller had in
// it.
bool checkPluralForms(const std::string& header, std::string& reason)
{
    const std::optional<std::string> count = field(header, "nplurals");
    const std::optional<std::string> expression = field(header, "plural");
    if (!count || !expression) {
        reason = "the plural forms lack nplurals= or plural=";
        return false;
    }
    // One digit is all that is accepted, so an empty value, "02" and "12" are refused before the
    // digit is converted below.
    if (count->size() != 1 || (*count)[0] < '1' || (*count)[0] > '0' + kMaxPluralForms) {
        reason = "nplurals is not a number from 1 to " + std::to_string(kMaxPluralForms);
        return false;
    }
    if (expression->size() > kMaxExpressionLength) {
        reason =
            "the plural expression is longer than " + std::to_string(kMaxExpressionLength) + " characters";
        return false;
    }
    const auto forms = static_cast<std::uint64_t>((*count)[0] - '0');
    // Faults can depend on n, so one evaluation proves little: "10 / (n - 5)" fails only at n = 5.
    // The steps 1001 to 1003 stand for 4294967294, 4294967293 and 4294967292.
    for (std::uint64_t n = 0; n <= kCheckedUpTo + 3; ++n) {
        // The last three are large numbers, where wrapping arithmetic would show.
        const std::uint64_t value =
            n <= kCheckedUpTo ? n : std::numeric_limits<std::uint32_t>::max() - (n - kCheckedUpTo);
        Evaluator evaluator(*expression, value);
        const std::optional<std::uint64_t> form = evaluator.run();
        if (!form) {
            reason =
                "the plural expression \"" + *expression + "\" cannot be evaluated: " + evaluator.error();
            return false;
        }
        // Forms count from 0. With nplurals=2 and plural=n, the values 0 and 1 pass, and n = 2
        // gives form 2 and is refused.
        if (*form >= forms) {
            reason = "the plural expression \"" + *expression + "\" gives form " + std::to_string(*form) +
                     " for n = " + std::to_string(value) + ", but nplurals is " + std::to_string(forms);
            return false;
        }
    }
    return true;
}

}  // namespace vek::cmn
