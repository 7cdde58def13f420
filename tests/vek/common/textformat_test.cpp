/*
 * Checks pattern formatting in two halves: formatText puts arguments into a wide pattern, and
 * formatDirectives lists the placeholders a pattern holds. A placeholder that cannot be filled
 * stays in the text as written, so the tests compare whole strings. Both halves take numbered
 * placeholders such as %2$d or unnumbered ones such as %d, but not a mix.
 */
#include "vek/common/textformat.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using vek::cmn::FormatArg;
using vek::cmn::FormatDirective;
using vek::cmn::formatDirectives;
using vek::cmn::formatText;

TEST(TextFormat, FillsPlaceholdersAndLeavesWrongOnesAsWritten)
{
    const struct
    {
        std::wstring pattern;
        std::vector<FormatArg> args;
        std::wstring expected;
    } cases[] = {
        {L"Fala: %1$d", {7}, L"Fala: 7"},
        {L"%2$ls ma %1$d", {3, L"Ala"}, L"Ala ma 3"},
        {L"%1$d, %1$d", {5}, L"5, 5"},
        {L"%d z %ls", {2, std::wstring(L"trzech")}, L"2 z trzech"},
        {L"%1$d %2$d",
         {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::uint64_t>::max()},
         L"-9223372036854775808 18446744073709551615"},
        {L"100%% i 50% mocy, 5%", {}, L"100% i 50% mocy, 5%"},
        {L"%%1$d", {1}, L"%1$d"},
        // A missing argument, an argument of the other kind, an unknown number: shown as written.
        {L"Fala: %2$d", {7}, L"Fala: %2$d"},
        {L"Gracz %1$ls", {7}, L"Gracz %1$ls"},
        {L"Fala %1$d", {L"siedem"}, L"Fala %1$d"},
        {L"%10$d %0$d", {1}, L"%10$d %0$d"},
        // Numbered and unnumbered mixed: nothing is trusted.
        {L"%1$d i %d", {1, 2}, L"%1$d i %d"},
        {L"", {1}, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.pattern));
        EXPECT_EQ(formatText(c.pattern, c.args), c.expected);
    }
}

TEST(TextFormat, ListsDirectivesNumberedFromOne)
{
    std::vector<FormatDirective> directives;
    ASSERT_TRUE(formatDirectives(L"%ls: %d%% %s", directives));
    // %% and %s add no entry, and unnumbered placeholders take their numbers from their order;
    // true marks the text kind %ls, false the number kind %d.
    EXPECT_EQ(directives, (std::vector<FormatDirective>{{1, true}, {2, false}}));
    ASSERT_TRUE(formatDirectives(L"%2$d %1$ls %2$d", directives));
    EXPECT_EQ(directives, (std::vector<FormatDirective>{{2, false}, {1, true}, {2, false}}));
    EXPECT_FALSE(formatDirectives(L"%1$d %d", directives));
    // Nine unnumbered placeholders are accepted, and a tenth makes the whole pattern fail.
    EXPECT_FALSE(formatDirectives(L"%d%d%d%d%d%d%d%d%d%d", directives));
    EXPECT_TRUE(formatDirectives(L"%d%d%d%d%d%d%d%d%d", directives));
}
