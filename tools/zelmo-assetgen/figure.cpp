#include "figure.hpp"

#include <cmath>
#include <utility>

namespace assetgen {

Shape Shape::ellipse(Vec2 centre, Vec2 radii)
{
    Shape s;
    s.kind = Kind::Ellipse;
    s.a = centre;
    s.b = radii;
    return s;
}

Shape Shape::circle(Vec2 centre, float radius)
{
    return ellipse(centre, {radius, radius});
}

Shape Shape::capsule(Vec2 from, Vec2 to, float radius)
{
    Shape s;
    s.kind = Kind::Capsule;
    s.a = from;
    s.b = to;
    s.r = radius;
    return s;
}

Shape Shape::box(Vec2 centre, Vec2 halfSize, float rounding)
{
    Shape s;
    s.kind = Kind::Box;
    s.a = centre;
    s.b = halfSize;
    s.r = rounding;
    return s;
}

Shape Shape::polygon(std::vector<Vec2> points)
{
    Shape s;
    s.kind = Kind::Polygon;
    s.points = std::move(points);
    return s;
}

float Shape::distance(Vec2 p) const
{
    switch (kind) {
    case Kind::Ellipse: {
        const Vec2 q{(p.x - a.x) / b.x, (p.y - a.y) / b.y};
        return (length(q) - 1.f) * std::min(b.x, b.y);
    }
    case Kind::Capsule: {
        const Vec2 ab = b - a;
        const float len2 = dot(ab, ab);
        const float t = len2 > 0.f ? std::clamp(dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
        return length(p - (a + ab * t)) - r;
    }
    case Kind::Box: {
        const float qx = std::fabs(p.x - a.x) - (b.x - r);
        const float qy = std::fabs(p.y - a.y) - (b.y - r);
        const float outside = length({std::max(qx, 0.f), std::max(qy, 0.f)});
        return outside + std::min(std::max(qx, qy), 0.f) - r;
    }
    case Kind::Polygon: {
        // The largest signed distance to the edge lines: exact inside, a fair bound outside.
        float centreX = 0.f, centreY = 0.f;
        for (const Vec2& v : points) {
            centreX += v.x;
            centreY += v.y;
        }
        const Vec2 c{centreX / static_cast<float>(points.size()),
                     centreY / static_cast<float>(points.size())};
        float d = -1e9f;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec2 v0 = points[i];
            const Vec2 v1 = points[(i + 1) % points.size()];
            const Vec2 e = v1 - v0;
            Vec2 n{e.y, -e.x};
            n = n * (1.f / length(n));
            if (dot(c - v0, n) > 0.f) {
                n = n * -1.f;
            }
            d = std::max(d, dot(p - v0, n));
        }
        return d;
    }
    }
    return 1e9f;
}

Part part(Shape shape, Rgb colour, float bevel)
{
    Part p;
    p.shape = std::move(shape);
    p.colour = colour;
    p.bevel = bevel;
    return p;
}

namespace {

// Screen offset to figure frame for the four facings; 90-degree turns about a pixel corner
// map pixel centres onto pixel centres, so every facing is drawn from the same shapes.
Vec2 toFrame(Vec2 d, int facing)
{
    switch (facing & 3) {
    case 1:
        return {d.y, -d.x};
    case 2:
        return {-d.x, -d.y};
    case 3:
        return {-d.y, d.x};
    default:
        return d;
    }
}

struct Light
{
    float x, y, z;
};

Light normalised(float x, float y, float z)
{
    const float l = std::sqrt(x * x + y * y + z * z);
    return {x / l, y / l, z / l};
}

const Light kLight = normalised(-0.55f, -0.7f, 0.75f);
const Light kHalf = normalised(kLight.x, kLight.y, kLight.z + 1.f);

// Few light levels, shadows shifted towards violet and lights towards warm: the pixel-art look.
Rgb shade(Rgb base, float lum)
{
    if (lum > 0.82f) {
        return mix(base * 1.14f, rgb(255, 244, 200), 0.08f);
    }
    if (lum > 0.5f) {
        return base;
    }
    if (lum > 0.15f) {
        return mix(base * 0.8f, rgb(40, 30, 90), 0.08f);
    }
    return mix(base * 0.62f, rgb(30, 20, 80), 0.15f);
}

// The figure over one w x h box, pixel by pixel: which part is on top (-1 for none), how deep
// inside it the pixel lies, and its shaded colour.
struct Raster
{
    Raster(int width, int height, Vec2 centreAt, int facingTo, const Figure& figure)
        : w(width), h(height), centre(centreAt), facing(facingTo), fig(figure),
          top(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), -1), depth(top.size(), 0.f),
          colour(top.size())
    {}

    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    Vec2 frameAt(Vec2 screen, Vec2 lift) const
    {
        return toFrame(screen - centre - lift, facing) * (1.f / fig.scale);
    }

