#include "engine/render/gl/MeshBuilder.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/NumberText.h"

namespace engine::gl {

// Rows run from the top pole to the bottom one, with the first column repeated at the end as the
// seam. 12 slices and 6 stacks give 13 x 7 = 91 vertices and 120 triangles. Fewer than 3 slices or
// 2 stacks would enclose nothing, so both are raised.
MeshData MakeSphere(int slices, int stacks) {
    MeshData m;
    slices = std::max(slices, 3);
    stacks = std::max(stacks, 2);
    m.vertices.reserve(static_cast<std::size_t>((slices + 1) * (stacks + 1)));
    for (int i = 0; i <= stacks; ++i) {
        const float phi = PI * static_cast<float>(i) / static_cast<float>(stacks);
        for (int j = 0; j <= slices; ++j) {
            // The seam and the poles are exact, so shared edges meet without cracks.
            const float theta = j == slices ? 0.0f : 2.0f * PI * static_cast<float>(j) / static_cast<float>(slices);
            Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            if (i == 0 || i == stacks) n = Vec3(0.0f, i == 0 ? 1.0f : -1.0f, 0.0f);
            m.vertices.push_back({n * 0.5f, n});
        }
    }
    const auto at = [slices](int i, int j) { return static_cast<std::uint32_t>(i * (slices + 1) + j); };
    for (int i = 0; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            // In the first row a and d are both the top pole, in the last b and c are both the
            // bottom one; a triangle holding such a pair would have no area.
            const std::uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // The rings at the poles collapse to a point: one triangle per cell there.
            if (i != stacks - 1) m.indices.insert(m.indices.end(), {a, c, b});
            if (i != 0) m.indices.insert(m.indices.end(), {a, d, c});
        }
    }
    OrientTriangles(m);
    return m;
}

MeshData MakeCube(float bevel, int segments) {
    MeshData m;
    const float r = std::clamp(bevel, 0.0f, 0.5f);
    const float h = 0.5f - r;  // half size of the flat part of each face
    const int seg = r > 0.0f ? std::max(segments, 1) : 0;
    // Grid lines across a face: the two bevels finely, the flat middle in one step.
    std::vector<float> ticks;
    for (int k = 0; k <= seg; ++k) ticks.push_back(-0.5f + r * static_cast<float>(k) / static_cast<float>(std::max(seg, 1)));
    if (seg == 0) ticks = {-0.5f};
    for (int k = seg; k >= 0; --k) ticks.push_back(0.5f - r * static_cast<float>(k) / static_cast<float>(std::max(seg, 1)));
    if (seg == 0) ticks.push_back(0.5f);
    ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
    const auto n = static_cast<std::uint32_t>(ticks.size());
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& face : normals) {
        // Two axes spanning the face.
        const Vec3 u = std::abs(face.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const Vec3 v = glm::cross(face, u);
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (std::uint32_t j = 0; j < n; ++j) {
            for (std::uint32_t i = 0; i < n; ++i) {
                // A point of the unit cube's face, pulled onto the rounded box around its flat core.
                const Vec3 p = face * 0.5f + u * ticks[i] + v * ticks[j];
                const Vec3 core = glm::clamp(p, Vec3(-h), Vec3(h));
                const Vec3 out = p - core;
                const float len = glm::length(out);
                const Vec3 normal = len > 1e-6f ? out / len : face;
                m.vertices.push_back({core + normal * r, normal});
            }
        }
        for (std::uint32_t j = 0; j + 1 < n; ++j) {
            for (std::uint32_t i = 0; i + 1 < n; ++i) {
                const std::uint32_t a = base + j * n + i, b = a + 1, c = a + n + 1, d = a + n;
                m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
            }
        }
    }
    OrientTriangles(m);
    return m;
}

MeshData MakeQuad() {
    MeshData m;
    const Vec3 n(0, 0, -1);
    for (const Vec2 s : {Vec2(-0.5f, -0.5f), Vec2(0.5f, -0.5f), Vec2(0.5f, 0.5f), Vec2(-0.5f, 0.5f)})
        m.vertices.push_back({Vec3(s, 0.0f), n});
    m.indices = {0, 1, 2, 0, 2, 3};
    OrientTriangles(m);
    return m;
}

