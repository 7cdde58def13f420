#include "support/pixels.hpp"
#include "vek/gui/glyphbatch.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Text.hpp>

#include <string>
#include <vector>

using vek::gui::GlyphBatch;
using zelmo::test::samePixels;
using zelmo::test::snapshot;
using zelmo::test::testFont;

namespace {

const sf::Color kBatchBackground(40, 60, 80, 255);

// One piece of text: string, size, colour and position.
struct Piece
{
    const wchar_t* string;
    unsigned size;
    sf::Color color;
    sf::Vector2f position;
};

sf::Text textOf(const Piece& piece)
{
    sf::Text text(piece.string, testFont(), piece.size);
    text.setFillColor(piece.color);
    text.setPosition(piece.position);
    return text;
}

// The pieces drawn one sf::Text after another, and the same pieces through one batch.
struct Pictures
{
    sf::Image texts;
    sf::Image batch;
    // The same texts added again after a clear, from the layouts the first build kept.
    sf::Image rebuilt;
    std::size_t runs = 0;
};

Pictures draw(const std::vector<Piece>& pieces, void (*touch)(sf::Text&) = nullptr)
{
    sf::RenderTexture target;
    target.create(320, 120);
    Pictures pictures;
    target.clear(kBatchBackground);
    for (const Piece& piece : pieces) {
        sf::Text text = textOf(piece);
        if (touch) {
            touch(text);
        }
        target.draw(text);
    }
    pictures.texts = snapshot(target);

    GlyphBatch batch;
    const auto build = [&] {
        batch.clear();
        for (const Piece& piece : pieces) {
            sf::Text text = textOf(piece);
            if (touch) {
                touch(text);
            }
            batch.add(text);
        }
        target.clear(kBatchBackground);
        batch.draw(target);
        return snapshot(target);
    };
    pictures.batch = build();
    pictures.runs = batch.runs();
    pictures.rebuilt = build();
    return pictures;
}

}  // namespace

