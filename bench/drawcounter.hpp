// Counts what a frame draws, by kind, so that the rendering floor can draw as much. Include it
// in exactly one source of a benchmark program: it defines SFML's two draw entry points in the
// program, where they take precedence over the library's, and forwards to the library.
//
// Each top-level draw (a drawable handed to the target by our code, not the draws SFML makes
// inside it) is put in one class: the map (a textured vertex array of more than one quad),
// sprites (textured single quads), texts (sf::Text, and the runs of a glyph batch: textured
// triangle lists), and shapes (shapes, lines and every other untextured geometry). Primitive
// draws are the calls that reach OpenGL, counted per class, with the window pixels their
// triangles cover (lines count their length) for sprites and shapes, so that the floor's sprites
// and shapes fill as much as the game's.
#pragma once

#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Shape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace drawcount {

enum Class
{
    kMap,
    kSprite,
    kText,
    kShape,
    kClasses
};

struct Counts
{
    long top[kClasses] = {};
    long primitives[kClasses] = {};
    long mapQuads = 0;
    long glyphs = 0;
    double area[kClasses] = {};
};

inline bool g_enabled = false;
inline Counts g_counts;
inline int g_depth = 0;
inline Class g_current = kShape;

inline Class classify(const sf::Drawable& drawable, const sf::RenderStates& states)
{
    if (const auto* text = dynamic_cast<const sf::Text*>(&drawable)) {
        g_counts.glyphs += static_cast<long>(text->getString().getSize());
        return kText;
    }
    if (dynamic_cast<const sf::Sprite*>(&drawable)) {
        return kSprite;
    }
    if (const auto* array = dynamic_cast<const sf::VertexArray*>(&drawable)) {
        if (states.texture != nullptr) {
            if (array->getVertexCount() > 4) {
                g_counts.mapQuads += static_cast<long>(array->getVertexCount() / 4);
                return kMap;
            }
            return kSprite;
        }
    }
    return kShape;
}

// Window pixels covered by the primitive's triangles; a line covers its length.
inline double coveredPixels(const sf::RenderTarget& target, const sf::Vertex* vertices, std::size_t count,
                            sf::PrimitiveType type, const sf::RenderStates& states)
{
    const auto at = [&](std::size_t i) {
        const sf::Vector2i p = target.mapCoordsToPixel(states.transform.transformPoint(vertices[i].position));
        return sf::Vector2<double>(p.x, p.y);
    };
    const auto triangle = [&](std::size_t a, std::size_t b, std::size_t c) {
        const auto pa = at(a), pb = at(b), pc = at(c);
        return std::abs((pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y)) / 2;
    };
    const auto line = [&](std::size_t a, std::size_t b) {
        const auto pa = at(a), pb = at(b);
        return std::hypot(pb.x - pa.x, pb.y - pa.y);
    };
    double pixels = 0;
    switch (type) {
    case sf::Triangles:
        for (std::size_t i = 0; i + 2 < count; i += 3) {
            pixels += triangle(i, i + 1, i + 2);
        }
        break;
    case sf::TriangleStrip:
        for (std::size_t i = 0; i + 2 < count; ++i) {
            pixels += triangle(i, i + 1, i + 2);
        }
        break;
    case sf::TriangleFan:
        for (std::size_t i = 1; i + 1 < count; ++i) {
            pixels += triangle(0, i, i + 1);
        }
        break;
    case sf::Quads:
        for (std::size_t i = 0; i + 3 < count; i += 4) {
            pixels += triangle(i, i + 1, i + 2) + triangle(i, i + 2, i + 3);
        }
        break;
    case sf::Lines:
        for (std::size_t i = 0; i + 1 < count; i += 2) {
            pixels += line(i, i + 1);
        }
        break;
    case sf::LineStrip:
        for (std::size_t i = 0; i + 1 < count; ++i) {
            pixels += line(i, i + 1);
        }
        break;
    default:
        break;
    }
    return pixels;
}

}  // namespace drawcount

namespace sf {

void RenderTarget::draw(const Drawable& drawable, const RenderStates& states)
{
    if (!drawcount::g_enabled) {
        drawable.draw(*this, states);
        return;
    }
    if (drawcount::g_depth == 0) {
        drawcount::g_current = drawcount::classify(drawable, states);
        ++drawcount::g_counts.top[drawcount::g_current];
    }
    ++drawcount::g_depth;
    drawable.draw(*this, states);
    --drawcount::g_depth;
}

void RenderTarget::draw(const Vertex* vertices, std::size_t count, PrimitiveType type,
                        const RenderStates& states)
{
    using Original = void (*)(RenderTarget*, const Vertex*, std::size_t, PrimitiveType, const RenderStates&);
    static const auto original = reinterpret_cast<Original>(
        dlsym(RTLD_NEXT, "_ZN2sf12RenderTarget4drawEPKNS_6VertexEmNS_13PrimitiveTypeERKNS_12RenderStatesE"));
    if (original == nullptr) {
        std::fprintf(stderr, "drawcounter: SFML's draw not found\n");
        std::abort();
    }
    if (drawcount::g_enabled) {
        // A primitive drawn directly by our code counts as a shape, or a sprite when textured;
        // a textured triangle list is a glyph batch's run: a text of a glyph per six vertices.
        if (drawcount::g_depth == 0) {
            if (states.texture == nullptr) {
                drawcount::g_current = drawcount::kShape;
            } else if (type == sf::Triangles) {
                drawcount::g_current = drawcount::kText;
                drawcount::g_counts.glyphs += static_cast<long>(count / 6);
            } else {
                drawcount::g_current = drawcount::kSprite;
            }
            ++drawcount::g_counts.top[drawcount::g_current];
        }
        ++drawcount::g_counts.primitives[drawcount::g_current];
        if (drawcount::g_current == drawcount::kShape || drawcount::g_current == drawcount::kSprite) {
            drawcount::g_counts.area[drawcount::g_current] +=
                drawcount::coveredPixels(*this, vertices, count, type, states);
        }
    }
    original(this, vertices, count, type, states);
}

}  // namespace sf
