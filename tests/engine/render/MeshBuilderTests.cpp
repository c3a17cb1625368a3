/*
 * Checks the geometry that the renderer draws, using plain vertex data and no window. Built-in
 * shapes and the arrow are tested for winding, size, normals and coverage; OBJ text is parsed into
 * the same mesh type or rejected with an exact message. The strip tests turn lines, trails and
 * particles into triangles facing a given view, appended to a vertex list that the caller clears
 * between uses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

#include "engine/render/gl/MeshBuilder.h"
#include "engine/render/gl/StripBuilder.h"
#include "tests/engine/Probe.h"

using engine::Vec3;
using engine::gl::MeshData;

namespace {

// Every triangle faces the way its normals point, and every edge is shared
// by exactly two triangles in opposite directions (a closed surface).
void ExpectClosedAndOutward(const MeshData& m, bool closed) {
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // Edges are keyed by position, not by index: vertices are duplicated where normals differ, as
    // at a cube's sharp edges, and index pairs would make those seams look open. Positions are
    // compared exactly, so corners that meet must be computed to the same bits.
    std::map<std::pair<Vec3, Vec3>, int, bool (*)(const std::pair<Vec3, Vec3>&, const std::pair<Vec3, Vec3>&)> edges(
        [](const std::pair<Vec3, Vec3>& a, const std::pair<Vec3, Vec3>& b) {
            const float ka[6] = {a.first.x, a.first.y, a.first.z, a.second.x, a.second.y, a.second.z};
            const float kb[6] = {b.first.x, b.first.y, b.first.z, b.second.x, b.second.y, b.second.z};
            return std::lexicographical_compare(ka, ka + 6, kb, kb + 6);
        });
    int wrongWay = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const auto& a = m.vertices[m.indices[t]];
        const auto& b = m.vertices[m.indices[t + 1]];
        const auto& c = m.vertices[m.indices[t + 2]];
        // The winding gives this vector its direction. A triangle with no area gives zero, and the
        // `<=` below counts it as wrong too.
        const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(face, a.normal) <= 0.0f) ++wrongWay;
        // Outward also means pointing away from the centre for these convex shapes.
        if (glm::dot(face, a.position + b.position + c.position) <= 0.0f) ++wrongWay;
        const Vec3 corners[3] = {a.position, b.position, c.position};
        // Stores the directed edges ab, bc and ca. A neighbour with the same winding runs along
        // the shared edge the other way.
        for (int e = 0; e < 3; ++e) ++edges[{corners[e], corners[(e + 1) % 3]}];
    }
    EXPECT_EQ(wrongWay, 0);
    if (!closed) return;
    int open = 0;
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        // More than one use in the same direction, or no single use in the opposite one, breaks
        // the surface. One missing triangle would leave three such edges.
        if (count != 1 || back == edges.end() || back->second != 1) ++open;
    }
    EXPECT_EQ(open, 0);
}

TEST(RenderMeshes, BuiltInShapesAreUnitSizedAndWindOutward) {
    const MeshData sphere = engine::gl::MakeSphere(24, 16);
    ExpectClosedAndOutward(sphere, true);
    for (const auto& v : sphere.vertices) {
        // Radius 0.5, so the sphere is one unit across and a node's scale is its diameter.
        EXPECT_NEAR(glm::length(v.position), 0.5f, 1e-5f);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);
    }
    for (const float bevel : {0.0f, 0.1f}) {
        SCOPED_TRACE(bevel);
        const MeshData cube = engine::gl::MakeCube(bevel);
        ExpectClosedAndOutward(cube, true);
        int onFace = 0;
        for (const auto& v : cube.vertices) {
            const float reach = std::max({std::abs(v.position.x), std::abs(v.position.y), std::abs(v.position.z)});
            EXPECT_LE(reach, 0.5f + 1e-6f) << "inside the unit cube";
            // A rounded corner is cut back most on its diagonal, where each coordinate is 0.5 -
            // bevel + bevel/√3. For a bevel of 0.1 that is about 0.458; for 0 it is 0.5, so no
            // vertex may lie further in.
            EXPECT_GE(reach, 0.5f - bevel * (1.0f - 1.0f / std::sqrt(3.0f)) - 1e-5f) << "only the edges are cut back";
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);
            if (std::abs(reach - 0.5f) < 1e-6f) ++onFace;
        }
        EXPECT_GT(onFace, 0) << "flat faces reach the unit size";
    }
    // Bevelled, the edges turn smoothly: some normals lie between two faces'.
    const MeshData bevelled = engine::gl::MakeCube(0.1f);
    // A flat face's normal has a single nonzero component, so x and z both above 0.2 can come only
    // from a rounded edge or corner.
    const auto between = std::count_if(bevelled.vertices.begin(), bevelled.vertices.end(), [](const auto& v) {
        return std::abs(v.normal.x) > 0.2f && std::abs(v.normal.z) > 0.2f;
    });
    EXPECT_GT(between, 0);

    const MeshData quad = engine::gl::MakeQuad();
    ASSERT_EQ(quad.indices.size(), 6u);
    const auto& a = quad.vertices[quad.indices[0]];
    const auto& b = quad.vertices[quad.indices[1]];
    const auto& c = quad.vertices[quad.indices[2]];
    EXPECT_LT(glm::cross(b.position - a.position, c.position - a.position).z, 0.0f) << "faces -z, towards the camera";
}

// The arrow is drawn blended: a point covered by two of its triangles would
// show darker, and a lopsided fade reads as a badly cut sprite.
TEST(RenderMeshes, ArrowFadesAtItsEdgeOnceEverywhereAndSymmetrically) {
    const MeshData arrow = engine::gl::MakeArrow();
    ASSERT_EQ(arrow.indices.size() % 3, 0u);
    // A point is inside when it lies on the same side of all three edges, whichever way the
    // triangle winds. A point exactly on an edge gives zero and counts as outside.
    const auto inTriangle = [](engine::Vec2 p, Vec3 a, Vec3 b, Vec3 c) {
        const auto side = [](engine::Vec2 p, Vec3 u, Vec3 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
        const float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
        return (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
    };
    // Points off every vertex grid line: none lies on a shared edge.
    int covered = 0, twice = 0, opaque = 0, faded = 0;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 220; ++j) {
            // The grid covers x from -0.6 to 0.6 and y from -0.1 to 1.1, slightly more than the
            // arrow's outline, so that the outer half of the fade is sampled too.
            const engine::Vec2 p(-0.6f + 1.2f * (static_cast<float>(i) + 0.37f) / 200.0f,
                                 -0.1f + 1.2f * (static_cast<float>(j) + 0.41f) / 220.0f);
            int hits = 0;
            for (std::size_t t = 0; t < arrow.indices.size(); t += 3) {
                const auto& a = arrow.vertices[arrow.indices[t]];
                const auto& b = arrow.vertices[arrow.indices[t + 1]];
                const auto& c = arrow.vertices[arrow.indices[t + 2]];
                if (!inTriangle(p, a.position, b.position, c.position)) continue;
                ++hits;
                const float most = std::max({a.alpha, b.alpha, c.alpha});
                // Opaque means all three corners have alpha 1. One corner at 0 is enough to make
                // the triangle part of the fade.
                if (most == 1.0f && a.alpha == b.alpha && b.alpha == c.alpha) ++opaque;
                else ++faded;
            }
            covered += hits > 0;
            twice += hits > 1;
        }
    }
    EXPECT_EQ(twice, 0) << "no point of the arrow is blended twice";
    EXPECT_GT(opaque, 0);
    EXPECT_GT(faded, covered / 10) << "a visible share of the arrow is its soft edge";
    // Started the wrong way round, so that the first solid vertex replaces both.
    float minY = 1.0f, maxY = 0.0f;
    for (const auto& v : arrow.vertices) {
        EXPECT_NEAR(v.normal.z, -1.0f, 1e-6f);
        // Vertices are either solid or clear; the values between come from interpolation across a
        // triangle.
        EXPECT_TRUE(v.alpha == 0.0f || v.alpha == 1.0f);
        if (v.alpha == 1.0f) minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
        // Looks for a vertex at -x with the same height and alpha. One on the centre line is its
        // own mirror.
        const auto mirror = std::find_if(arrow.vertices.begin(), arrow.vertices.end(), [&](const auto& w) {
            return std::abs(w.position.x + v.position.x) < 1e-6f && std::abs(w.position.y - v.position.y) < 1e-6f &&
                   w.alpha == v.alpha;
        });
        EXPECT_NE(mirror, arrow.vertices.end()) << "mirror of (" << v.position.x << ", " << v.position.y << ")";
    }
    // The fade straddles the outline: the solid core lies within base and tip.
    EXPECT_GT(minY, 0.0f);
    EXPECT_LT(maxY, 1.0f);
    for (std::size_t t = 0; t < arrow.indices.size(); t += 3) {
        const auto& a = arrow.vertices[arrow.indices[t]];
        const auto& b = arrow.vertices[arrow.indices[t + 1]];
        const auto& c = arrow.vertices[arrow.indices[t + 2]];
        EXPECT_LT(glm::cross(b.position - a.position, c.position - a.position).z, 0.0f) << "faces -z, towards the camera";
    }
}

TEST(RenderMeshes, ObjTextBecomesTrianglesWithNormals) {
    struct Case {
        const char* name;
        const char* text;
        std::size_t triangles;
    };
    // The last two cases give no normals, so the parser has to derive them from the faces.
    // Negative indices count back from the newest vertex: with three vertices, -3 -2 -1 means 1 2
    // 3.
    const Case cases[] = {
        {"triangle with normals", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n", 1},
        {"quad fan, texture coords, comments", "# skin\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1 4/1\n", 2},
        {"negative indices and CRLF", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf -3 -2 -1\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshData m;
        std::string error;
        ASSERT_TRUE(engine::gl::ParseObj(c.text, m, error)) << error;
        // A face of n corners is split into n - 2 triangles: the quad's four corners give 2
        // triangles, so 6 indices.
        EXPECT_EQ(m.indices.size(), c.triangles * 3);
        // The sign is left open, since it depends on the winding of the text.
        for (const auto& v : m.vertices) EXPECT_NEAR(std::abs(v.normal.z), 1.0f, 1e-5f) << "flat in xy: normals along z";
    }
}

TEST(RenderMeshes, BadObjTextIsRejectedWithTheLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Lines are counted from 1. A number that can be read but is not finite is refused as well,
    // and a text without faces has no line to blame.
    const Case cases[] = {
        {"v 0 0\n", "line 1: a vertex needs three finite numbers"},
        {"v 0 0 0\nv 1 0 nan\n", "line 2: a vertex needs three finite numbers"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "line 4: vertex index out of range"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", "line 3: a face needs at least three corners"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2//1 3//1\n", "line 4: normal index out of range"},
        {"# nothing here\n", "no faces"},
    };
    for (const Case& c : cases) {
        MeshData m;
        std::string error;
        EXPECT_FALSE(engine::gl::ParseObj(c.text, m, error)) << c.text;
        // The whole message is compared, so changing its wording or line number breaks this test.
        EXPECT_EQ(error, c.expected);
    }
}

// ---- camera-facing strips -------------------------------------------------

TEST(RenderStrips, RibbonHasTheRequestedWidthAcrossTheViewAndTapers) {
    engine::gl::ViewBasis view;  // orthographic, looking along +z
    const Vec3 pts[] = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}};
    std::vector<engine::gl::StripVertex> out;
    // Width goes from 1 to 0 and alpha from 1 to 0 along the ribbon, so the half widths at x = 0,
    // 2 and 4 are 0.5, 0.25 and 0.
    engine::gl::AppendRibbon(out, view, pts, 3, 1.0f, 0.0f, engine::Color(1), engine::Color(1, 1, 1, 0));
    ASSERT_EQ(out.size(), 12u);  // two segments, two triangles each
    float maxHalf = 0.0f;
    for (const auto& v : out) {
        EXPECT_EQ(v.position.z, 0.0f) << "widened across the view, not along it";
        if (v.position.x == 0.0f) maxHalf = std::max(maxHalf, std::abs(v.position.y));
        if (v.position.x == 4.0f) {
            EXPECT_EQ(v.position.y, 0.0f);
            EXPECT_EQ(v.color.a, 0.0f);
        }
        if (v.position.x == 2.0f) {
            EXPECT_NEAR(std::abs(v.position.y), 0.25f, 1e-6f);
        }
    }
    EXPECT_NEAR(maxHalf, 0.5f, 1e-6f);

    // Repeated points and a segment pointing at the camera must not make NaNs.
    const Vec3 awkward[] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 3}};
    // AppendRibbon adds to the list, so the earlier ribbon has to be cleared first.
    out.clear();
    // The first two points give no direction at all, and the last segment runs along the view, so
    // there is no sideways direction either. Normalising such a zero vector would give NaN. The
    // vertex count is left open.
    engine::gl::AppendRibbon(out, view, awkward, 3, 0.2f, 0.2f, engine::Color(1), engine::Color(1));
    for (const auto& v : out) EXPECT_TRUE(engine::IsFinite(v.position));
}

TEST(RenderStrips, TrailFadesWithAgeAndParticlesMakeOneQuadEach) {
    enginetest::SceneDriver d;
    engine::Node& n = d.scene.CreateNode("ball");
    auto& trail = n.AddComponent<engine::TrailRenderer>();
    trail.time = 1.0f;
    // Points are recorded by hand with their times, so no frames are needed and the ages at time
    // 1.0 are exactly 1, 0.5 and 0.
    trail.Record(Vec3(0, 0, 0), 0.0);
    trail.Record(Vec3(1, 0, 0), 0.5);
    trail.Record(Vec3(2, 0, 0), 1.0);
    std::vector<engine::gl::StripVertex> out;
    std::vector<Vec3> scratch;
    engine::gl::AppendTrail(out, scratch, engine::gl::ViewBasis{}, trail, engine::Color(1, 0, 0, 1), 1.0);
    ASSERT_EQ(out.size(), 12u);
    for (const auto& v : out) {
        // At x = 1 the age is 0.5 of a lifetime of 1, so alpha is 0.5. The tint's red stays at
        // full strength.
        const float expectedAlpha = 1.0f - (2.0f - v.position.x) * 0.5f;  // age 0 at x=2, 1 s at x=0
        EXPECT_NEAR(v.color.a, expectedAlpha, 1e-5f) << "at x=" << v.position.x;
        EXPECT_EQ(v.color.r, 1.0f);
    }

    auto& ps = n.AddComponent<engine::ParticleSystem>();
    ps.burstCount = 4;
    // Play releases the burst at once: no frame runs before the vertices are counted.
    ps.Play();
    out.clear();
    engine::gl::AppendParticles(out, engine::gl::ViewBasis{}, ps, engine::Color(1));
    // Two triangles of three vertices for each of the 4 particles, 24 in all.
    EXPECT_EQ(out.size(), 4u * 6u);
}

}  // namespace
