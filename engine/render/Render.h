#pragma once
// What the game sets on the screen, as plain state: materials, renderers,
// particle systems and the main camera. The GL backend draws this state; the
// null renderer only keeps it, so headless runs and tests see the same values.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

enum class ShaderKind : std::uint8_t { RimLit, Unlit, Gradient, Particles, Ui, Text };

// A material property's name as a small number, the same for the whole run:
// code that reads properties every frame resolves its names once.
using PropertyId = std::int32_t;
PropertyId PropertyToId(const std::string& name);
// The names the shaders read, with ids fixed before anything else is named.
struct Properties {
    static constexpr PropertyId Color = 0;         // "_Color"
    static constexpr PropertyId RimColor = 1;      // "_RimColor"
    static constexpr PropertyId TopColor = 2;      // "_TopColor"
    static constexpr PropertyId BottomColor = 3;   // "_BottomColor"
    static constexpr PropertyId Transparency = 4;  // "_Transparency"
    static constexpr PropertyId RimPower = 5;      // "_RimPower"
    static constexpr PropertyId RimStrength = 6;   // "_RimStrength"
    static constexpr PropertyId Gloss = 7;         // "_Gloss"
    static constexpr PropertyId Emission = 8;      // "_Emission"
};

// What a live renderer draws; the GL backend switches on it instead of
// asking each component its type.
enum class DrawKind : std::uint8_t { Mesh, Line, Trail, Particles };

// Named colour and float properties. Shared by default between renderers.
// The rim-lit shader reads "_Color", "_RimColor" and the floats "_RimPower",
// "_RimStrength" (default 1), "_Gloss" (a highlight, 0-1, default 0) and
// "_Emission" (share of the colour shown unlit, 0-1, default 0).
class Material {
public:
    explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::RimLit);

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    void AppendToName(std::string_view suffix) { name.append(suffix); }
    ShaderKind Shader() const { return shader; }
    void SetShader(ShaderKind value) { shader = value; }

    bool HasProperty(const std::string& property) const { return HasProperty(PropertyToId(property)); }
    bool HasProperty(PropertyId property) const;
    // Unset colours read as white, unset floats as 0.
    Color GetColor(const std::string& property) const { return GetColor(PropertyToId(property)); }
    Color GetColor(PropertyId property) const;
    bool TryGetColor(PropertyId property, Color& out) const;
    void SetColor(const std::string& property, const Color& value) { SetColor(PropertyToId(property), value); }
    void SetColor(PropertyId property, const Color& value);
    float GetFloat(const std::string& property) const { return GetFloat(PropertyToId(property)); }
    float GetFloat(PropertyId property) const;
    bool TryGetFloat(PropertyId property, float& out) const;
    void SetFloat(const std::string& property, float value) { SetFloat(PropertyToId(property), value); }
    void SetFloat(PropertyId property, float value);
    // "_Color", the main colour.
    Color MainColor() const { return GetColor(Properties::Color); }
    void SetMainColor(const Color& c) { SetColor(Properties::Color, c); }
    // Copies every property of other (name and shader too).
    void CopyPropertiesFrom(const Material& other);

    static std::shared_ptr<Material> Create(std::string name, ShaderKind shader = ShaderKind::RimLit);

private:
    struct ColorProp { PropertyId id; Color value; };
    struct FloatProp { PropertyId id; float value; };
    std::string name;
    ShaderKind shader;
    std::vector<ColorProp> colors;
    std::vector<FloatProp> floats;
};

// Per-renderer overrides that do not copy the material.
class MaterialPropertyBlock {
public:
    void SetColor(const std::string& property, const Color& value) { SetColor(PropertyToId(property), value); }
    void SetColor(PropertyId property, const Color& value);
    bool TryGetColor(const std::string& property, Color& out) const { return TryGetColor(PropertyToId(property), out); }
    bool TryGetColor(PropertyId property, Color& out) const;
    void SetFloat(const std::string& property, float value) { SetFloat(PropertyToId(property), value); }
    void SetFloat(PropertyId property, float value);
    bool TryGetFloat(const std::string& property, float& out) const { return TryGetFloat(PropertyToId(property), out); }
    bool TryGetFloat(PropertyId property, float& out) const;
    void Clear();
    bool Empty() const { return colors.empty() && floats.empty(); }

private:
    struct ColorProp { PropertyId id; Color value; };
    struct FloatProp { PropertyId id; float value; };
    std::vector<ColorProp> colors;
    std::vector<FloatProp> floats;
};

