/*
 * Draws triangle meshes and spheres into RGBA images with a small software rasteriser.
 * RenderMeshPicture rotates and fits the mesh, fills a colour and a depth buffer at SUPERSAMPLE
 * times the requested size, and passes the colours to Downsample, which makes the final bytes.
 * DrawLitBall skips those buffers and blends straight into an existing image, so a ball has no
 * depth against the mesh: it lies over whatever was drawn before it. Both take their colours from
 * ShadeRimLit, and nothing is kept between calls.
 */
#include "engine/render/MeshPicture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Samples along each axis of a pixel: 2 gives four samples, so mesh edges get alpha in steps of
// 0.25. DrawLitBall has its own fixed 2x2 loop and does not follow this value.
constexpr int SUPERSAMPLE = 2;

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Averages SUPERSAMPLE x SUPERSAMPLE blocks of premultiplied colour into straight RGBA.
PixelImage Downsample(const std::vector<Color>& big, int size) {
    PixelImage out;
    out.width = out.height = size;
    out.rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
    const int bigSize = size * SUPERSAMPLE;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Color sum(0.0f);
            for (int dy = 0; dy < SUPERSAMPLE; ++dy)
                for (int dx = 0; dx < SUPERSAMPLE; ++dx)
                    sum += big[static_cast<std::size_t>((y * SUPERSAMPLE + dy) * bigSize + x * SUPERSAMPLE + dx)];
            sum /= static_cast<float>(SUPERSAMPLE * SUPERSAMPLE);
            const std::size_t at = (static_cast<std::size_t>(y) * size + x) * 4;
            const float a = sum.a;
            // Empty samples are all zero, so the mean colour is already scaled by coverage;
            // dividing by alpha undoes that. With two red samples of four, the mean is r 0.5, a
            // 0.5, stored as 255 and 128. The test avoids 0/0 in empty pixels.
            out.rgba[at + 0] = Byte(a > 0.0f ? sum.r / a : 0.0f);
            out.rgba[at + 1] = Byte(a > 0.0f ? sum.g / a : 0.0f);
            out.rgba[at + 2] = Byte(a > 0.0f ? sum.b / a : 0.0f);
            out.rgba[at + 3] = Byte(a);
        }
    }
    return out;
}
}  // namespace

// The normal must not have zero length, since it is normalised here; RenderMeshPicture replaces
// such normals first. The result is opaque, so callers handle coverage themselves.
Color ShadeRimLit(const Vec3& normal, const LitLook& look) {
    const Vec3 n = glm::normalize(normal);
    const Vec3 v(0.0f, 0.0f, -1.0f);  // toward the camera
    const Vec3 l = glm::normalize(look.light);
    const float facing = std::clamp(glm::dot(n, v), 0.0f, 1.0f);
    const float diffuse = std::max(glm::dot(n, l), 0.0f);
    // Unlit surfaces keep 62% of their colour, and emission moves the factor toward 1: diffuse 0.5
    // gives 0.81 without emission and 0.905 with emission 0.5.
    const float lit = (0.62f + 0.38f * diffuse) * (1.0f - look.emission) + look.emission;
    Vec3 base = Vec3(look.color) * lit;
    const Vec3 h = glm::normalize(l + v);
    base += Vec3(std::pow(std::max(glm::dot(n, h), 0.0f), 40.0f) * look.gloss);
    // Zero where the surface faces the viewer, full strength at the silhouette: facing 0.5 with
    // power 3 gives 0.125 before scaling.
    const float rim = std::pow(1.0f - facing, look.rimPower) * look.rimStrength;
    const float k = std::clamp(rim * look.rimColor.a, 0.0f, 1.0f);
    const Vec3 c = base + (Vec3(look.rimColor) - base) * k;
    return Color(std::clamp(c.x, 0.0f, 1.0f), std::clamp(c.y, 0.0f, 1.0f), std::clamp(c.z, 0.0f, 1.0f), 1.0f);
}

