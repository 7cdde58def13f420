/*
 * Checks translation through the catalog that Translator holds for the whole process. Catalogs are
 * built in memory from entry lists, set with setCatalog, and looked up by the tr family, whose f
 * variants also fill placeholders. A text without a usable entry comes back as its source text.
 */
#include "vek/common/translator.hpp"

#include "support/mofile.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using vek::cmn::MessageCatalog;
using vek::cmn::Translator;

namespace {

// Nothing is checked after loading, so a catalog that refused its entries is handed on as well.
std::shared_ptr<MessageCatalog> catalogOf(const std::vector<zelmo::test::MoEntry>& entries)
{
    auto catalog = std::make_shared<MessageCatalog>();
    const std::vector<char> bytes = zelmo::test::moBytes(entries);
    catalog->loadFromMemory(bytes.data(), bytes.size());
    return catalog;
}

// Leaves the process with the source texts, whatever a test set.
class TranslatorTest : public testing::Test
{
protected:
    void TearDown() override { Translator::setCatalog(nullptr); }
};

}  // namespace

TEST_F(TranslatorTest, MarkedTextsGoThroughTheCatalogOfTheMoment)
{
    EXPECT_EQ(vek::cmn::tr(L"Wieża"), L"Wieża");
    EXPECT_EQ(vek::cmn::trf(L"Fala: %1$d", 3), L"Fala: 3");

    // The \x04 byte joins a context to its text in the key, as gettext does, so the two Wieża
    // entries stay apart.
    Translator::setCatalog(catalogOf({zelmo::test::moHeader(),
                                      {"Wieża", "Tower"},
                                      {"sklep\x04Wieża", "Buy a tower"},
                                      {"Fala: %1$d", "Wave %1$d"},
                                      {"%1$ls: %2$d", "%2$d for %1$ls"},
                                      {"sklep\x04Koszt: %1$d", "Price: %1$d"}}));
    EXPECT_EQ(vek::cmn::tr(L"Wieża"), L"Tower");
    EXPECT_EQ(vek::cmn::trc(L"sklep", L"Wieża"), L"Buy a tower");
    // An unknown context falls back to the source text, not to the entry without a context, which
    // would give Tower.
    EXPECT_EQ(vek::cmn::trc(L"mapa", L"Wieża"), L"Wieża");
    EXPECT_EQ(vek::cmn::tr(L"Brak w katalogu"), L"Brak w katalogu");
    EXPECT_EQ(vek::cmn::trf(L"Fala: %1$d", 12), L"Wave 12");
    EXPECT_EQ(vek::cmn::trf(L"%1$ls: %2$d", L"Życia", 4), L"4 for Życia");
    EXPECT_EQ(vek::cmn::trcf(L"sklep", L"Koszt: %1$d", 50u), L"Price: 50");
    EXPECT_EQ(Translator::translate(L"", L"Wieża"), L"Tower");

    Translator::setCatalog(nullptr);
    EXPECT_EQ(vek::cmn::tr(L"Wieża"), L"Wieża");
}

TEST_F(TranslatorTest, ARefusedCatalogTranslatesNothing)
{
    // The second entry drops its placeholder, so the good first one does not show either.
    Translator::setCatalog(catalogOf({zelmo::test::moHeader(), {"Wieża", "Tower"}, {"Fala: %1$d", "Wave"}}));
    EXPECT_EQ(vek::cmn::tr(L"Wieża"), L"Wieża");
    EXPECT_EQ(vek::cmn::trf(L"Fala: %1$d", 2), L"Fala: 2");
}
