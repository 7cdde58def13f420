/*
 * Runs both forms of chooseLanguage over tables of settings, with catalogs for en and de and with
 * pl as the language that needs none. The first form weighs environment variables and the system
 * language and falls back to pl; its whole log line is compared, so the code, its source and the
 * codes passed over are checked together. The second takes one command-line setting and may refuse
 * it.
 */
#include "vek/common/languagechoice.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vek::cmn::chooseLanguage;
using vek::cmn::LanguageChoice;
using vek::cmn::LanguageEnvironment;

namespace {

// Leaving out pl shows that it can be chosen without a catalog.
const std::vector<std::string> kAvailable = {"en", "de"};

}  // namespace

TEST(LanguageChoice, ChoosesAsGnuGettext)
{
    const std::string longName(10000, 'x');
    // The log line shows 64 characters of a setting.
    const std::wstring shownCode = std::wstring(64, L'x') + L"...";
    // The limit counts the name too: LANG= takes 5 of the 64 characters, which leaves 59 for the
    // value.
    const std::wstring shownSource = L"LANG=" + std::wstring(59, L'x') + L"...";
    // The locale is the first of LC_ALL, LC_MESSAGES and LANG that is not empty, or else the
    // system language. With no locale, or with C or POSIX, LANGUAGE is ignored; otherwise its
    // entries are tried first. For fr_FR:it::en_GB, fr and it have no catalog, the gap is skipped
    // and en_GB is cut to en, which wins over LANG=de_DE. A missing code is listed once: fr:fr_CA
    // with es_ES gives fr, es.
    const struct
    {
        const char* name;
        LanguageEnvironment environment;
        std::string system;
        // Control characters come out as ?, so a newline in a variable cannot split the log line.
        std::wstring line;
    } cases[] = {
        {"nothing set", {}, "", L"Language: pl (from no setting)."},
        {"LANG", {{"LANG", "en_GB.UTF-8"}}, "", L"Language: en (from LANG=en_GB.UTF-8)."},
        {"LC_MESSAGES before LANG",
         {{"LC_MESSAGES", "de_DE@euro"}, {"LANG", "en_US"}},
         "",
         L"Language: de (from LC_MESSAGES=de_DE@euro)."},
        {"LC_ALL before all",
         {{"LC_ALL", "en"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "pl_PL"}},
         "",
         L"Language: en (from LC_ALL=en)."},
        {"empty LC_ALL passed by",
         {{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}},
         "",
         L"Language: en (from LANG=en_US.UTF-8)."},
        {"Polish needs no catalog", {{"LANG", "pl_PL.UTF-8"}}, "", L"Language: pl (from LANG=pl_PL.UTF-8)."},
        {"C ignores LANGUAGE", {{"LC_ALL", "C"}, {"LANGUAGE", "en"}}, "", L"Language: pl (from LC_ALL=C)."},
        {"POSIX ignores LANGUAGE",
         {{"LANG", "POSIX"}, {"LANGUAGE", "en"}},
         "",
         L"Language: pl (from LANG=POSIX)."},
        {"C.UTF-8 is C", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}}, "", L"Language: pl (from LANG=C.UTF-8)."},
        {"no locale ignores LANGUAGE", {{"LANGUAGE", "en"}}, "", L"Language: pl (from no setting)."},
        {"LANGUAGE first",
         {{"LANGUAGE", "de:en"}, {"LANG", "en_US.UTF-8"}},
         "",
         L"Language: de (from LANGUAGE=de:en)."},
        {"LANGUAGE entries without a catalog passed over",
         {{"LANGUAGE", "fr_FR:it::en_GB"}, {"LANG", "de_DE"}},
         "",
         L"Language: en (from LANGUAGE=fr_FR:it::en_GB), no catalog for fr, it."},
        {"LANGUAGE without a catalog, then the locale",
         {{"LANGUAGE", "fr"}, {"LANG", "en_US"}},
         "",
         L"Language: en (from LANG=en_US), no catalog for fr."},
        {"LANGUAGE may choose Polish",
         {{"LANGUAGE", "pl:en"}, {"LANG", "en_US"}},
         "",
         L"Language: pl (from LANGUAGE=pl:en)."},
        {"empty LANGUAGE", {{"LANGUAGE", ""}, {"LANG", "en_US"}}, "", L"Language: en (from LANG=en_US)."},
        {"LANGUAGE of colons", {{"LANGUAGE", ":::"}, {"LANG", "de"}}, "", L"Language: de (from LANG=de)."},
        {"nothing with a catalog",
         {{"LANGUAGE", "fr:fr_CA"}, {"LANG", "es_ES.UTF-8"}},
         "",
         L"Language: pl (from LANG=es_ES.UTF-8), no catalog for fr, es."},
        {"codes compare as written",
         {{"LANG", "EN_US"}},
         "",
         L"Language: pl (from LANG=EN_US), no catalog for EN."},
        {"system language when nothing is set", {}, "en-US", L"Language: en (from system language en-US)."},
        {"LANGUAGE before the system language",
         {{"LANGUAGE", "de"}},
         "en-US",
         L"Language: de (from LANGUAGE=de)."},
        {"variables before the system language", {{"LANG", "C"}}, "en-US", L"Language: pl (from LANG=C)."},
        {"a locale of 10,000 characters",
         {{"LANG", longName}},
         "",
         L"Language: pl (from " + shownSource + L"), no catalog for " + shownCode + L"."},
        {"control characters",
         {{"LANG", "e\n\x1b[31m"}},
         "",
         L"Language: pl (from LANG=e??[31m), no catalog for e??[31m."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseLanguage(c.environment, kAvailable, "pl", c.system).logLine(), c.line);
    }
}

// The setting is cut to its language, en_US.UTF-8 to en, and compared in the case written, so EN
// is unknown. An unknown code gives false rather than a fall back to pl.
TEST(LanguageChoice, CommandLineCodeNamesALanguageOfTheBuild)
{
    const struct
    {
        std::string setting;
        bool known;
        std::string code;
    } cases[] = {
        {"en", true, "en"},      {"en_GB", true, "en"}, {"en_US.UTF-8", true, "en"},
        {"en@quot", true, "en"}, {"pl", true, "pl"},    {"pl_PL", true, "pl"},
        {"fr", false, ""},       {"EN", false, ""},     {"../../etc/x", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // The start value shows whether a refused setting leaves the choice untouched.
        LanguageChoice choice{"unchanged", "", {}};
        EXPECT_EQ(chooseLanguage(c.setting, kAvailable, "pl", choice), c.known);
        EXPECT_EQ(choice.code, c.known ? c.code : "unchanged");
        if (c.known) {
            // Widening the code char by char is enough, as the known codes are plain ASCII
            // letters.
            EXPECT_EQ(choice.logLine(),
                      L"Language: " + std::wstring(c.code.begin(), c.code.end()) + L" (from --lang).");
        }
    }
}
