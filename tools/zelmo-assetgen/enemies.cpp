/*
 * Builds the figures of four enemies seen from above, one animation frame per call, with the head
 * towards negative y. Each function sets the scale and shadow, then appends coloured shapes to the
 * part list and returns the figure. The beetle, wolf and golem take their limb and body movement
 * from stride and sway, while the slime reads its pose from a table. Patterns recolour a part by
 * position, in the same coordinates as the shapes, so a shape that is moved needs its pattern
 * constants moved too.
 */
#include "enemies.hpp"

#include "noise.hpp"

#include "vek/core/mathconstants.hpp"

#include <cmath>

namespace assetgen {

using vek::core::kPiF;

namespace {

// Stride (forward swing of one set of legs) and bob of a four-frame walk: frames 0 and 2 are
// the two contact poses, 1 and 3 the passing poses, told apart by the sway.
float stride(int frame)
{
    // A quarter turn per frame gives 1, 0, -1, 0, apart from rounding.
    return std::cos(static_cast<float>(frame) * kPiF / 2.f);
}
// Runs a quarter turn behind stride: 0, 1, 0, -1. This separates frames 1 and 3, where stride is
// near zero both times.
float sway(int frame)
{
    return std::sin(static_cast<float>(frame) * kPiF / 2.f);
}

// A small glowing disc. The slime's pupils and the wolf's nose use it as well.
Part eye(Vec2 c, float r, Rgb colour, int group)
{
    Part p = part(Shape::circle(c, r), colour);
    p.glow = true;
    p.group = group;
    return p;
}

}  // namespace

Figure beetle(int frame)
{
    const float s = stride(frame);
    const float w = sway(frame);
    Figure fig;
    fig.scale = 1.15f;
    fig.shadow = Shape::ellipse({0.f, 0.f}, {11.f, 14.f});
    fig.shadowAlpha = 70.f;
    const Rgb leg = rgb(48, 36, 36);
    // Tripod gait: front and back legs of one side move with the middle leg of the other side.
    const float rows[3] = {-6.f, 0.f, 6.f};
    for (int side = -1; side <= 1; side += 2) {
        for (int k = 0; k < 3; ++k) {
            // On the side with negative x the front and back legs get s and the middle one -s; the
            // other side is reversed. In frame 0 the front feet stand at y = -6 - 4 + 3 = -7 and
            // -6 - 4 - 3 = -13, and in frame 2 they change places.
            const float phase = ((k % 2 == 0) == (side < 0)) ? s : -s;
            const Vec2 hip{side * 6.f, rows[k]};
            // The k - 1 term spreads the legs: front feet reach 4 forward, back feet 4 backward,
            // and the middle ones stay level with the hip before the swing is added.
            const Vec2 foot{side * 12.5f, rows[k] + static_cast<float>(k - 1) * 4.f + phase * 3.f};
            fig.parts.push_back(part(Shape::capsule(hip, foot, 1.1f), leg, 1.f));
        }
    }
    for (int side = -1; side <= 1; side += 2) {
        // The sway is added without the side factor, so both tips lean the same way: x is -3.5 and
        // 6.5 in frame 1, -6.5 and 3.5 in frame 3.
        Part antenna =
            part(Shape::capsule({side * 2.f, -15.f}, {side * 5.f + w * 1.5f, -19.f}, 0.7f), leg, 1.f);
        antenna.group = 1;
        fig.parts.push_back(antenna);
    }
    Part head = part(Shape::ellipse({0.f, -13.5f}, {4.5f, 3.5f}), rgb(44, 36, 40), 3.f);
    head.group = 2;
    fig.parts.push_back(head);
    Part thorax = part(Shape::ellipse({0.f, -8.5f}, {7.f, 4.5f}), rgb(60, 44, 46), 4.f);
    thorax.gloss = 0.4f;
    thorax.group = 3;
    thorax.pattern = [](Rgb c, Vec2 p, float) {
        // Two pale marks on the neck shield, as on a ladybird.
        return (length(p - Vec2{-3.5f, -8.5f}) < 1.6f || length(p - Vec2{3.5f, -8.5f}) < 1.6f)
                   ? rgb(230, 220, 200)
                   : c;
    };
    fig.parts.push_back(thorax);
    Part shell = part(Shape::ellipse({0.f, 3.f}, {9.5f, 11.5f}), rgb(196, 62, 44), 9.f);
    shell.gloss = 0.65f;
    shell.group = 4;
    shell.pattern = [](Rgb c, Vec2 p, float) {
        // The seam between the wing cases, tested before the spots. The spots start at x = 4 - 1.9
        // = 2.1 from the middle, so they stay clear of its half width of 0.7.
        if (std::fabs(p.x) < 0.7f && p.y > -7.5f) {
            return rgb(60, 30, 30);
        }
        for (const Vec2 spot : {Vec2{-4.5f, -1.f}, Vec2{4.5f, -1.f}, Vec2{-4.f, 7.f}, Vec2{4.f, 7.f}}) {
            if (length(p - spot) < 1.9f) {
                return rgb(50, 28, 28);
            }
        }
        return c;
    };
    fig.parts.push_back(shell);
    fig.parts.push_back(eye({-2.5f, -14.5f}, 1.f, rgb(250, 220, 90), 5));
    fig.parts.push_back(eye({2.5f, -14.5f}, 1.f, rgb(250, 220, 90), 5));
    return fig;
}

Figure slime(int frame)
{
    // A hop: squashed on landing, stretched on take-off, round and high in the air, settling.
    const struct
    {
        // wide and longish are factors whose product stays near 1, for example 0.9 * 1.14 = 1.026,
        // so the body seems to keep its volume while it changes shape.
        float wide, longish, lift, forward;
    } hop[4] = {{1.14f, 0.88f, 0.f, 0.f},
                {0.9f, 1.14f, 2.f, -1.5f},
                {0.98f, 1.02f, 6.f, -1.f},
                {1.04f, 0.96f, 2.f, 0.5f}};
    // The mask wraps the frame into the table, so frame 5 uses row 1.
    const auto& h = hop[frame & 3];
    Figure fig;
    fig.scale = 1.1f;
    // The shadow shrinks as the body rises. Its first extent is 12 * 1.14 = 13.68 on the ground
    // and 12 * 0.98 - 6 * 0.6 = 8.16 at the top of the hop.
    fig.shadow =
        Shape::ellipse({0.f, 1.f}, {12.f * h.wide - h.lift * 0.6f, 11.f * h.longish - h.lift * 0.6f});
    fig.shadowAlpha = 75.f;
    fig.lift = {0.f, -h.lift};
    const Rgb body = rgb(222, 86, 160);
    Part blob = part(Shape::ellipse({0.f, h.forward + 1.f}, {12.f * h.wide, 12.f * h.longish}), body, 9.f);
    blob.gloss = 0.8f;
    blob.pattern = [](Rgb c, Vec2 p, float depth) {
        // A lighter, clearer rim and a darker core give the jelly its depth.
        if (depth < 2.f) {
            return mix(c, rgb(255, 190, 230), 0.3f);
        }
        if (length(p - Vec2{2.f, 4.f}) < 3.5f) {
            return c * 0.8f;
        }
        return c;
    };
    fig.parts.push_back(blob);
    // Eyes and mouth are placed from this value, so the face shifts with the body's forward
    // offset.
    const float eyeY = h.forward - 4.f;
    for (float side : {-1.f, 1.f}) {
        Part white = eye({side * 4.f, eyeY}, 2.6f, rgb(250, 250, 255), 1);
        fig.parts.push_back(white);
        // Sits 1 further forward than the white, so the slime looks ahead. Its reach of 1 + 1.4 =
        // 2.4 stays inside the white's radius of 2.6.
        Part pupil = eye({side * 4.f, eyeY - 1.f}, 1.4f, rgb(30, 20, 40), 1);
        fig.parts.push_back(pupil);
    }
    Part mouth = part(Shape::capsule({-2.f, eyeY + 3.5f}, {2.f, eyeY + 3.5f}, 0.7f), rgb(120, 30, 80));
    mouth.glow = true;
    mouth.group = 1;
    fig.parts.push_back(mouth);
    return fig;
}

Figure wolf(int frame)
{
    const float s = stride(frame);
    const float w = sway(frame);
    Figure fig;
    fig.scale = 1.12f;
    fig.shadow = Shape::ellipse({0.f, 0.f}, {9.f, 17.f});
    fig.shadowAlpha = 70.f;
    const Rgb fur = rgb(138, 118, 98);
    const Rgb dark = rgb(78, 62, 54);
    const Rgb pale = rgb(220, 208, 190);
    // Trot: each front leg moves with the opposite back leg; paws reach out beside the body.
    const Vec2 hips[4] = {{-5.f, -6.f}, {5.f, -6.f}, {-5.f, 7.f}, {5.f, 7.f}};
    // In the order of hips, so indexes 0 and 3 form one diagonal pair and 1 and 2 the other. In
    // frame 0 the front paws are at y = -6 + 5 = -1 and -6 - 5 = -11.
    const float phase[4] = {s, -s, -s, s};
    for (int k = 0; k < 4; ++k) {
        const Vec2 paw = hips[k] + Vec2{hips[k].x * 0.5f, phase[k] * 5.f};
        Part leg = part(Shape::capsule(hips[k], paw, 1.9f), dark, 2.f);
        leg.group = 1;
        // Captures by value, because the pattern is kept in the returned figure and outlives paw
        // and pale.
        leg.pattern = [paw, pale](Rgb c, Vec2 p, float) {
            return length(p - paw) < 1.6f ? pale : c;
        };
        fig.parts.push_back(leg);
    }
    Part tail = part(Shape::ellipse({w * 2.5f, 14.5f}, {3.2f, 5.5f}), fur, 3.f);
    tail.group = 2;
    tail.pattern = [pale](Rgb c, Vec2 p, float) {
        return p.y > 17.5f ? pale : c;
    };
    fig.parts.push_back(tail);
    // Shared by body and ruff, so the dark stripe along the spine runs on from one to the other.
    const Pattern back = [dark](Rgb c, Vec2 p, float) {
        return std::fabs(p.x) < 2.2f ? mix(c, dark, 0.6f) : c;
    };
    Part body = part(Shape::ellipse({0.f, 3.f}, {6.f, 9.5f}), fur, 6.f);
    body.group = 3;
    body.pattern = back;
    fig.parts.push_back(body);
    Part ruff = part(Shape::ellipse({0.f, -5.f}, {7.5f, 5.5f}), fur, 6.f);
    ruff.group = 3;
    // The angle around the ruff's centre is cut into steps of a quarter radian, and every second
    // step is darkened. Adding 20 keeps the value positive, from about 7.4 to 32.6, so the
    // remainder is 0 or 1 all the way round. A darkened tooth returns early and hides the stripe.
    ruff.pattern = [back](Rgb c, Vec2 p, float depth) {
        // Shaggy fur: a jagged rim on the ruff.
        if (depth < 1.2f && static_cast<int>(std::floor(std::atan2(p.y + 5.f, p.x) * 4.f + 20.f)) % 2 == 0) {
            return c * 0.8f;
        }
        return back(c, p, depth);
    };
    fig.parts.push_back(ruff);
    Part head = part(Shape::ellipse({0.f, -11.f}, {5.2f, 4.6f}), fur, 4.f);
    head.group = 5;
    fig.parts.push_back(head);
    for (float side : {-1.f, 1.f}) {
        // Pricked ears on top of the head, tips pointing out and forward.
        Part ear = part(Shape::polygon({{side * 1.5f, -11.f}, {side * 7.f, -16.f}, {side * 5.5f, -8.f}}),
                        dark, 1.5f);
        ear.group = 4;
        fig.parts.push_back(ear);
    }
    Part snout = part(Shape::polygon({{-3.f, -13.5f}, {3.f, -13.5f}, {0.f, -20.f}}), pale, 2.f);
    snout.group = 6;
    fig.parts.push_back(snout);
    // The first of these three is the nose, near the snout's tip at y = -20; the other two are the
    // eyes.
    fig.parts.push_back(eye({0.f, -18.3f}, 1.1f, rgb(26, 22, 26), 7));
    fig.parts.push_back(eye({-2.4f, -12.5f}, 1.f, rgb(255, 210, 50), 7));
    fig.parts.push_back(eye({2.4f, -12.5f}, 1.f, rgb(255, 210, 50), 7));
    return fig;
}

Figure golem(int frame)
{
    const float s = stride(frame);
    const float w = sway(frame);
    Figure fig;
    fig.scale = 1.2f;
    fig.shadow = Shape::ellipse({0.f, 0.f}, {17.f, 12.f});
    fig.shadowAlpha = 80.f;
    const Rgb stone = rgb(124, 128, 142);
    const Rgb plate = rgb(82, 92, 118);
    // Rounding down gives all points of a one-unit cell the same arguments, so specks are whole
    // cells. The offset of 40 keeps the arguments from going negative for coordinates down to -40.
    const Pattern grain = [](Rgb c, Vec2 p, float) {
        const float h =
            hashUnit(static_cast<int>(std::floor(p.x + 40.f)), static_cast<int>(std::floor(p.y + 40.f)), 61);
        return h < 0.07f ? c * 0.82f : c;
    };
    for (float side : {-1.f, 1.f}) {
        // side gives the feet opposite signs: in frame 0 they are at y = 7 and -5, while the fists
        // below are at -9 and -1, so the foot that is back has its fist forward.
        Part foot = part(Shape::box({side * 5.5f, 1.f - side * s * 6.f}, {3.5f, 4.5f}, 1.5f), plate, 2.f);
        foot.group = 1;
        fig.parts.push_back(foot);
    }
    // Uses the size of the sway, so the torso shifts half a unit forward in both passing frames
    // and returns in the contact frames.
    Part torso = part(Shape::box({0.f, 2.f - std::fabs(w) * 0.5f}, {10.f, 8.f}, 3.f), stone, 4.f);
    torso.group = 2;
    // Moss comes first and replaces the grain. The crack darkens the colour the grain has already
    // shaded, so a speck inside it ends at 0.82 * 0.6 = 0.492 of the stone colour.
    torso.pattern = [grain](Rgb c, Vec2 p, float depth) {
        Rgb out = grain(c, p, depth);
        // Moss on the back, a crack across the shoulders.
        if (length(p - Vec2{-3.f, 6.f}) < 2.6f || length(p - Vec2{-0.5f, 7.f}) < 2.f) {
            return rgb(92, 140, 72);
        }
        if (std::fabs(p.y - 0.4f * p.x - 2.f) < 0.5f && p.x > -1.f && p.x < 7.f) {
            return out * 0.6f;
        }
        return out;
    };
    fig.parts.push_back(torso);
    // Counts on through the arms and head: fist and shoulder take 3 and 4 on the first side, 5 and
    // 6 on the second, then the head 7 and the visor 8. A part inserted between them shifts the
    // later numbers.
    int group = 3;
    for (float side : {-1.f, 1.f}) {
        // Arms swing against the feet.
        const float swing = side * s * 4.f;
        Part fist = part(Shape::box({side * 13.f, -5.f + swing}, {3.8f, 3.8f}, 1.5f), stone * 1.15f, 2.5f);
        fist.group = group++;
        fist.pattern = grain;
        fig.parts.push_back(fist);
        Part shoulder = part(Shape::circle({side * 11.f, 0.f}, 5.5f), plate, 5.5f);
        shoulder.gloss = 0.35f;
        shoulder.group = group++;
        fig.parts.push_back(shoulder);
    }
    Part head = part(Shape::box({0.f, -8.f}, {5.5f, 4.5f}, 2.f), plate, 3.f);
    head.gloss = 0.3f;
    head.group = group++;
    fig.parts.push_back(head);
    Part visor = part(Shape::box({0.f, -11.f}, {4.f, 1.f}), rgb(120, 235, 255));
    visor.glow = true;
    visor.group = group++;
    fig.parts.push_back(visor);
    return fig;
}

}  // namespace assetgen
