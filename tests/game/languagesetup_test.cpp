/*
 * Checks how a language choice turns into translated texts: a catalog is put into the resources,
 * apply receives the choice, and the test reads back one text and the log. Each row of the table
 * pairs a catalog, or none, with the text and log line expected. The translator is reached through
 * static calls and so shared by the rows, which is why each one clears it. A second test looks at
 * the list of compiled languages.
 */
#include "zelmo/game/languagesetup.hpp"

#include "support/logcapture.hpp"
#include "support/mofile.hpp"
#include "vek/common/messagecatalog.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/common/translator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using zelmo::test::moBytes;
using zelmo::test::moHeader;

TEST(LanguageSetup, TheChosenCatalogTranslatesOrTheLogSaysWhyNot)
{
    // The refused catalog also holds a good entry for the tower, yet the Polish text is expected:
    // one bad entry rejects the whole catalog. Entries count from one with the header first, so
    // the bad one is entry 3.
    const struct
    {
        const char* name;
        std::string code;
        std::optional<std::vector<char>> member;  // zelmo/lang/en.mo in the package
        std::wstring shown;
        std::string logged;
    } cases[] = {
        {"catalog in the package", "en", moBytes({moHeader(), {"Wieża", "Tower"}}), L"Tower", ""},
        {"Polish needs none", "pl", moBytes({moHeader(), {"Wieża", "Tower"}}), L"Wieża", ""},
        {"no catalog", "en", std::nullopt, L"Wieża",
         "[ERROR, Zelmo] Catalog \"zelmo/lang/en.mo\" is neither in the package nor in the game's folder; "
         "the "
         "texts stay in the source language (pl)."},
        {"refused catalog", "en", moBytes({moHeader(), {"Wieża", "Tower"}, {"Fala: %1$d", "Wave"}}), L"Wieża",
         "[ERROR, Zelmo] Catalog \"zelmo/lang/en.mo\" refused: entry 3 (\"Fala: %1$d\"): the translation "
         "drops "
         "%1$d; the texts stay in the source language (pl)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zelmo::test::LogCapture log;
        {
            vek::core::WeakSingleton<vek::cmn::ResManager>::Ptr resources(vek::core::acquire);
            resources->registerExtension<vek::cmn::MessageCatalog>("MO", {});
            if (c.member) {
                ASSERT_TRUE(
                    resources->findLoader("mo")->load(*resources, "zelmo/lang/en.mo", *c.member, nullptr));
            }
            languagesetup::apply(vek::cmn::LanguageChoice{c.code, "--lang", {}}, *resources);
            EXPECT_EQ(vek::cmn::tr(L"Wieża"), c.shown);
            // Without this the catalog set by apply could still translate in the next row.
            vek::cmn::Translator::setCatalog(nullptr);
        }
        const std::vector<std::string> lines = log.finishTexts();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "Language: " + c.code + " (from --lang).");
        // An empty text means that only the first log line is checked.
        if (!c.logged.empty()) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.logged), lines.end())
                << testing::PrintToString(lines);
        }
    }
}

TEST(LanguageSetup, TheBuildKnowsItsCatalogs)
{
    const std::vector<std::string> languages = languagesetup::compiledLanguages();
    EXPECT_NE(std::find(languages.begin(), languages.end(), "en"), languages.end());
    // The texts in the code are already in this language, so it must not be listed.
    EXPECT_EQ(std::find(languages.begin(), languages.end(), languagesetup::kSourceLanguage), languages.end());
}
