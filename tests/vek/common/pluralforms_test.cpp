/*
 * Plural-Forms headers are checked in two tables, one of rules that must pass and one of rules
 * that must be refused with a given reason. checkPluralForms returns the verdict and fills the
 * string passed to it with the reason. The refused table covers syntax and limits as well as
 * results, since a well-formed rule also fails when it yields a form outside 0 to nplurals - 1 for
 * some n.
 */
#include "vek/common/pluralforms.hpp"

#include <gtest/gtest.h>

#include <string>

using vek::cmn::checkPluralForms;

TEST(PluralForms, AcceptsTheRulesInUse)
{
    // Blanks and a missing final semicolon are tolerated. In the line with !, the negation applies
    // to the parenthesis before the multiplication, so the result stays 0 or 1.
    const char* const cases[] = {
        "nplurals=2; plural=(n != 1);",
        "nplurals=1; plural=0;",
        " nplurals= 2 ; plural= n>1 ",
        "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
        "nplurals=4; plural=(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3);",
        "nplurals=2; plural=!(n <= 1) * 1 + 0 - 0 / 1;",
        // C evaluates only the side that decides: no division by zero for n = 0.
        "nplurals=2; plural=n != 0 && 5 / n > 1;",
        "nplurals=2; plural=n == 0 ? 0 : 1 % n;",
    };
    for (const char* header : cases) {
        SCOPED_TRACE(header);
        std::string reason;
        EXPECT_TRUE(checkPluralForms(header, reason)) << reason;
    }
}

TEST(PluralForms, RefusesWhatCannotBeEvaluated)
{
    // The 600 blanks push a harmless rule over the length limit. With nplurals=3, "n - 1" gives
    // the valid form 2 for n = 3 and first leaves the range at n = 4, which the message names.
    const struct
    {
        std::string header;
        std::string reason;
    } cases[] = {
        {"plural=(n != 1);", "lack nplurals= or plural="},
        {"nplurals=2;", "lack nplurals= or plural="},
        {"nplurals=0; plural=0;", "nplurals is not a number from 1 to 6"},
        {"nplurals=7; plural=0;", "nplurals is not a number from 1 to 6"},
        {"nplurals=x; plural=0;", "nplurals is not a number from 1 to 6"},
        {"nplurals=2; plural=;", "cannot be evaluated: unexpected end"},
        {"nplurals=2; plural=(n != 1;", "cannot be evaluated: ')' expected"},
        {"nplurals=2; plural=n ? 1;", "cannot be evaluated: ':' expected"},
        {"nplurals=2; plural=n = 1;", "cannot be evaluated: unexpected '='"},
        {"nplurals=2; plural=m;", "cannot be evaluated: unexpected 'm'"},
        {"nplurals=2; plural=n != 1 x;", "cannot be evaluated: unexpected 'x'"},
        {"nplurals=2; plural=n / (n - n);", "cannot be evaluated: division by zero"},
        {"nplurals=2; plural=n % 0;", "cannot be evaluated: division by zero"},
        {"nplurals=2; plural=99999999999999999999;", "cannot be evaluated: number too large"},
        {"nplurals=2; plural=" + std::string(100, '(') + "0" + std::string(100, ')') + ";",
         "cannot be evaluated: expression nested too deeply"},
        {"nplurals=2; plural=n" + std::string(600, ' ') + "!= 1;", "longer than 500 characters"},
        {"nplurals=2; plural=n;", "gives form 2 for n = 2, but nplurals is 2"},
        {"nplurals=3; plural=n == 0 ? 0 : n - 1;", "gives form 3 for n = 4"},
        // Unsigned as in GNU gettext: 0 - 1 wraps to a huge form.
        {"nplurals=2; plural=n - 1;", "gives form 18446744073709551615 for n = 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        std::string reason;
        EXPECT_FALSE(checkPluralForms(c.header, reason));
        // Searched as a part of the message, so a table entry may hold just the telling fragment.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}