namespace {

// A flat polygon (counter-clockwise, in the xy plane, facing -z) whose edge
// fades out: the core is the outline pulled in by half of `feather` at full
// alpha, and a ring out to the outline pushed out by the other half fades to
// alpha 0. Corners are mitred, so the ring's quads meet the core and each
// other edge to edge: nothing is blended twice. `core` triangulates the
// pulled-in outline by outline indices.
MeshData FeatheredPolygon(const std::vector<Vec2>& outline, const std::vector<std::uint32_t>& core, float feather) {
    MeshData m;
    const Vec3 n(0, 0, -1);
    const auto count = static_cast<std::uint32_t>(outline.size());
    std::vector<Vec2> miters(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const Vec2 p = outline[(i + count - 1) % count], v = outline[i], q = outline[(i + 1) % count];
        const Vec2 d1 = glm::normalize(v - p), d2 = glm::normalize(q - v);
        const Vec2 out1(d1.y, -d1.x), out2(d2.y, -d2.x);  // outward, to the right of a counter-clockwise walk
        const Vec2 bisector = glm::normalize(out1 + out2);
        miters[i] = bisector * (0.5f * feather / glm::dot(bisector, out1));
    }
    for (std::uint32_t i = 0; i < count; ++i) m.vertices.push_back({Vec3(outline[i] - miters[i], 0.0f), n, 1.0f});
    for (std::uint32_t i = 0; i < count; ++i) m.vertices.push_back({Vec3(outline[i] + miters[i], 0.0f), n, 0.0f});
    m.indices = core;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t j = (i + 1) % count;
        m.indices.insert(m.indices.end(), {i, j, count + j, i, count + j, count + i});
    }
    OrientTriangles(m);
    return m;
}

}  // namespace

MeshData MakeArrow() {
    // Base, neck and head corners, then the tip; x is symmetric.
    const std::vector<Vec2> outline = {{-0.07f, 0.0f}, {0.07f, 0.0f}, {0.2f, 0.6f},  {0.5f, 0.6f},
                                       {0.0f, 1.0f},   {-0.5f, 0.6f}, {-0.2f, 0.6f}};
    // The shaft (a trapezium) and the head (a triangle over the full width);
    // the neck's corners lie on the head's base, so the two meet without overlap.
    return FeatheredPolygon(outline, {0, 1, 2, 0, 2, 6, 3, 4, 5}, ARROW_FEATHER);
}

// Compares each triangle's cross product with the sum of its corner normals and swaps two corners
// when they oppose, so fronts are counter-clockwise seen from the normals' side. The quad's 0, 1,
// 2 has a cross product along +z against normals along -z, so it becomes 0, 2, 1.
void OrientTriangles(MeshData& mesh) {
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const auto& a = mesh.vertices[mesh.indices[t]];
        const auto& b = mesh.vertices[mesh.indices[t + 1]];
        const auto& c = mesh.vertices[mesh.indices[t + 2]];
        const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
    }
}

namespace {

bool ParseFloats(std::string_view rest, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
        if (rest.empty()) return false;
        const std::size_t read = ReadFloat(rest, out[i]);
        if (read == 0 || !std::isfinite(out[i])) return false;
        rest.remove_prefix(read);
    }
    return true;
}

// OBJ indices are 1-based; negative ones count back from the end.
bool ResolveIndex(long value, std::size_t size, std::size_t& out) {
    // Zero matches neither case and is refused. With 8 entries, 8 and -1 both give 7.
    if (value > 0 && static_cast<std::size_t>(value) <= size) {
        out = static_cast<std::size_t>(value - 1);
        return true;
    }
    if (value < 0 && static_cast<std::size_t>(-value) <= size) {
        out = size - static_cast<std::size_t>(-value);
        return true;
    }
    return false;
}

}  // namespace

