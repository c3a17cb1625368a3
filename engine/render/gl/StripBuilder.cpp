#include "engine/render/gl/StripBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Pointer.h"
#include "engine/scene/Node.h"

namespace engine::gl {

ViewBasis ViewBasis::Of(const Camera& camera) {
    ViewBasis b;
    const Node& n = camera.GetNode();
    b.position = n.Position();
    b.forward = n.Forward();
    b.right = n.Right();
    b.up = n.Up();
    b.orthographic = camera.orthographic;
    const Mat4 proj = camera.ProjectionMatrix();
    const Mat4 m = proj * camera.ViewMatrix();
    // Planes of the clip volume, read from the rows of the view-projection.
    const Vec4 rowX(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 rowY(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 rowZ(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 rowW(m[0][3], m[1][3], m[2][3], m[3][3]);
    b.planes = {rowW + rowX, rowW - rowX, rowW + rowY, rowW - rowY, rowW + rowZ, rowW - rowZ};
    bool finite = true;
    for (Vec4& p : b.planes) {
        const float len = glm::length(Vec3(p));
        if (!(len > 0.0f) || !std::isfinite(len)) finite = false;
        else p /= len;
    }
    b.cull = finite;
    b.pixelsPerUnit = finite ? std::abs(proj[1][1]) * 0.5f * static_cast<float>(std::max(Screen::height, 1)) : 0.0f;
    return b;
}

bool ViewBasis::Sees(const Vec3& centre, float radius) const {
    if (!cull) return true;
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

float ViewBasis::PixelRadius(const Vec3& centre, float radius) const {
    if (orthographic) return radius * pixelsPerUnit;
    const float depth = glm::dot(centre - position, forward);
    return depth > 1e-3f ? radius * pixelsPerUnit / depth : 1e9f;  // at or behind the eye: as large as it gets
}

namespace {

void PushQuad(std::vector<StripVertex>& out, const StripVertex& a, const StripVertex& b, const StripVertex& c,
              const StripVertex& d) {
    // a-b-c-d around the quad; two triangles.
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
    out.push_back(a);
    out.push_back(c);
    out.push_back(d);
}

}  // namespace

void AppendRibbon(std::vector<StripVertex>& out, const ViewBasis& view, const Vec3* points, int count,
                  float startWidth, float endWidth, const Color& startColor, const Color& endColor) {
    if (count < 2) return;
    // Side offsets per point from the averaged tangent, so joints meet.
    Vec3 prevSide(0.0f);
    StripVertex prevL{}, prevR{};
    for (int i = 0; i < count; ++i) {
        const Vec3 p = points[i];
        const Vec3 ahead = points[std::min(i + 1, count - 1)];
        const Vec3 behind = points[std::max(i - 1, 0)];
        Vec3 tangent = ahead - behind;
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        const Vec3 toCamera = view.orthographic ? -view.forward : view.position - p;
        Vec3 side = glm::cross(tangent, toCamera);
        const float len = glm::length(side);
        // Pointing straight at the camera, or repeated points: keep the last
        // side (or the camera's right) rather than a NaN.
        if (!(len > 1e-6f)) side = glm::length(prevSide) > 0.0f ? prevSide : view.right;
        else side /= len;
        prevSide = side;
        const float half = Lerp(startWidth, endWidth, t) * 0.5f;
        const Color c = LerpVec(startColor, endColor, t);
        const StripVertex l{p - side * half, c, Vec2(0.0f, t), 0.0f};
        const StripVertex r{p + side * half, c, Vec2(1.0f, t), 0.0f};
        if (i > 0) PushQuad(out, prevL, prevR, r, l);
        prevL = l;
        prevR = r;
    }
}

void AppendLine(std::vector<StripVertex>& out, const ViewBasis& view, const LineRenderer& line, const Color& tint) {
    const auto& pts = line.Positions();
    const int count = static_cast<int>(pts.size());
    if (count < 2) return;
    const std::size_t first = out.size();
    AppendRibbon(out, view, pts.data(), count, line.startWidth, line.endWidth, line.startColor * tint,
                 line.endColor * tint);
    if (line.useWorldSpace) return;
    // Local points: built in local space, then moved. Widths stay in world
    // units only for unscaled nodes, as in most engines.
    const Mat4 m = line.GetNode().LocalToWorld();
    for (std::size_t i = first; i < out.size(); ++i) out[i].position = Vec3(m * Vec4(out[i].position, 1.0f));
}

void AppendTrail(std::vector<StripVertex>& out, std::vector<Vec3>& scratch, const ViewBasis& view,
                 const TrailRenderer& trail, const Color& tint, double now) {
    const auto& pts = trail.Points();
    if (pts.size() < 2 || trail.time <= 0.0f) return;
    // Newest first, so the ribbon runs from start width to end width.
    scratch.clear();
    for (auto it = pts.rbegin(); it != pts.rend(); ++it) scratch.push_back(it->position);
    const std::size_t first = out.size();
    AppendRibbon(out, view, scratch.data(), static_cast<int>(scratch.size()), trail.startWidth, trail.endWidth, tint, tint);
    // Alpha by each point's age rather than by its index: a trail that
    // stopped still fades out evenly.
    const float life = trail.time;
    const int n = static_cast<int>(pts.size());
    for (std::size_t v = first; v < out.size(); ++v) {
        const float t = out[v].uv.y;  // 0 at the newest point, 1 at the oldest
        const int idx = static_cast<int>(std::lround(t * static_cast<float>(n - 1)));
        const double age = now - pts[static_cast<std::size_t>(n - 1 - idx)].time;
        out[v].color.a *= Clamp01(1.0f - static_cast<float>(age) / life);
    }
}

void AppendParticles(std::vector<StripVertex>& out, const ViewBasis& view, const ParticleSystem& system, const Color& tint) {
    for (const auto& p : system.Particles()) {
        const float t = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
        const float half = p.size * Lerp(1.0f, system.sizeOverLifetimeEnd, t) * 0.5f;
        const Color c = system.ParticleColor(p) * tint;
        const Vec3 r = view.right * half, u = view.up * half;
        PushQuad(out, {p.position - r - u, c, Vec2(0, 0), 1.0f}, {p.position + r - u, c, Vec2(1, 0), 1.0f},
                 {p.position + r + u, c, Vec2(1, 1), 1.0f}, {p.position - r + u, c, Vec2(0, 1), 1.0f});
    }
}

}  // namespace engine::gl
