/*
 * Turns a scene's live drawables into the lists a frame is drawn from. Collect empties the lists,
 * then walks the drawables once: meshes go through AddMesh, which culls them, picks a detail level
 * and packs their shader inputs, while lines, trails and particle systems are kept as pointers.
 * Opaque meshes get a list of their own; everything blended also gets an entry in one shared
 * transparent list, holding sorting order, depth, kind and an index into the list for that kind.
 * Entries stay in the order the scene gave them, as nothing is sorted here.
 */
#include "engine/render/gl/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "engine/scene/Scene.h"

namespace engine::gl {

namespace {

constexpr float DEFAULT_RIM_POWER = 3.0f;

void CopyColor(float* dst, const Color& c) { std::memcpy(dst, &c[0], sizeof(float) * 4); }

// A float from the block, else the drawn material; false where neither sets it.
bool TryFloat(const Renderer& r, PropertyId property, float& out) {
    if (r.PropertyBlock().TryGetFloat(property, out)) return true;
    const Material* m = r.DrawnMaterial();
    return m && m->TryGetFloat(property, out);
}

// EffectiveColor can't answer this: a colour nobody set reads as white there, the same as one set
// to white.
bool HasColor(const Renderer& r, PropertyId property) {
    Color c;
    if (r.PropertyBlock().TryGetColor(property, c)) return true;
    const Material* m = r.DrawnMaterial();
    return m && m->TryGetColor(property, c);
}

// Unset means fully opaque, so the result of TryFloat is tested instead of reading the float
// directly, which would give 0 and hide the renderer.
float TransparencyOf(const Renderer& r) {
    float t = 1.0f;
    return TryFloat(r, Properties::Transparency, t) ? Clamp01(t) : 1.0f;
}

// Distance along the view direction, not straight-line distance: nodes on a plane facing the
// camera get equal depth, and one behind it gets a negative value.
float DepthOf(const Component& c, const Vec3& camPos, const Vec3& camForward) {
    return glm::dot(c.GetNode().Position() - camPos, camForward);
}

}  // namespace

// Both sources of transparency multiply: a colour alpha of 0.5 with "_Transparency" 0.5 gives
// 0.25.
Color TintOf(const Renderer& r) {
    Color tint = r.EffectiveColor(Properties::Color);
    tint.a *= TransparencyOf(r);
    return tint;
}

DrawList::DrawList() {
    opaqueMeshes.reserve(256);
    transparentMeshes.reserve(64);
    transparent.reserve(128);
}

// Clearing vectors keeps their capacity, so later frames refill them without allocating again.
void DrawList::Clear() {
    opaqueMeshes.clear();
    transparentMeshes.clear();
    transparent.clear();
    lines.clear();
    trails.clear();
    particleSystems.clear();
    culledMeshes = 0;
}

void DrawList::Collect(Scene& scene, const ViewBasis& view, MeshIds& meshIds) {
    Clear();
    const Vec3& camPos = view.position;
    const Vec3& camForward = view.forward;
    // Only live renderers are registered: no tree walk, no type tests.
    for (const Scene::Drawable& d : scene.Drawables()) {
        switch (static_cast<DrawKind>(d.kind)) {
        case DrawKind::Mesh:
            AddMesh(static_cast<MeshRenderer&>(*d.component), view, meshIds);
            break;
        case DrawKind::Line: {
            const auto& lr = static_cast<const LineRenderer&>(*d.component);
            if (lr.PositionCount() < 2) break;
            // The index is the list's size before the push below, so the two pushes must stay in
            // this order. The same holds for trails and particles.
            transparent.push_back({lr.sortingOrder, DepthOf(lr, camPos, camForward), Kind::Line, static_cast<int>(lines.size())});
            lines.push_back(&lr);
            break;
        }
        case DrawKind::Trail: {
            const auto& tr = static_cast<const TrailRenderer&>(*d.component);
            if (tr.Points().size() < 2) break;
            transparent.push_back({tr.sortingOrder, DepthOf(tr, camPos, camForward), Kind::Trail, static_cast<int>(trails.size())});
            trails.push_back(&tr);
            break;
        }
        case DrawKind::Particles: {
            const auto& ps = static_cast<const ParticleSystem&>(*d.component);
            if (ps.Particles().empty()) break;
            transparent.push_back(
                {ps.sortingOrder, DepthOf(ps, camPos, camForward), Kind::Particles, static_cast<int>(particleSystems.size())});
            particleSystems.push_back(&ps);
            break;
        }
        }
    }
}

void DrawList::AddMesh(MeshRenderer& r, const ViewBasis& view, MeshIds& meshIds) {
    const Mat4 model = r.GetNode().LocalToWorld();
    const Vec3 centre(model[3]);
    int mesh = meshIds.MeshFor(r);
    const float meshRadius = meshIds.Radius(mesh);
    // A negative radius means the bounds are unknown: such a mesh is never culled and keeps its
    // full id.
    if (meshRadius >= 0.0f) {
        // The longest model column is the largest axis scale, so the sphere still encloses an
        // unevenly scaled mesh: scales 1, 2, 3 with radius 0.5 give 1.5.
        const float scale = std::sqrt(std::max({glm::dot(Vec3(model[0]), Vec3(model[0])), glm::dot(Vec3(model[1]), Vec3(model[1])),
                                                glm::dot(Vec3(model[2]), Vec3(model[2]))}));
        const float radius = meshRadius * scale;
        if (!view.Sees(centre, radius)) {
            ++culledMeshes;
            return;
        }
        if (view.pixelsPerUnit > 0.0f) mesh = meshIds.Detail(mesh, view.PixelRadius(centre, radius));
    }
    MeshItem item{};
    const Material* mat = r.DrawnMaterial();
    const ShaderKind shader = mat ? mat->Shader() : ShaderKind::RimLit;
    const float transparency = TransparencyOf(r);
    Color a, b(0.0f);
    float rimPower = DEFAULT_RIM_POWER;
    float rimStrength = 1.0f;
    float gloss = 0.0f;
    float emission = 0.0f;
    switch (shader) {
    case ShaderKind::Gradient:
        item.mode = MODE_GRADIENT;
        a = r.EffectiveColor(Properties::TopColor);
        b = r.EffectiveColor(Properties::BottomColor);
        a.a *= transparency;
        b.a *= transparency;
        break;
    case ShaderKind::RimLit:
        item.mode = MODE_RIM_LIT;
        a = r.EffectiveColor(Properties::Color);
        a.a *= transparency;
        // No rim colour set: no rim, rather than a white halo on everything.
        if (HasColor(r, Properties::RimColor)) b = r.EffectiveColor(Properties::RimColor);
        TryFloat(r, Properties::RimPower, rimPower);
        TryFloat(r, Properties::RimStrength, rimStrength);
        TryFloat(r, Properties::Gloss, gloss);
        TryFloat(r, Properties::Emission, emission);
        break;
    default:  // unlit, and particle or UI materials put on a mesh
        item.mode = MODE_UNLIT;
        a = r.EffectiveColor(Properties::Color);
        a.a *= transparency;
        break;
    }
    // Written as a negation so that NaN, which fails every comparison, also falls back to the
    // default.
    if (!(rimPower > 0.0f)) rimPower = DEFAULT_RIM_POWER;
    // Finiteness is tested first because max and clamp don't reliably remove NaN.
    rimStrength = std::isfinite(rimStrength) ? std::max(rimStrength, 0.0f) : 1.0f;
    gloss = std::isfinite(gloss) ? std::clamp(gloss, 0.0f, 1.0f) : 0.0f;
    emission = std::isfinite(emission) ? std::clamp(emission, 0.0f, 1.0f) : 0.0f;
    item.mesh = mesh;
    item.sortingOrder = r.sortingOrder;
    std::memcpy(item.instance.model, glm::value_ptr(model), sizeof item.instance.model);
    CopyColor(item.instance.colorA, a);
    CopyColor(item.instance.colorB, b);
    item.instance.params[0] = rimPower;
    item.instance.params[1] = rimStrength;
    item.instance.params[2] = gloss;
    item.instance.params[3] = emission;
    item.depth = glm::dot(centre - view.position, view.forward);
    // A gradient blends if either end does: alphas 1 and 0.4 give 0.4, hence transparent. For
    // rim-lit meshes the rim colour's alpha plays no part.
    const bool isTransparent = std::min(a.a, item.mode == MODE_GRADIENT ? b.a : 1.0f) < 0.999f;
    if (isTransparent) {
        transparent.push_back({item.sortingOrder, item.depth, Kind::Mesh, static_cast<int>(transparentMeshes.size())});
        transparentMeshes.push_back(item);
    } else {
        opaqueMeshes.push_back(item);
    }
}

}  // namespace engine::gl
