#pragma once

#include <string>

namespace vek::cmn {

constexpr int kMaxPluralForms = 6;

// Checks the "Plural-Forms" header of a message catalog: "nplurals=N; plural=EXPRESSION;", the
// expression in C syntax over n (integers, n, ! * / % + - < <= > >= == != && || ?: and
// parentheses), as GNU gettext reads it. False with a reason when the header is not of that
// form, N is not 1 to kMaxPluralForms, or the expression does not parse, divides by zero or gives
// a form of N or more for some n.
bool checkPluralForms(const std::string& header, std::string& reason);

}  // namespace vek::cmn