// A renderer is registered with its scene while it is active and enabled, so
// drawing visits only live renderers, never the whole tree.
class Renderer : public Component {
public:
    DrawKind Kind() const { return kind; }
    void OnEnable() override;
    void OnDisable() override;

    // The shared material; setting it drops the private copy.
    Material* SharedMaterial() const { return shared.get(); }
    const std::shared_ptr<Material>& SharedMaterialPtr() const { return shared; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // The private copy, made from the shared material on first use.
    Material& GetMaterial();
    bool HasPrivateMaterial() const { return privateActive; }
    // What is drawn: the private copy if there is one, else the shared one.
    Material* DrawnMaterial() const { return privateActive ? privateCopy.get() : shared.get(); }

    void SetPropertyBlock(const MaterialPropertyBlock& block) { properties = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = properties; }
    const MaterialPropertyBlock& PropertyBlock() const { return properties; }

    // The colour a property has on screen: block, then drawn material.
    Color EffectiveColor(const std::string& property) const { return EffectiveColor(PropertyToId(property)); }
    Color EffectiveColor(PropertyId property) const;

    int sortingOrder = 0;

protected:
    explicit Renderer(DrawKind k) : kind(k) {}

private:
    DrawKind kind;
    std::int32_t drawSlot = -1;  // in the scene's drawables while live
    std::shared_ptr<Material> shared;
    // Kept after the shared material is put back, so the next private copy
    // (a pulse every landing) reuses its storage instead of allocating.
    std::unique_ptr<Material> privateCopy;
    bool privateActive = false;
    MaterialPropertyBlock properties;
};

// Arrow: a flat arrow pointing up +y from its base at the origin to its tip at
// y = 1, one unit wide at its head, facing -z like the quad.
enum class MeshKind : std::uint8_t { Sphere, Cube, Quad, Skin, Arrow };

class MeshRenderer final : public Renderer {
public:
    MeshRenderer() : Renderer(DrawKind::Mesh) {}
    MeshKind mesh = MeshKind::Sphere;
    std::string skinName;  // for MeshKind::Skin: a mesh loaded from resources by name
};

class LineRenderer final : public Renderer {
public:
    LineRenderer() : Renderer(DrawKind::Line) {}
    int PositionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count);
    Vec3 GetPosition(int i) const { return positions[static_cast<std::size_t>(i)]; }
    void SetPosition(int i, const Vec3& p) { positions[static_cast<std::size_t>(i)] = p; }
    void SetPositions(const std::vector<Vec3>& points) { positions = points; }
    const std::vector<Vec3>& Positions() const { return positions; }

    bool useWorldSpace = false;  // false: points are in the node's local space
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor{1.0f};
    Color endColor{1.0f};

private:
    std::vector<Vec3> positions;
};

class TrailRenderer final : public Renderer {
public:
    TrailRenderer() : Renderer(DrawKind::Trail) {}
    bool emitting = true;
    float time = 0.3f;  // seconds a point lives
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    // Forgets the recorded path, so the next frame starts a fresh trail.
    void Clear();
    int ClearCount() const { return clearCount; }

    // The path the node left behind, oldest first, stamped with Time::time.
    struct Point { Vec3 position; double time; };
    const std::vector<Point>& Points() const { return points; }
    // Drops points older than `time` and, while emitting, adds the node's
    // current position. Called from LateUpdate; public for tests and tools.
    void Record(const Vec3& position, double now);
    void LateUpdate() override;
    void OnEnable() override;  // a re-shown node starts a fresh trail

    static constexpr std::size_t MAX_POINTS = 256;
    static constexpr float MIN_VERTEX_DISTANCE = 0.02f;  // world units between recorded points

private:
    std::vector<Point> points;
    int clearCount = 0;
};

// Colour keys (time 0–1) and alpha keys, evaluated piecewise linearly.
class Gradient {
public:
    struct ColorKey { Color color; float time; };  // alpha of ColorKey is ignored
    struct AlphaKey { float alpha; float time; };

    Gradient();
    Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
    static Gradient Constant(const Color& c);
    static Gradient TwoColors(const Color& from, const Color& to);

