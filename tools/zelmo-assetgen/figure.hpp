#pragma once

#include "pixel.hpp"

#include <SFML/Graphics/Image.hpp>

#include <functional>
#include <vector>

namespace assetgen {

// A closed shape in a figure's own frame, in pixels; the figure looks towards -y.
struct Shape
{
    enum class Kind
    {
        Ellipse,
        Capsule,
        Box,
        Polygon
    };

    Kind kind = Kind::Ellipse;
    Vec2 a;                    // ellipse and box: centre; capsule: one end
    Vec2 b;                    // ellipse: radii; box: half size; capsule: other end
    float r = 0.f;             // capsule: radius; box: corner rounding
    std::vector<Vec2> points;  // polygon: convex, any winding

    static Shape ellipse(Vec2 centre, Vec2 radii);
    static Shape circle(Vec2 centre, float radius);
    static Shape capsule(Vec2 from, Vec2 to, float radius);
    static Shape box(Vec2 centre, Vec2 halfSize, float rounding = 0.f);
    static Shape polygon(std::vector<Vec2> points);

    // Signed distance (approximate for ellipses and polygons): negative inside.
    float distance(Vec2 p) const;
};

// Recolours a part per pixel: the part's colour, the pixel in the figure frame and how deep
// inside the shape it lies (pixels from the rim).
using Pattern = std::function<Rgb(Rgb colour, Vec2 local, float depth)>;

struct Part
{
    Shape shape;
    Rgb colour;
    float bevel = 4.f;  // width of the rounded rim; larger reads as a dome
    float gloss = 0.f;  // strength of the specular spot, 0 for matte
    bool glow = false;  // unlit: eyes, crystals, water drawn by its pattern
    int group = 0;      // parts of one group get no dark seam between them
    Pattern pattern;
};

// Layered parts, back to front, lit from the top left of the screen whatever way the figure faces.
struct Figure
{
    std::vector<Part> parts;
    float scale = 1.f;            // drawn size over the size the parts are given in
    Vec2 lift;                    // screen offset of the body above its shadow (a hop)
    Shape shadow;                 // on the ground under the figure, in the figure frame
    Vec2 shadowOffset{2.f, 3.f};  // screen offset of the shadow: the light comes from the top left
    float shadowAlpha = 0.f;
    bool outline = true;
};

// Draws `fig` into the w x h window of `img` at (ox, oy), its frame's origin at `centre` of the
// window, turned to `facing` (0 up, 1 right, 2 down, 3 left), blended over the pixels there.
void drawFigure(sf::Image& img, int ox, int oy, int w, int h, Vec2 centre, int facing, const Figure& fig);

Part part(Shape shape, Rgb colour, float bevel = 4.f);

}  // namespace assetgen
