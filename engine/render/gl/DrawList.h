#pragma once
// The collect phase of a frame: what the scene's live renderers draw this
// frame, as plain lists the GL backend batches and uploads. Makes no GL call,
// so it can be measured and tested without a context. Main thread; the lists
// are cleared every frame and never shrunk, so collecting allocates nothing
// once they have grown to the scene's size.

#include <cstdint>
#include <vector>

#include "engine/render/Render.h"
#include "engine/render/gl/StripBuilder.h"

namespace engine {
class Scene;
}

namespace engine::gl {

constexpr int MODE_RIM_LIT = 0;
constexpr int MODE_UNLIT = 1;
constexpr int MODE_GRADIENT = 2;

// Which mesh a mesh renderer draws: an index into the backend's meshes.
class MeshIds {
public:
    virtual ~MeshIds() = default;
    virtual int MeshFor(const MeshRenderer& r) = 0;
    // Radius of the mesh's bounding sphere about its origin; below zero: never culled.
    virtual float Radius(int /*mesh*/) { return -1.0f; }
    // The mesh to draw for one this many pixels in radius on screen.
    virtual int Detail(int mesh, float /*pixelRadius*/) { return mesh; }
};

class DrawList {
public:
    // One mesh renderer's instance: model matrix, two colours, parameters.
    struct Instance {
        float model[16];
        float colorA[4];  // _Color, or _TopColor for gradients
        float colorB[4];  // _RimColor, or _BottomColor
        float params[4];  // rim power, rim strength, gloss, emission
    };
    struct MeshItem {
        Instance instance;
        int mesh;
        int mode;
        int sortingOrder;
        float depth;
    };
    using Kind = DrawKind;
    struct TransparentItem {
        int sortingOrder;
        float depth;
        Kind kind;
        int index;  // into transparentMeshes, lines, trails or particleSystems
    };

    DrawList();
    void Clear();
    // Everything live in the scene, seen from view: meshes wholly outside it
    // are left out (when the view culls), small ones take coarser meshes.
    void Collect(Scene& scene, const ViewBasis& view, MeshIds& meshIds);

    std::vector<MeshItem> opaqueMeshes;
    std::vector<MeshItem> transparentMeshes;
    std::vector<TransparentItem> transparent;
    std::vector<const LineRenderer*> lines;
    std::vector<const TrailRenderer*> trails;
    std::vector<const ParticleSystem*> particleSystems;
    int culledMeshes = 0;  // left out as outside the view

private:
    void AddMesh(MeshRenderer& r, const ViewBasis& view, MeshIds& meshIds);
};

// "_Color" as drawn (block first, then the drawn material), its alpha times
// "_Transparency" where something sets that: the tint of lines and trails.
Color TintOf(const Renderer& r);

}  // namespace engine::gl