    int w;
    int h;
    Vec2 centre;
    int facing;
    const Figure& fig;
    std::vector<int> top;
    std::vector<float> depth;
    std::vector<Rgb> colour;
};

// The four neighbours of a pixel: left, right, above, below.
const int kNeighbourX[4] = {-1, 1, 0, 0};
const int kNeighbourY[4] = {0, 0, -1, 1};

// The last part in the list that covers each pixel is the one on top.
void findTopParts(Raster& r)
{
    for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) {
            const Vec2 local = r.frameAt({x + 0.5f, y + 0.5f}, r.fig.lift);
            for (std::size_t i = 0; i < r.fig.parts.size(); ++i) {
                const float d = r.fig.parts[i].shape.distance(local);
                if (d < 0.f) {
                    r.top[r.index(x, y)] = static_cast<int>(i);
                    r.depth[r.index(x, y)] = d;
                }
            }
        }
    }
}

// A bevelled part is lit by the slope of its distance field near the rim; glowing parts are not.
Rgb lightPart(const Raster& r, const Part& p, Vec2 screen, float depth, Rgb c)
{
    auto sd = [&](float dx, float dy) {
        return p.shape.distance(r.frameAt({screen.x + dx, screen.y + dy}, r.fig.lift));
    };
    float gx = sd(0.5f, 0.f) - sd(-0.5f, 0.f);
    float gy = sd(0.f, 0.5f) - sd(0.f, -0.5f);
    const float gl = std::sqrt(gx * gx + gy * gy);
    if (gl > 0.f) {
        gx /= gl;
        gy /= gl;
    }
    const float t = std::clamp(1.f + depth / p.bevel, 0.f, 1.f);
    const Light n = normalised(gx * t, gy * t, std::sqrt(std::max(0.f, 1.f - t * t)) + 1e-3f);
    const float lum = n.x * kLight.x + n.y * kLight.y + n.z * kLight.z;
    c = shade(c, lum);
    if (p.gloss > 0.f && n.x * kHalf.x + n.y * kHalf.y + n.z * kHalf.z > 0.97f) {
        c = mix(c, rgb(255, 255, 250), p.gloss);
    }
    return c;
}

void shadeParts(Raster& r)
{
    for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) {
            const std::size_t i = r.index(x, y);
            if (r.top[i] < 0) {
                continue;
            }
            const Part& p = r.fig.parts[static_cast<std::size_t>(r.top[i])];
            const Vec2 screen{x + 0.5f, y + 0.5f};
            const Vec2 local = r.frameAt(screen, r.fig.lift);
            Rgb c = p.pattern ? p.pattern(p.colour, local, -r.depth[i]) : p.colour;
            if (!p.glow) {
                c = lightPart(r, p, screen, r.depth[i], c);
            }
            // The rim of a part lying over another part gets a dark seam, so parts read apart.
            for (int k = 0; k < 4; ++k) {
                const int nx = x + kNeighbourX[k];
                const int ny = y + kNeighbourY[k];
                if (!r.inside(nx, ny)) {
                    continue;
                }
                const int other = r.top[r.index(nx, ny)];
                if (other >= 0 && other < r.top[i] &&
                    r.fig.parts[static_cast<std::size_t>(other)].group != p.group) {
                    c = c * 0.72f;
                    break;
                }
            }
            r.colour[i] = c;
        }
    }
}

// An empty pixel beside the figure gets an outline darker than its darkest covered neighbour;
// false when no neighbour is covered.
bool outlineColour(const Raster& r, int x, int y, Rgb& out)
{
    bool edge = false;
    Rgb darkest{255.f, 255.f, 255.f};
    for (int k = 0; k < 4; ++k) {
        const int nx = x + kNeighbourX[k];
        const int ny = y + kNeighbourY[k];
        if (!r.inside(nx, ny)) {
            continue;
        }
        const std::size_t j = r.index(nx, ny);
        if (r.top[j] >= 0) {
            const Rgb c = r.colour[j];
            if (!edge || c.r + c.g + c.b < darkest.r + darkest.g + darkest.b) {
                darkest = c;
            }
            edge = true;
        }
    }
    out = mix(darkest * 0.3f, rgb(20, 14, 30), 0.4f);
    return edge;
}

void writePixels(const Raster& r, sf::Image& img, int ox, int oy)
{
    for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) {
            const std::size_t i = r.index(x, y);
            if (r.top[i] >= 0) {
                blendPixel(img, ox + x, oy + y, toColor(r.colour[i]));
                continue;
            }
            Rgb outline;
            if (r.fig.outline && outlineColour(r, x, y, outline)) {
                blendPixel(img, ox + x, oy + y, toColor(outline));
                continue;
            }
            if (r.fig.shadowAlpha > 0.f &&
                r.fig.shadow.distance(r.frameAt({x + 0.5f, y + 0.5f}, r.fig.shadowOffset)) < 0.f) {
                blendPixel(img, ox + x, oy + y, sf::Color(10, 14, 20, toByte(r.fig.shadowAlpha)));
            }
        }
    }
}

}  // namespace

void drawFigure(sf::Image& img, int ox, int oy, int w, int h, Vec2 centre, int facing, const Figure& fig)
{
    Raster raster(w, h, centre, facing, fig);
    findTopParts(raster);
    shadeParts(raster);
    writePixels(raster, img, ox, oy);
}

}  // namespace assetgen
