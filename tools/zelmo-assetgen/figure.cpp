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
        const Vec2 c{centreX / float(points.size()), centreY / float(points.size())};
        float d = -1e9f;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec2 v0 = points[i];
            const Vec2 v1 = points[(i + 1) % points.size()];
            const Vec2 e = v1 - v0;
            Vec2 n{e.y, -e.x};
            n = n * (1.f / length(n));
            if (dot(c - v0, n) > 0.f)
                n = n * -1.f;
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
    if (lum > 0.82f)
        return mix(base * 1.14f, rgb(255, 244, 200), 0.08f);
    if (lum > 0.5f)
        return base;
    if (lum > 0.15f)
        return mix(base * 0.8f, rgb(40, 30, 90), 0.08f);
    return mix(base * 0.62f, rgb(30, 20, 80), 0.15f);
}

}  // namespace

void drawFigure(sf::Image& img, int ox, int oy, int w, int h, Vec2 centre, int facing, const Figure& fig)
{
    const std::size_t count = std::size_t(w) * std::size_t(h);
    std::vector<int> top(count, -1);
    std::vector<float> depth(count, 0.f);
    std::vector<Rgb> colour(count);

    auto frameAt = [&](Vec2 screen, Vec2 lift) {
        return toFrame(screen - centre - lift, facing) * (1.f / fig.scale);
    };
    auto index = [w](int x, int y) {
        return std::size_t(y) * std::size_t(w) + std::size_t(x);
    };

    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Vec2 local = frameAt({x + 0.5f, y + 0.5f}, fig.lift);
            for (std::size_t i = 0; i < fig.parts.size(); ++i) {
                const float d = fig.parts[i].shape.distance(local);
                if (d < 0.f) {
                    top[index(x, y)] = int(i);
                    depth[index(x, y)] = d;
                }
            }
        }
    }

    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = index(x, y);
            if (top[i] < 0)
                continue;
            const Part& p = fig.parts[std::size_t(top[i])];
            const Vec2 screen{x + 0.5f, y + 0.5f};
            const Vec2 local = frameAt(screen, fig.lift);
            Rgb c = p.pattern ? p.pattern(p.colour, local, -depth[i]) : p.colour;
            if (!p.glow) {
                auto sd = [&](float dx, float dy) {
                    return p.shape.distance(frameAt({screen.x + dx, screen.y + dy}, fig.lift));
                };
                float gx = sd(0.5f, 0.f) - sd(-0.5f, 0.f);
                float gy = sd(0.f, 0.5f) - sd(0.f, -0.5f);
                const float gl = std::sqrt(gx * gx + gy * gy);
                if (gl > 0.f) {
                    gx /= gl;
                    gy /= gl;
                }
                const float t = std::clamp(1.f + depth[i] / p.bevel, 0.f, 1.f);
                const Light n = normalised(gx * t, gy * t, std::sqrt(std::max(0.f, 1.f - t * t)) + 1e-3f);
                const float lum = n.x * kLight.x + n.y * kLight.y + n.z * kLight.z;
                c = shade(c, lum);
                if (p.gloss > 0.f && n.x * kHalf.x + n.y * kHalf.y + n.z * kHalf.z > 0.97f)
                    c = mix(c, rgb(255, 255, 250), p.gloss);
            }
            // The rim of a part lying over another part gets a dark seam, so parts read apart.
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h)
                    continue;
                const int other = top[index(nx[k], ny[k])];
                if (other >= 0 && other < top[i] && fig.parts[std::size_t(other)].group != p.group) {
                    c = c * 0.72f;
                    break;
                }
            }
            colour[i] = c;
        }
    }

    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = index(x, y);
            if (top[i] >= 0) {
                blendPixel(img, ox + x, oy + y, toColor(colour[i]));
                continue;
            }
            if (fig.outline) {
                const int nx[4] = {x - 1, x + 1, x, x};
                const int ny[4] = {y, y, y - 1, y + 1};
                bool edge = false;
                Rgb darkest{255.f, 255.f, 255.f};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h)
                        continue;
                    const std::size_t j = index(nx[k], ny[k]);
                    if (top[j] >= 0) {
                        const Rgb c = colour[j];
                        if (!edge || c.r + c.g + c.b < darkest.r + darkest.g + darkest.b)
                            darkest = c;
                        edge = true;
                    }
                }
                if (edge) {
                    blendPixel(img, ox + x, oy + y, toColor(mix(darkest * 0.3f, rgb(20, 14, 30), 0.4f)));
                    continue;
                }
            }
            if (fig.shadowAlpha > 0.f &&
                fig.shadow.distance(frameAt({x + 0.5f, y + 0.5f}, fig.shadowOffset)) < 0.f)
                blendPixel(img, ox + x, oy + y, sf::Color(10, 14, 20, toByte(fig.shadowAlpha)));
        }
    }
}

}  // namespace assetgen
