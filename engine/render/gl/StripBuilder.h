#pragma once
// Camera-facing geometry for lines, trails and particles, built on the CPU
// into one vertex list that the renderer draws in a single call. Appends to
// the caller's vector, whose capacity survives between frames.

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
    static ViewBasis Of(const Camera& camera);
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
