/*
 * Builds a constant table of shape lists and turns a list into one signed distance. Small builder
 * functions pack their arguments into the shared fields of IconPrimitive, and PrimitiveDistance
 * unpacks them by kind, so a builder and its case there must agree on which field holds what. A
 * lookup goes from the enum value to a table row, and IconDistance folds that row's shapes in list
 * order. The table is built on first use and not changed afterwards.
 */
#include "engine/ui/Icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace engine {

namespace {

using K = IconPrimitive::Kind;

constexpr float PI = 3.14159265f;

IconPrimitive Seg(Vec2 a, Vec2 b, float halfThickness, bool cut = false) {
    // The values fill IconPrimitive by position (kind, subtract, a, b, c, r), here and in the
    // builders below, so reordering its fields would silently change the shapes.
    return {K::Segment, cut, a, b, Vec2(0.0f), halfThickness};
}
IconPrimitive Disc(Vec2 c, float r, bool cut = false) { return {K::Disc, cut, c, Vec2(0.0f), Vec2(0.0f), r}; }
IconPrimitive Ring(Vec2 c, float r, float halfThickness) {
    return {K::Ring, false, c, Vec2(halfThickness, 0.0f), Vec2(0.0f), r};
}
// An arc centred on the direction midAngle, spanning 2 x halfAperture (radians).
IconPrimitive Arc(Vec2 c, float r, float halfThickness, float midAngle, float halfAperture) {
    // The restart icon passes a middle of 240 degrees and a half aperture of 150, so its arc runs
    // from 90 to 390 degrees and leaves 30 to 90 open for the arrow head.
    return {K::Arc, false, c, Vec2(halfThickness, midAngle), Vec2(halfAperture, 0.0f), r};
}
IconPrimitive Box(Vec2 c, Vec2 half, float corner, bool cut = false) {
    return {K::Box, cut, c, half, Vec2(0.0f), corner};
}
IconPrimitive Tri(Vec2 a, Vec2 b, Vec2 c, float round = 0.0f, bool cut = false) {
    return {K::Triangle, cut, a, b, c, round};
}
IconPrimitive Star(Vec2 c, float r, float inner) { return {K::Star, false, c, Vec2(inner, 0.0f), Vec2(0.0f), r}; }

struct IconData {
    const char* name;
    std::vector<IconPrimitive> prims;
};

// Strokes are 0.1-0.15 half thick: legible on a 64-pixel button, clean at 400.
const std::array<IconData, static_cast<std::size_t>(Icon::Count)>& Table() {
    // Rows are found by the number of the Icon value, so their order must match the enum. A cut
    // affects just the shapes listed before it: in gift the vertical slot comes before the two
    // rings, which therefore stay whole. The longest rows, vibration and lock, hold six shapes,
    // within MAX_ICON_PRIMITIVES.
    static const std::array<IconData, static_cast<std::size_t>(Icon::Count)> table = {{
        {"play", {Tri({-0.55f, -0.78f}, {0.8f, 0.0f}, {-0.55f, 0.78f}, 0.06f)}},
        {"pause", {Box({-0.36f, 0.0f}, {0.17f, 0.72f}, 0.06f), Box({0.36f, 0.0f}, {0.17f, 0.72f}, 0.06f)}},
        {"restart",
         {Arc({0.0f, -0.05f}, 0.62f, 0.13f, PI * 4.0f / 3.0f, PI * 5.0f / 6.0f),
          Tri({-0.06f, 0.95f}, {-0.06f, 0.19f}, {0.4f, 0.57f}, 0.03f)}},
        {"home",
         {Tri({-0.92f, 0.02f}, {0.0f, 0.88f}, {0.92f, 0.02f}, 0.05f), Box({0.0f, -0.4f}, {0.58f, 0.5f}, 0.05f),
          Box({0.0f, -0.62f}, {0.17f, 0.34f}, 0.04f, true)}},
        {"sound_on",
         {Box({-0.62f, 0.0f}, {0.2f, 0.26f}, 0.05f), Tri({-0.72f, 0.0f}, {0.02f, 0.75f}, {0.02f, -0.75f}, 0.04f),
          Arc({0.02f, 0.0f}, 0.42f, 0.09f, 0.0f, 0.8f), Arc({0.02f, 0.0f}, 0.76f, 0.09f, 0.0f, 0.85f)}},
        {"sound_off",
         {Box({-0.62f, 0.0f}, {0.2f, 0.26f}, 0.05f), Tri({-0.72f, 0.0f}, {0.02f, 0.75f}, {0.02f, -0.75f}, 0.04f),
          Seg({0.36f, 0.3f}, {0.88f, -0.3f}, 0.1f), Seg({0.36f, -0.3f}, {0.88f, 0.3f}, 0.1f)}},
        {"vibration",
         {Box({0.0f, 0.0f}, {0.32f, 0.64f}, 0.1f), Box({0.0f, 0.03f}, {0.2f, 0.47f}, 0.03f, true),
          Seg({-0.56f, -0.34f}, {-0.56f, 0.34f}, 0.07f), Seg({-0.8f, -0.2f}, {-0.8f, 0.2f}, 0.07f),
          Seg({0.56f, -0.34f}, {0.56f, 0.34f}, 0.07f), Seg({0.8f, -0.2f}, {0.8f, 0.2f}, 0.07f)}},
        {"shop",
         {Box({0.0f, -0.28f}, {0.7f, 0.6f}, 0.1f), Arc({0.0f, 0.32f}, 0.34f, 0.1f, PI * 0.5f, PI * 0.5f),
          Disc({-0.34f, 0.12f}, 0.09f, true), Disc({0.34f, 0.12f}, 0.09f, true)}},
        {"gift",
         {Box({0.0f, -0.38f}, {0.68f, 0.48f}, 0.05f), Box({0.0f, 0.32f}, {0.82f, 0.16f}, 0.05f),
          Box({0.0f, -0.2f}, {0.08f, 0.8f}, 0.0f, true), Ring({-0.24f, 0.7f}, 0.18f, 0.07f),
          Ring({0.24f, 0.7f}, 0.18f, 0.07f)}},
        {"close", {Seg({-0.62f, -0.62f}, {0.62f, 0.62f}, 0.15f), Seg({-0.62f, 0.62f}, {0.62f, -0.62f}, 0.15f)}},
        {"lock",
         {Arc({0.0f, 0.18f}, 0.38f, 0.11f, PI * 0.5f, PI * 0.5f), Seg({-0.38f, 0.18f}, {-0.38f, -0.05f}, 0.11f),
          Seg({0.38f, 0.18f}, {0.38f, -0.05f}, 0.11f), Box({0.0f, -0.42f}, {0.62f, 0.46f}, 0.1f),
          Disc({0.0f, -0.32f}, 0.13f, true), Box({0.0f, -0.52f}, {0.05f, 0.18f}, 0.02f, true)}},
        {"gem",
         {Tri({-0.9f, 0.15f}, {0.0f, -0.85f}, {0.9f, 0.15f}), Tri({-0.5f, 0.58f}, {-0.9f, 0.15f}, {0.9f, 0.15f}),
          Tri({-0.5f, 0.58f}, {0.9f, 0.15f}, {0.5f, 0.58f}), Seg({-1.0f, 0.15f}, {1.0f, 0.15f}, 0.035f, true)}},
        {"video",
         {Box({-0.22f, 0.0f}, {0.56f, 0.46f}, 0.12f), Tri({0.26f, 0.0f}, {0.92f, 0.44f}, {0.92f, -0.44f}, 0.04f),
          Tri({-0.4f, -0.22f}, {0.0f, 0.0f}, {-0.4f, 0.22f}, 0.0f, true)}},
        {"check", {Seg({-0.7f, 0.02f}, {-0.22f, -0.5f}, 0.14f), Seg({-0.22f, -0.5f}, {0.75f, 0.55f}, 0.14f)}},
        {"star", {Star({0.0f, -0.06f}, 0.98f, 0.46f)}},
        {"leaderboard",
         {Box({-0.56f, -0.38f}, {0.22f, 0.42f}, 0.05f), Box({0.0f, -0.14f}, {0.22f, 0.66f}, 0.05f),
          Box({0.56f, -0.5f}, {0.22f, 0.3f}, 0.05f), Seg({-0.9f, -0.86f}, {0.9f, -0.86f}, 0.06f)}},
    }};
    return table;
}

// Positive when b lies counterclockwise from a; SdTriangle uses the sign to tell the sides of an
// edge apart.
float Cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

float SdBox(Vec2 p, Vec2 b) {
    const Vec2 d = glm::abs(p) - b;
    // Outside, the first term is the distance to the nearest edge or corner; inside it is zero and
    // the second gives the negative depth to the nearest edge. With b (0.5, 0.3), the point (0.8,
    // 0.7) gives 0.5 and (0.1, 0.1) gives -0.2.
    return glm::length(glm::max(d, Vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f);
}

float SdSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 pa = p - a, ba = b - a;
    // Clamping the position along the line to 0..1 measures from an end point beyond the ends,
    // which rounds the caps. The ends must differ, or this divides zero by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h);
}

float SdTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const Vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    const Vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    const Vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
    const Vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
    const Vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
    // The sign of the winding makes the edge tests below positive inside for corners given in
    // either direction.
    const float s = Cross2(e0, e2) > 0.0f ? 1.0f : -1.0f;
    // The minimum is taken per component: x becomes the smallest squared distance to an edge, y
    // the smallest side test, which is positive when the point is inside all three edges.
    const Vec2 d = glm::min(glm::min(Vec2(glm::dot(pq0, pq0), s * Cross2(v0, e0)),
                                     Vec2(glm::dot(pq1, pq1), s * Cross2(v1, e1))),
                            Vec2(glm::dot(pq2, pq2), s * Cross2(v2, e2)));
    return -std::sqrt(d.x) * (d.y > 0.0f ? 1.0f : (d.y < 0.0f ? -1.0f : 0.0f));
}

