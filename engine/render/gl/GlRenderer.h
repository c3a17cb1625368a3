#pragma once
// Draws the scene's render state (Render.h) with OpenGL 3.3 core through the
// main Camera: mesh renderers in instanced batches per mesh and shader,
// lines, trails and particles as camera-facing geometry in one buffer.
// Opaque first, then transparent by sortingOrder and distance (far first).
//
// Needs a current GL 3.3 context (engine::Window) from Init to destruction:
// destroy it before the window. Main thread. Nothing allocates per frame once
// the buffers have grown to the scene's size.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Application.h"
#include "engine/render/Render.h"
#include "engine/render/gl/DrawList.h"
#include "engine/render/gl/MeshBuilder.h"
#include "engine/render/gl/StripBuilder.h"

namespace engine::gl {

class GlRenderer final : public IRenderer, private MeshIds {
public:
    GlRenderer() = default;
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and uploads the built-in meshes. False with the
    // compiler's message when that fails.
    bool Init(std::string& error);
    bool Initialized() const { return initialized; }

    void Render(Scene& scene) override;

    struct FrameStats {
        int drawCalls = 0;      // glDraw* calls of the last frame
        int meshInstances = 0;  // mesh renderers drawn
        int culledMeshes = 0;   // mesh renderers outside the view, not drawn
        int triangles = 0;      // every triangle submitted: meshes and strips
        int stripVertices = 0;  // line, trail and particle vertices
        int particles = 0;
        int uploadedBytes = 0;  // instance and strip data sent to GL: 0 for a still scene
    };
    const FrameStats& Stats() const { return stats; }
    int DrawCalls() const { return stats.drawCalls; }

    // Light direction (towards the light, world space) for the rim-lit shader.
    Vec3 lightDirection{-0.35f, 0.75f, -0.55f};

private:
    struct GpuMesh {
        std::uint32_t vao = 0;
        std::uint32_t vbo = 0;
        std::uint32_t ibo = 0;
        int indexCount = 0;
        float radius = 0.0f;  // bounding sphere about the origin
        std::size_t instanceBase = ~std::size_t{0};  // where its instance attributes point, bytes
    };
    // A program with the view-projection it was last given.
    struct ProgramSlot {
        std::uint32_t program = 0;
        int uViewProj = -1;
        Mat4 viewProj{1.0f};
        bool viewProjKnown = false;
    };
    // A coarser sphere, drawn while a sphere's radius on screen is at most maxPixels.
    struct SphereLevel {
        int mesh;
        float maxPixels;
    };
    using Instance = DrawList::Instance;
    using MeshItem = DrawList::MeshItem;
    using TransparentItem = DrawList::TransparentItem;
    struct Batch {
        bool strip;
        bool transparent;
        int mesh;
        int mode;
        int first;  // first instance, or first strip vertex
        int count;
    };

    int MeshFor(const MeshRenderer& r) override;
    float Radius(int mesh) override;
    int Detail(int mesh, float pixelRadius) override;
    int UploadMesh(const MeshData& data);
    int arrowMesh = 2;  // uploaded after the spheres' levels
    void BuildBatches(const ViewBasis& view);
    void AppendStrip(const TransparentItem& item, const ViewBasis& view);
    void DrawBatches(const Mat4& viewProj, const ViewBasis& view);
    void UseProgram(ProgramSlot& slot, const Mat4& viewProj);
    void SetMeshView(const ViewBasis& view);
    void ReleaseGl();
    void DrawBackdrop(const Renderer& r);

    bool initialized = false;
    std::uint32_t meshProgram = 0;
    std::uint32_t stripProgram = 0;
    int uMeshMode = -1, uMeshCamPos = -1, uMeshCamForward = -1, uMeshOrtho = -1, uMeshLight = -1;
    ProgramSlot meshSlot, stripSlot, gradientSlot;
    // The mesh program's other uniforms as last set.
    int meshMode = -1;
    Vec3 meshCamPos{0.0f}, meshCamForward{0.0f}, meshLight{0.0f};
    bool meshOrtho = false, meshViewKnown = false;
    // Vertical gradients (the backdrop covers the whole play area): a program
    // of their own, so the rasteriser interpolates three values a pixel
    // instead of the lit program's seventeen.
    std::uint32_t gradientProgram = 0;
    std::uint32_t backdropProgram = 0, backdropVao = 0;
    int uBackdropTop = -1, uBackdropBottom = -1, uBackdropSpan = -1;
    Vec4 backdropTop{0.0f}, backdropBottom{0.0f};
    Vec2 backdropSpan{0.0f};
    bool backdropKnown = false;
    std::uint32_t instanceVbo = 0;
    std::size_t instanceCapacity = 0;  // bytes
    std::uint32_t stripVao = 0, stripVbo = 0;
    std::size_t stripCapacity = 0;  // bytes

    std::vector<GpuMesh> meshes;  // Sphere, Cube, Quad, the coarser spheres, then skins
    std::vector<SphereLevel> sphereLevels;  // coarsest first
    std::unordered_map<std::string, int> skinMeshes;

    // Per frame; cleared, never shrunk.
    DrawList drawList;
    std::vector<Instance> instances;
    std::vector<StripVertex> stripVertices;
    std::vector<Vec3> trailScratch;
    std::vector<Batch> batches;
    // What the instance and strip buffers hold now.
    std::vector<Instance> uploadedInstances;
    std::vector<StripVertex> uploadedStrips;
    FrameStats stats;
};

}  // namespace engine::gl