    Color Evaluate(float t) const;
    const std::vector<ColorKey>& ColorKeys() const { return colorKeys; }
    const std::vector<AlphaKey>& AlphaKeys() const { return alphaKeys; }
    // The first colour key becomes c at time 0 (one is added when there is
    // none), the keys kept in time order; allocates nothing once a key exists.
    void SetStartColor(const Color& c);

private:
    std::vector<ColorKey> colorKeys;
    std::vector<AlphaKey> alphaKeys;
};

class ParticleSystem final : public Component {
public:
    // Play and Stop act on the child systems too unless told otherwise.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    bool IsPlaying() const { return playing; }
    int PlayCount() const { return playCount; }
    int EmittedCount() const { return emitted; }

    Color startColor{1.0f};
    Gradient colorOverLifetime;
    bool colorOverLifetimeEnabled = false;
    float duration = 1.0f;
    bool loop = false;
    float startLifetime = 1.0f;
    float startSpeed = 2.0f;
    float startSize = 0.2f;
    int burstCount = 20;  // particles emitted at Play
    float emissionRate = 0.0f;  // per second while playing
    float gravity = 0.0f;  // world units per second squared, pulling along -y
    float spreadAngle = 180.0f;  // degrees around the node's up axis; 180 emits in every direction
    float sizeOverLifetimeEnd = 1.0f;  // size multiplier at the end of a particle's life
    // Fractions 0–1: each particle's speed and size are cut by up to this
    // much at random, so a burst fills a disc instead of drawing a ring.
    float speedVariation = 0.0f;
    float sizeVariation = 0.0f;
    std::shared_ptr<Material> material;
    int sortingOrder = 0;

    // Live particles, simulated on the CPU in Update (world space), so a
    // headless run sees the same particles the window draws.
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        Color color;
        float size;
        float age;
        float lifetime;
    };
    const std::vector<Particle>& Particles() const { return particles; }
    int ClearCount() const { return clearCount; }
    // Whether new particles are still being emitted (playing and within the duration unless looping).
    bool IsEmitting() const;
    // The colour a particle shows now: start colour times colour over lifetime.
    Color ParticleColor(const Particle& p) const;

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    // Advances the simulation by dt seconds (Update uses Time::deltaTime).
    void Simulate(float dt);

    static constexpr std::size_t MAX_PARTICLES = 1000;

private:
    void ForEach(bool withChildren, void (*fn)(ParticleSystem&));
    void Spawn(int count);
    bool playing = false;
    int playCount = 0;
    int emitted = 0;
    int clearCount = 0;
    float elapsed = 0.0f;
    float emissionDebt = 0.0f;
    std::uint64_t rng = 0;  // 0 until the first emission seeds it
    std::int32_t drawSlot = -1;  // in the scene's drawables while live
    std::vector<Particle> particles;
};

// The main camera: its node's pose, orthographic by default. Viewport points
// are 0–1 and screen points are pixels (Screen::width × height), both with
// (0,0) at the bottom left, as pointer events are.
// The camera looks along its node's +z (Forward()), with the node's +y up and
// +x to the right on screen: a camera at z = -10 with no rotation sees the
// xy plane the way the game lays it out. GL looks down -z in view space, so
// ViewMatrix mirrors z after inverting the node's pose; that mirror flips
// triangle winding, which the GL backend accounts for.
// Main() is the most recently enabled camera still enabled.
// The scene's main camera is Scene::MainCamera(): the last one enabled.
class Camera final : public Component {
public:
    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

    bool orthographic = true;
    float orthographicSize = 5.0f;  // half the visible height in world units
    float fieldOfView = 60.0f;      // vertical, degrees, when perspective
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Optional: a gradient renderer ("_TopColor" / "_BottomColor") whose
    // colours continue into the bars around the play area when the window is
    // not portrait-shaped. Without it the bars show backgroundColor.
    const Renderer* backdrop = nullptr;

    // Width over height of the screen (Screen::width / Screen::height).
    float Aspect() const;
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;  // z: distance in front
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;

private:
    void Unregister();
    Scene* registeredIn = nullptr;
    // The view of the pose it was last made for: every floor label projects
    // through it each frame while the camera moves at most once.
    mutable Vec3 viewPosition{0.0f};
    mutable Quat viewRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Mat4 view{1.0f};
    mutable bool viewMade = false;
};

}  // namespace engine
