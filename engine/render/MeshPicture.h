#pragma once
// Pictures of meshes and lit balls drawn on the CPU, for tiles and icons:
// the rim-lit look of the mesh shader (base colour under a directional
// light, a highlight, a rim toward the silhouette) seen by an orthographic
// camera looking along +z, as the game's camera sees the world. Supersampled
// twice for smooth edges; the background stays transparent. Deterministic;
// no GL, so it runs headless. Main thread or any thread.

#include "engine/math/Math.h"
#include "engine/render/gl/MeshBuilder.h"
#include "engine/ui/GeneratedTextures.h"

namespace engine {

struct LitLook {
    Color color{1.0f};
    Color rimColor{0.0f};  // alpha scales the rim
    float rimPower = 3.0f;
    float rimStrength = 1.0f;
    float gloss = 0.0f;
    float emission = 0.0f;
    Vec3 light{-0.35f, 0.75f, -0.55f};  // the renderer's light direction
};

// The mesh turned by `turn`, scaled to fill `fill` of the picture's width.
PixelImage RenderMeshPicture(const gl::MeshData& mesh, const LitLook& look, int size, const Quat& turn,
                             float fill = 0.8f);

// A lit ball (a sphere seen from the camera) drawn over `image` at centre
// (cx, cy) with radius r, in pixels, blended over what is there.
void DrawLitBall(PixelImage& image, float cx, float cy, float r, const LitLook& look);

// The colour the rim-lit shader gives a surface with normal n (pointing
// toward the viewer has n.z < 0).
Color ShadeRimLit(const Vec3& n, const LitLook& look);

}  // namespace engine