bool ParseObj(std::string_view text, MeshData& out, std::string& error) {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    MeshData m;
    std::vector<std::size_t> posOf;  // position index of each output vertex
    std::vector<std::uint32_t> face;  // one face's corners, reused from face to face
    bool missingNormals = false;
    int lineNo = 0;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto fail = [&](const char* what) {
            error = "line " + std::to_string(lineNo) + ": " + what;
            return false;
        };
        if (line.rfind("v ", 0) == 0) {
            Vec3 p;
            if (!ParseFloats(line.substr(2), &p.x, 3)) return fail("a vertex needs three finite numbers");
            positions.push_back(p);
        } else if (line.rfind("vn ", 0) == 0) {
            Vec3 n;
            if (!ParseFloats(line.substr(3), &n.x, 3)) return fail("a normal needs three finite numbers");
            // A zero vector cannot be normalised, and zero marks a missing normal further down, so
            // it becomes straight up.
            normals.push_back(glm::length(n) > 0.0f ? glm::normalize(n) : Vec3(0, 1, 0));
        } else if (line.rfind("f ", 0) == 0) {
            std::string_view rest = line.substr(2);
            face.clear();
            while (true) {
                while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
                if (rest.empty()) break;
                // npos is the largest size_t, so the smaller of the two is the nearest blank, or
                // npos at the end of the line.
                const std::size_t end = std::min(rest.find(' '), rest.find('\t'));
                std::string_view token = rest.substr(0, end);
                rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
                long vi = 0, ni = 0;
                const auto r = std::from_chars(token.data(), token.data() + token.size(), vi);
                if (r.ec != std::errc()) return fail("a face corner must start with a vertex index");
                const std::size_t lastSlash = token.rfind('/');
                // A normal needs two slashes: 3//2 and 3/1/2 have one, while 3/1 has only a
                // texture coordinate.
                const bool hasNormal = lastSlash != std::string_view::npos && token.find('/') != lastSlash;
                if (hasNormal) {
                    std::string_view nTok = token.substr(lastSlash + 1);
                    if (std::from_chars(nTok.data(), nTok.data() + nTok.size(), ni).ec != std::errc())
                        return fail("bad normal index");
                }
                std::size_t p = 0, n = 0;
                // Resolved against the positions read so far, so a negative index counts back from
                // this line and a face cannot refer to a later vertex.
                if (!ResolveIndex(vi, positions.size(), p)) return fail("vertex index out of range");
                Vec3 normal(0.0f);
                if (hasNormal) {
                    if (!ResolveIndex(ni, normals.size(), n)) return fail("normal index out of range");
                    normal = normals[n];
                } else {
                    missingNormals = true;
                }
                face.push_back(static_cast<std::uint32_t>(m.vertices.size()));
                m.vertices.push_back({positions[p], normal});
                posOf.push_back(p);
            }
            if (face.size() < 3) return fail("a face needs at least three corners");
            // A fan from the first corner: five corners give 0 1 2, 0 2 3 and 0 3 4, which covers
            // a convex face exactly.
            for (std::size_t i = 1; i + 1 < face.size(); ++i) m.indices.insert(m.indices.end(), {face[0], face[i], face[i + 1]});
        }
        // Anything else (comments, texture coordinates, groups, materials) is not ours to draw.
    }
    if (m.indices.empty()) {
        error = "no faces";
        return false;
    }
    if (missingNormals) {
        // Smooth normals by shared position: sum the face normals at each spot.
        std::vector<Vec3> sum(positions.size(), Vec3(0.0f));
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                       c = m.vertices[m.indices[t + 2]].position;
            // Left unnormalised: its length is twice the triangle's area, so larger faces weigh
            // more in the sum.
            const Vec3 face = glm::cross(b - a, c - a);
            for (int k = 0; k < 3; ++k) sum[posOf[m.indices[t + static_cast<std::size_t>(k)]]] += face;
        }
        for (std::size_t v = 0; v < m.vertices.size(); ++v) {
            // Normals given in the file were stored at unit length, so zero here means the corner
            // had none.
            if (m.vertices[v].normal != Vec3(0.0f)) continue;
            const Vec3 s = sum[posOf[v]];
            m.vertices[v].normal = glm::length(s) > 0.0f ? glm::normalize(s) : Vec3(0, 1, 0);
        }
    } else {
        OrientTriangles(m);
    }
    out = std::move(m);
    return true;
}

}  // namespace engine::gl