PixelImage RenderMeshPicture(const gl::MeshData& mesh, const LitLook& look, int size, const Quat& turn, float fill) {
    size = std::max(size, 1);
    const int n = size * SUPERSAMPLE;
    std::vector<Color> color(static_cast<std::size_t>(n) * n, Color(0.0f));
    std::vector<float> depth(static_cast<std::size_t>(n) * n, std::numeric_limits<float>::infinity());
    std::vector<Vec3> pos(mesh.vertices.size()), nor(mesh.vertices.size());
    // Starts just above zero so that an empty or single-point mesh does not divide by zero below.
    float extent = 1e-6f;
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        pos[i] = turn * mesh.vertices[i].position;
        nor[i] = turn * mesh.vertices[i].normal;
        extent = std::max({extent, std::abs(pos[i].x), std::abs(pos[i].y)});
    }
    // Fits the largest x or y distance from the mesh's origin, which lands at the picture's
    // centre; the mesh is not recentred. With n 128, fill 0.8 and extent 2 the scale is 25.6, so x
    // = 2 lands at 115.2.
    const float scale = static_cast<float>(n) * 0.5f * fill / extent;
    // Rows run downward, so y is flipped. z stays unscaled because it serves for depth comparison
    // alone.
    const auto toScreen = [&](const Vec3& p) {
        return Vec3(static_cast<float>(n) * 0.5f + p.x * scale, static_cast<float>(n) * 0.5f - p.y * scale, p.z);
    };
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t ia = mesh.indices[t], ib = mesh.indices[t + 1], ic = mesh.indices[t + 2];
        if (ia >= pos.size() || ib >= pos.size() || ic >= pos.size()) continue;
        const Vec3 a = toScreen(pos[ia]), b = toScreen(pos[ib]), c = toScreen(pos[ic]);
        // Twice the signed area. Dividing the weights by it makes them positive inside the
        // triangle for either winding, so back faces are drawn too.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::abs(area) < 1e-9f) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                const float z = w0 * a.z + w1 * b.z + w2 * c.z;
                const std::size_t at = static_cast<std::size_t>(y) * n + x;
                // Smaller z is nearer the camera; at equal depth the triangle drawn first stays.
                if (z >= depth[at]) continue;
                depth[at] = z;
                Vec3 normal = nor[ia] * w0 + nor[ib] * w1 + nor[ic] * w2;
                // Opposite vertex normals can cancel out when interpolated, and a zero vector
                // cannot be normalised.
                if (glm::dot(normal, normal) < 1e-12f) normal = Vec3(0.0f, 0.0f, -1.0f);
                // Faces turned away (open meshes, inside walls) are lit as if they faced us.
                if (normal.z > 0.0f) normal.z = -normal.z;
                color[at] = ShadeRimLit(normal, look);
            }
        }
    }
    return Downsample(color, size);
}

void DrawLitBall(PixelImage& image, float cx, float cy, float r, const LitLook& look) {
    // Written as a negated comparison so that a NaN radius is refused as well.
    if (!image.Valid() || !(r > 0.0f)) return;
    const int x0 = std::max(0, static_cast<int>(cx - r - 1)), x1 = std::min(image.width - 1, static_cast<int>(cx + r + 1));
    const int y0 = std::max(0, static_cast<int>(cy - r - 1)), y1 = std::min(image.height - 1, static_cast<int>(cy + r + 1));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Coverage from 2x2 samples; the normal from the centre sample.
            float cover = 0.0f;
            for (int s = 0; s < 4; ++s) {
                const float sx = static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(s % 2) - cx;
                const float sy = static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(s / 2) - cy;
                if (sx * sx + sy * sy <= r * r) cover += 0.25f;
            }
            if (cover <= 0.0f) continue;
            // Image y grows downward while the normal's y points up, hence the minus sign.
            const float dx = (static_cast<float>(x) + 0.5f - cx) / r, dy = -(static_cast<float>(y) + 0.5f - cy) / r;
            // An edge pixel can be partly covered while its centre lies outside the ball; the
            // limit keeps the square root below from going negative.
            const float d2 = std::min(dx * dx + dy * dy, 1.0f);
            const Color c = ShadeRimLit(Vec3(dx, dy, -std::sqrt(1.0f - d2)), look);
            const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
            for (int k = 0; k < 3; ++k) {
                const float under = static_cast<float>(image.rgba[at + k]) / 255.0f;
                image.rgba[at + k] = Byte(under + (c[k] - under) * cover);
            }
            const float a = static_cast<float>(image.rgba[at + 3]) / 255.0f;
            image.rgba[at + 3] = Byte(a + (1.0f - a) * cover);
        }
    }
}

}  // namespace engine