float SdArc(Vec2 p, float midAngle, float halfAperture, float ra, float rb) {
    // Turn the arc so that it is symmetric about +y.
    const float turn = PI * 0.5f - midAngle;
    const float cs = std::cos(turn), sn = std::sin(turn);
    Vec2 q(cs * p.x - sn * p.y, sn * p.x + cs * p.y);
    // The turned arc is symmetric, so folding the left half onto the right leaves one end to test.
    q.x = std::abs(q.x);
    const Vec2 sc(std::sin(halfAperture), std::cos(halfAperture));
    // The vector sc points at the arc's end. A point past that direction is measured to the end
    // point, giving a round cap; others are measured to the circle. For the lock's half circle sc
    // is (1, 0), so points below the centre take the first branch.
    const float d = sc.y * q.x > sc.x * q.y ? glm::length(q - sc * ra) : std::abs(glm::length(q) - ra);
    return d - rb;
}

float SdStar5(Vec2 p, float r, float rf) {
    const Vec2 k1(0.809016994375f, -0.587785252292f);
    const Vec2 k2(-k1.x, k1.y);
    p.x = std::abs(p.x);
    // Mirroring across the star's symmetry lines folds all five points onto one, so a single edge
    // remains to be measured.
    p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
    p.x = std::abs(p.x);
    // Moves the origin to the outer tip; ba then runs along the edge towards the inner corner,
    // which is reached at h = r.
    p.y -= r;
    const Vec2 ba = rf * Vec2(-k1.y, k1.x) - Vec2(0.0f, 1.0f);
    const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
    const float side = p.y * ba.x - p.x * ba.y;
    return glm::length(p - ba * h) * (side > 0.0f ? 1.0f : (side < 0.0f ? -1.0f : 0.0f));
}

