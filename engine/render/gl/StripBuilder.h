#pragma once
// Camera-facing geometry for lines, trails and particles, built on the CPU
// into one vertex list that the renderer draws in a single call. Appends to
// the caller's vector, whose capacity survives between frames.

#include <array>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Render.h"

namespace engine::gl {

struct StripVertex {
    Vec3 position;
    Color color;
    Vec2 uv;      // 0–1 across a particle quad; unused by lines
    float round;  // 1: fade to a soft disc (particles), 0: solid
};

// Where the camera is and how it faces, for turning strips towards it.
struct ViewBasis {
    Vec3 position{0.0f};
    Vec3 forward{0, 0, 1};
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
    bool orthographic = true;
    // What the camera sees, for culling and detail; off in a default basis.
    bool cull = false;
    std::array<Vec4, 6> planes{};  // dot(plane, (p, 1)) >= 0 inside
    // Screen pixels per world unit (at unit depth when perspective); 0: no detail levels.
    float pixelsPerUnit = 0.0f;
    static ViewBasis Of(const Camera& camera);

    // False when a sphere of this centre and radius is wholly outside the view.
    bool Sees(const Vec3& centre, float radius) const;
    // The radius in pixels a sphere of this world radius covers on screen.
    float PixelRadius(const Vec3& centre, float radius) const;
};

// A ribbon through points, width and colour interpolated from the first point
// to the last. Two triangles per segment; nothing for fewer than two points.
void AppendRibbon(std::vector<StripVertex>& out, const ViewBasis& view, const Vec3* points, int count,
                  float startWidth, float endWidth, const Color& startColor, const Color& endColor);

// The line in world space, tinted by the renderer's colour.
void AppendLine(std::vector<StripVertex>& out, const ViewBasis& view, const LineRenderer& line, const Color& tint);

// The trail's recorded path: newest end startWidth wide and opaque, fading
// to endWidth and transparent at the oldest end, which is `time` old.
void AppendTrail(std::vector<StripVertex>& out, std::vector<Vec3>& scratch, const ViewBasis& view,
                 const TrailRenderer& trail, const Color& tint, double now);

// One camera-facing quad per live particle.
void AppendParticles(std::vector<StripVertex>& out, const ViewBasis& view, const ParticleSystem& system, const Color& tint);

}  // namespace engine::gl