// The batch must give exactly the picture the texts give, drawn one by one: kerned pairs,
// letters beyond ASCII, several sizes and colours, fractional advances after a move.
TEST(GlyphBatch, DrawsWhatTheTextsDrawPixelForPixel)
{
    const sf::Color gold(221, 170, 0, 255);
    const sf::Color green(0, 204, 0, 255);
    const struct
    {
        const char* name;
        std::vector<Piece> pieces;
        std::size_t runs;
    } cases[] = {
        {"one word", {{L"Zasięg:", 14, sf::Color::White, {10, 10}}}, 1},
        {"kerned pairs", {{L"AVATAR", 24, gold, {5, 30}}, {L"Tower", 11, green, {150, 40}}}, 2},
        {"one size shares one draw",
         {{L"Obrażenia", 11, green, {4, 4}},
          {L"podstawowe:", 11, green, {70, 4}},
          {L"52", 11, sf::Color::White, {160, 4}}},
         1},
        {"sizes in turn keep their order where they overlap",
         {{L"Następny", 18, gold, {4, 60}}, {L"poziom", 11, green, {60, 64}}, {L"Cena:", 18, gold, {70, 60}}},
         3},
        {"a later text joins its size's run past the runs that keep apart from it",
         {{L"Aktualne", 18, gold, {4, 4}},
          {L"Zasięg:", 11, green, {4, 30}},
          {L"Następny", 18, gold, {4, 50}},
          {L"Koszt:", 11, green, {4, 76}}},
         2},
        {"joins the run it can, not one beyond a run in the way",
         {{L"Cel", 18, gold, {4, 4}},
          {L"gry", 14, sf::Color::White, {4, 30}},
          {L"Autorzy", 11, green, {4, 50}},
          {L"Wersja", 14, gold, {20, 52}},
          {L"Zelmo", 18, sf::Color::White, {4, 80}}},
         4},
        {"spaces inside", {{L"lvl 12", 10, sf::Color::White, {20.5f, 80.25f}}}, 1},
        {"spaced texts of one size share one draw",
         {{L"Rozpocznij nową grę", 14, gold, {4, 4}}, {L"lvl 3", 14, sf::Color::White, {4, 40}}},
         1},
        {"tabs, a line break and a carriage return",
         {{L"Cena:\t52\nPoziom: 3\r\n  Wo", 14, sf::Color::White, {6, 6}}},
         1},
        {"blanks between words draw nothing and keep one draw",
         {{L"Cel", 14, gold, {4, 4}},
          {L" ", 14, gold, {40, 4}},
          {L"\n", 14, gold, {44, 4}},
          {L"gry", 14, gold, {50, 4}}},
         1},
        {"off whole pixels", {{L"ŁÓDŹ", 14, sf::Color::White, {33.4f, 90.6f}}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Pictures pictures = draw(c.pieces);
        EXPECT_TRUE(samePixels(pictures.texts, pictures.batch));
        EXPECT_TRUE(samePixels(pictures.texts, pictures.rebuilt));
        EXPECT_EQ(pictures.runs, c.runs);
        EXPECT_NE(zelmo::test::inkBounds(pictures.batch, kBatchBackground).width, 0) << "nothing drawn";
    }
}

// Texts the batch does not lay out itself are kept and drawn as they are, in their turn.
TEST(GlyphBatch, StyledOrTransformedTextsAreDrawnAsTheyAre)
{
    const struct
    {
        const char* name;
        void (*touch)(sf::Text&);
    } cases[] = {
        {"bold",
         [](sf::Text& t) {
             t.setStyle(sf::Text::Bold);
         }},
        {"outline",
         [](sf::Text& t) {
             t.setOutlineThickness(1);
         }},
        {"rotated",
         [](sf::Text& t) {
             t.setRotation(10);
         }},
        {"scaled",
         [](sf::Text& t) {
             t.setScale(2, 1);
         }},
        {"origin",
         [](sf::Text& t) {
             t.setOrigin(3, 2);
         }},
        {"letter spacing",
         [](sf::Text& t) {
             t.setLetterSpacing(1.5f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Pictures pictures = draw(
            {{L"Wieża", 14, sf::Color::White, {10, 10}}, {L"łańcuchowa", 14, sf::Color::Yellow, {80, 10}}},
            c.touch);
        EXPECT_TRUE(samePixels(pictures.texts, pictures.batch));
        EXPECT_EQ(pictures.runs, 2u);
    }
}

TEST(GlyphBatch, ClearEmptiesItAndTextsWithoutGlyphsAddNothing)
{
    GlyphBatch batch;
    batch.add(sf::Text(L"", testFont(), 14));
    batch.add(sf::Text());
    batch.add(sf::Text(L" \t\n\r", testFont(), 14));
    EXPECT_TRUE(batch.empty());
    batch.add(sf::Text(L"Zelmo", testFont(), 14));
    batch.add(sf::Text(L"a b", testFont(), 18));
    EXPECT_EQ(batch.runs(), 2u);
    batch.clear();
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(batch.runs(), 0u);
}

// A kept layout names places on a font's glyph texture; a font assigned anew into the same object
// holds its glyphs elsewhere, and the batch must lay the text out again instead of drawing
// whatever now lies at the old places.
TEST(GlyphBatch, AFontAssignedAnewIsLaidOutAgain)
{
    // The same face three times, its glyphs rendered in different orders, so at different places.
    const auto rendered = [](const std::wstring& first) {
        sf::Font font = testFont();
        for (const wchar_t c : first) {
            font.getGlyph(c, 14, false);
        }
        return font;
    };
    const sf::Font orders[] = {rendered(L""), rendered(L"qwertyuiopasdfghjklzxcvbnm0123456789"),
                               rendered(L"9876543210mnbvcxzlkjhgfdsa")};
    sf::Font font;
    GlyphBatch batch;
    const auto picture = [&](bool batched) {
        sf::RenderTexture target;
        target.create(160, 40);
        target.clear(kBatchBackground);
        const sf::Text text(L"Zelmo 42", font, 14);
        if (batched) {
            batch.clear();
            batch.add(text);
            batch.draw(target);
        } else {
            target.draw(text);
        }
        return snapshot(target);
    };
    for (const sf::Font& order : orders) {
        font = order;
        EXPECT_TRUE(samePixels(picture(false), picture(true)));
    }
}