float PrimitiveDistance(const IconPrimitive& s, Vec2 q) {
    switch (s.kind) {
        case K::Segment: return SdSegment(q, s.a, s.b) - s.r;
        case K::Disc: return glm::length(q - s.a) - s.r;
        case K::Ring: return std::abs(glm::length(q - s.a) - s.r) - s.b.x;
        case K::Arc: return SdArc(q - s.a, s.b.y, s.c.x, s.r, s.b.x);
        // The box is shrunk by the corner radius and grown back by it, so s.b stays the full half
        // size: pause's 0.17 x 0.72 bar is measured as 0.11 x 0.66 plus 0.06.
        case K::Box: return SdBox(q - s.a, s.b - Vec2(s.r)) - s.r;
        case K::Triangle: return SdTriangle(q, s.a, s.b, s.c) - s.r;
        case K::Star: return SdStar5(q - s.a, s.r, s.b.x);
    }
    // Far away for an unknown kind, which leaves the result unchanged both as a union and as a
    // cut.
    return 1e9f;
}

}  // namespace

std::span<const IconPrimitive> IconShape(Icon icon) {
    const auto i = static_cast<std::size_t>(icon);
    // Count and larger values give an empty list, for which IconDistance returns its starting 1e9.
    if (i >= Table().size()) return {};
    return Table()[i].prims;
}

std::string_view IconName(Icon icon) {
    const auto i = static_cast<std::size_t>(icon);
    return i < Table().size() ? Table()[i].name : "";
}

float IconDistance(Icon icon, Vec2 q) {
    float d = 1e9f;
    for (const IconPrimitive& s : IconShape(icon)) {
        const float ds = PrimitiveDistance(s, q);
        // A cut keeps what is outside its shape. At (0, -0.62) in home the body gives -0.28 and
        // the door -0.17, so max(-0.28, 0.17) is 0.17: outside, in the door opening.
        d = s.subtract ? std::max(d, -ds) : std::min(d, ds);
    }
    return d;
}

}  // namespace engine
