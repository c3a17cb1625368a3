/*
 * Holds drawing state as plain data and advances the parts that change over time; the drawing
 * itself happens elsewhere. Colour and float properties live in small id-keyed lists, and a
 * renderer resolves a colour from its property block first, then from the material it draws.
 * Renderers and particle systems add themselves to the scene's drawables when enabled and leave
 * when disabled, while cameras do the same with the scene's camera list. Trails record their
 * node's path in LateUpdate, and particle systems emit, age and move their particles in Update.
 * Gradients supply colour over a particle's life, and the camera converts between world, viewport
 * and screen points through one cached view matrix.
 */
#include "engine/render/Render.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

// ---- Material ---------------------------------------------------------------

Material::Material(std::string name_, ShaderKind shader_) : name(std::move(name_)), shader(shader_) {}

std::shared_ptr<Material> Material::Create(std::string name, ShaderKind shader) {
    return std::make_shared<Material>(std::move(name), shader);
}

namespace {

// A linear scan that stops at the first match. The pointer aims into the vector, so it must not be
// kept across a SetProp that may append.
template <typename Prop>
Prop* FindProp(std::vector<Prop>& props, PropertyId property) {
    for (auto& p : props) {
        if (p.id == property) return &p;
    }
    return nullptr;
}

template <typename Prop>
const Prop* FindProp(const std::vector<Prop>& props, PropertyId property) {
    for (const auto& p : props) {
        if (p.id == property) return &p;
    }
    return nullptr;
}

// Overwrites in place or appends, so an id occurs at most once per list and FindProp can stop at
// its first hit.
template <typename Prop, typename Value>
void SetProp(std::vector<Prop>& props, PropertyId property, const Value& value) {
    if (Prop* p = FindProp(props, property)) {
        p->value = value;
    } else {
        props.push_back(Prop{property, value});
    }
}

// Leaves out untouched when the property is missing, so a caller's preset default survives a false
// return.
template <typename Prop, typename Value>
bool TryGetProp(const std::vector<Prop>& props, PropertyId property, Value& out) {
    const Prop* p = FindProp(props, property);
    if (!p) return false;
    out = p->value;
    return true;
}

}  // namespace

// The table starts with the fixed ids 0 to 8, and entries are never removed, so its size is always
// the next free id: the first unknown name gets 9, the next 10. Adding a constant to Properties
// without adding its name here would let a new name take the same number.
PropertyId PropertyToId(const std::string& name) {
    static std::unordered_map<std::string, PropertyId> ids = {
        {"_Color", Properties::Color},           {"_RimColor", Properties::RimColor},
        {"_TopColor", Properties::TopColor},     {"_BottomColor", Properties::BottomColor},
        {"_Transparency", Properties::Transparency}, {"_RimPower", Properties::RimPower},
        {"_RimStrength", Properties::RimStrength},   {"_Gloss", Properties::Gloss},
        {"_Emission", Properties::Emission},
    };
    const auto found = ids.find(name);
    if (found != ids.end()) return found->second;
    const auto id = static_cast<PropertyId>(ids.size());
    ids.emplace(name, id);
    return id;
}

// Colours and floats are separate lists, so one id may be set in both; either counts.
bool Material::HasProperty(PropertyId property) const {
    return FindProp(colors, property) != nullptr || FindProp(floats, property) != nullptr;
}

Color Material::GetColor(PropertyId property) const {
    const ColorProp* p = FindProp(colors, property);
    return p ? p->value : Color(1.0f);
}

bool Material::TryGetColor(PropertyId property, Color& out) const { return TryGetProp(colors, property, out); }

void Material::SetColor(PropertyId property, const Color& value) { SetProp(colors, property, value); }

float Material::GetFloat(PropertyId property) const {
    const FloatProp* p = FindProp(floats, property);
    return p ? p->value : 0.0f;
}

bool Material::TryGetFloat(PropertyId property, float& out) const { return TryGetProp(floats, property, out); }

void Material::SetFloat(PropertyId property, float value) { SetProp(floats, property, value); }

void Material::CopyPropertiesFrom(const Material& other) {
    // Copying onto itself would change nothing, so it is skipped.
    if (&other == this) return;
    name = other.name;
    shader = other.shader;
    colors = other.colors;
    floats = other.floats;
}

// ---- MaterialPropertyBlock --------------------------------------------------

void MaterialPropertyBlock::SetColor(PropertyId property, const Color& value) { SetProp(colors, property, value); }

bool MaterialPropertyBlock::TryGetColor(PropertyId property, Color& out) const {
    return TryGetProp(colors, property, out);
}

void MaterialPropertyBlock::SetFloat(PropertyId property, float value) { SetProp(floats, property, value); }

bool MaterialPropertyBlock::TryGetFloat(PropertyId property, float& out) const {
    return TryGetProp(floats, property, out);
}

void MaterialPropertyBlock::Clear() {
    colors.clear();
    floats.clear();
}

// ---- Renderer ---------------------------------------------------------------

void Renderer::OnEnable() { GetScene().AddDrawable(*this, static_cast<std::uint8_t>(kind), drawSlot); }

void Renderer::OnDisable() { GetScene().RemoveDrawable(drawSlot); }

// The private copy is only switched off, not freed. A reference obtained from GetMaterial earlier
// still points at a live object, but changes through it no longer show until GetMaterial activates
// and refills the copy.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    shared = std::move(m);
    privateActive = false;
}

// The copy is a snapshot taken at the first call after the shared material was set: later edits to
// the shared material do not reach it. Further calls return the same object unchanged until
// SetSharedMaterial ends its use.
Material& Renderer::GetMaterial() {
    if (!privateActive) {
        if (!privateCopy) privateCopy = std::make_unique<Material>();
        if (shared) {
            // Refilled by assignment rather than replaced, so the name and property lists can
            // reuse the storage they already have. This also wipes whatever an earlier use left in
            // the copy.
            privateCopy->CopyPropertiesFrom(*shared);
            privateCopy->AppendToName(" (Instance)");
        } else {
            *privateCopy = Material();
        }
        privateActive = true;
    }
    return *privateCopy;
}

Color Renderer::EffectiveColor(PropertyId property) const {
    Color c;
    // A block entry wins even over a private material. Without one, a property missing from the
    // material reads as white, the same as having no material at all.
    if (properties.TryGetColor(property, c)) return c;
    if (const Material* m = DrawnMaterial()) return m->GetColor(property);
    return Color(1.0f);
}

// ---- LineRenderer / TrailRenderer --------------------------------------------

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the line. Growing keeps the existing points and puts the new ones
    // at the origin.
    positions.resize(static_cast<std::size_t>(std::max(count, 0)), Vec3(0.0f));
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    // Without this, a node hidden in one place and shown in another would draw a streak between
    // the two. The clear count stays as it is, since it counts calls to Clear.
    points.clear();
}

void TrailRenderer::Clear() {
    ++clearCount;
    points.clear();
}

// Points are stored in time order, so the expiry scan can stop at the first one still alive. This
// needs now not to run backwards between calls.
void TrailRenderer::Record(const Vec3& position, double now) {
    // Expired points leave from the front; erase keeps the capacity, so a
    // steady trail allocates nothing.
    std::size_t expired = 0;
    while (expired < points.size() && now - points[expired].time > static_cast<double>(time)) ++expired;
    if (expired > 0) points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(expired));
    // Checked after expiry, so a trail that stops emitting still fades out from its tail.
    if (!emitting) return;
    if (points.capacity() < MAX_POINTS) points.reserve(MAX_POINTS);
    // The distance is measured from the last stored point, whose position is not moved, so slow
    // motion still adds up: with steps of 0.015 the first is skipped and the second, 0.03 away, is
    // recorded.
    if (!points.empty() && glm::distance(points.back().position, position) < MIN_VERTEX_DISTANCE) {
        // Standing still: keep the head point fresh instead of piling up points.
        points.back().time = now;
        return;
    }
    // At the cap the oldest point makes room, so the list never outgrows the storage reserved
    // above.
    if (points.size() == MAX_POINTS) points.erase(points.begin());
    points.push_back(Point{position, now});
}

void TrailRenderer::LateUpdate() { Record(GetNode().Position(), Time::time); }

// ---- Gradient ---------------------------------------------------------------

Gradient::Gradient() : Gradient({{Color(1.0f), 0.0f}, {Color(1.0f), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}}) {}

Gradient::Gradient(std::vector<ColorKey> colorKeys_, std::vector<AlphaKey> alphaKeys_)
    : colorKeys(std::move(colorKeys_)), alphaKeys(std::move(alphaKeys_)) {
    // Evaluate needs sorted keys. A stable sort keeps keys of equal time in the order given, which
    // allows a hard step: with red then blue both at 0.5 between outer keys, t = 0.5 gives red and
    // anything just above starts from blue.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](const AlphaKey& a, const AlphaKey& b) { return a.time < b.time; });
}

void Gradient::SetStartColor(const Color& c) {
    if (colorKeys.empty()) {
        colorKeys.push_back({c, 0.0f});
        return;
    }
    colorKeys.front() = {c, 0.0f};
    // Where the constructor's stable sort would put it: after the keys before time 0.
    const auto later = std::find_if(colorKeys.begin() + 1, colorKeys.end(), [](const ColorKey& k) { return !(k.time < 0.0f); });
    // Moves the new first key behind the negative ones: times -0.5, -0.2, 0.3 become 0, -0.2, 0.3
    // after the overwrite, and the rotation yields -0.2, 0, 0.3.
    std::rotate(colorKeys.begin(), colorKeys.begin() + 1, later);
}

// The alpha is passed as alpha keys because Evaluate ignores the one inside a colour key.
Gradient Gradient::Constant(const Color& c) { return Gradient({{c, 0.0f}, {c, 1.0f}}, {{c.a, 0.0f}, {c.a, 1.0f}}); }

Gradient Gradient::TwoColors(const Color& from, const Color& to) {
    return Gradient({{from, 0.0f}, {to, 1.0f}}, {{from.a, 0.0f}, {to.a, 1.0f}});
}

namespace {

// Piecewise linear over keys sorted by time, held flat beyond the end keys.
template <typename Key, typename Value, typename Get>
Value EvaluateKeys(const std::vector<Key>& keys, float t, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& b = keys[i];
        // Skips to the first key at or after t; the key before it starts the segment. For keys at
        // 0 and 0.5, t = 0.25 gives u = 0.5, halfway between their values.
        if (t > b.time) continue;
        const Key& a = keys[i - 1];
        const float span = b.time - a.time;
        const float u = span > 0.0f ? (t - a.time) / span : 1.0f;
        return get(a) + (get(b) - get(a)) * u;
    }
    return get(keys.back());
}

}  // namespace

Color Gradient::Evaluate(float t) const {
    // NaN would fail each comparison in the key search. Infinities are also read as time 0, not as
    // the far end.
    if (!std::isfinite(t)) t = 0.0f;
    const Vec3 rgb = EvaluateKeys(colorKeys, t, Vec3(1.0f), [](const ColorKey& k) { return Vec3(k.color); });
    const float a = EvaluateKeys(alphaKeys, t, 1.0f, [](const AlphaKey& k) { return k.alpha; });
    return Color(rgb, a);
}

// ---- ParticleSystem -----------------------------------------------------------

void ParticleSystem::OnEnable() {
    GetScene().AddDrawable(*this, static_cast<std::uint8_t>(DrawKind::Particles), drawSlot);
}

void ParticleSystem::OnDisable() { GetScene().RemoveDrawable(drawSlot); }

void ParticleSystem::ForEach(bool withChildren, void (*fn)(ParticleSystem&)) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    // Walks the subtree directly rather than collecting into a vector, so
    // Play from a hook allocates nothing.
    struct Walker {
        // Visits the starting node as well, so the calling system is reached through its own node
        // along with any sibling systems there.
        static void Visit(Node& n, void (*f)(ParticleSystem&)) {
            for (std::size_t i = 0; i < n.ComponentCount(); ++i) {
                if (auto* ps = dynamic_cast<ParticleSystem*>(&n.ComponentAt(i))) f(*ps);
            }
            for (std::size_t i = 0; i < n.ChildCount(); ++i) Visit(n.Child(i), f);
        }
    };
    Walker::Visit(GetNode(), fn);
}

// Restarts the clock and the fractional emission but keeps particles still in flight, so replaying
// adds a new burst on top of the old one.
void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        ps.playing = true;
        ps.elapsed = 0.0f;
        ps.emissionDebt = 0.0f;
        ++ps.playCount;
        ps.Emit(ps.burstCount);
    });
}

void ParticleSystem::Stop(bool withChildren) {
    // Ends emission only; Simulate goes on moving and ageing the live particles until they expire.
    ForEach(withChildren, [](ParticleSystem& ps) { ps.playing = false; });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        ps.particles.clear();
        ++ps.clearCount;
    });
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    // Counts what was asked for, before the particle cap: with 990 alive, Emit(20) adds 20 here
    // while Spawn creates 10.
    emitted += count;
    Spawn(count);
}

bool ParticleSystem::IsEmitting() const { return playing && (loop || elapsed < duration); }

Color ParticleSystem::ParticleColor(const Particle& p) const {
    if (!colorOverLifetimeEnabled) return p.color;
    // A particle without a positive lifetime takes the colour at the end of the gradient, which
    // avoids dividing by zero.
    const float t = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
    return p.color * colorOverLifetime.Evaluate(t);
}

void ParticleSystem::Spawn(int count) {
    // Seeded on first use from the run's seed sequence, so --seed repeats it.
    if (rng == 0) rng = Random::NextSeed() | 1u;
    if (particles.capacity() < MAX_PARTICLES) particles.reserve(MAX_PARTICLES);
    const Vec3 origin = GetNode().Position();
    const Quat rotation = GetNode().Rotation();
    // The cosine bounds the cone: 0 degrees gives 1, so every direction is straight up; 90 gives
    // 0, the upper half; 180 gives -1, the whole sphere.
    const float cosSpread = std::cos(std::clamp(spreadAngle, 0.0f, 180.0f) * DEG2RAD);
    for (int i = 0; i < count && particles.size() < MAX_PARTICLES; ++i) {
        // xorshift: cheap and private to this system, so one system's
        // particles do not shift another random source's sequence.
        auto next = [this]() {
            rng ^= rng << 13;
            rng ^= rng >> 7;
            rng ^= rng << 17;
            // The top 24 bits over 2^24 fit a float exactly, so the result is at least 0 and
            // strictly below 1.
            return static_cast<float>(rng >> 40) / static_cast<float>(1ull << 24);
        };
        // A direction in the cone around +y: uniform in cos(angle).
        const float cz = 1.0f - next() * (1.0f - cosSpread);
        // Rounding could push the difference slightly below zero, and its square root would be
        // NaN.
        const float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
        const float phi = next() * 2.0f * PI;
        const Vec3 dir = rotation * Vec3(sz * std::cos(phi), cz, sz * std::sin(phi));
        // Drawn only when asked for, so systems without variation keep their sequence.
        const float speed = speedVariation > 0.0f ? startSpeed * (1.0f - std::clamp(speedVariation, 0.0f, 1.0f) * next())
                                                  : startSpeed;
        const float size = sizeVariation > 0.0f ? startSize * (1.0f - std::clamp(sizeVariation, 0.0f, 1.0f) * next())
                                                : startSize;
        // Speed, colour, size and lifetime are fixed at birth, so later changes to the start
        // values affect new particles only. The position is in world space, so a moving node does
        // not drag its particles along.
        particles.push_back(Particle{origin, dir * speed, startColor, size, 0.0f, startLifetime});
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    if (playing) {
        // Only the part of this step that lies inside the duration emits.
        const float emitTime = loop ? dt : std::clamp(duration - elapsed, 0.0f, dt);
        elapsed += dt;
        if (emissionRate > 0.0f && emitTime > 0.0f) {
            // Fractions carry over between steps: at 10 per second a step of 0.25 s adds 2.5, so
            // two particles appear and 0.5 waits for the next step.
            emissionDebt += emissionRate * emitTime;
            // The epsilon keeps ten steps of 0.1 s at 10/s from summing to 9.99.
            const int n = static_cast<int>(emissionDebt + 1e-4f);
            // The epsilon can round up, as when 0.99995 emits one particle; the clamp stops that
            // from leaving a negative debt.
            emissionDebt = std::max(0.0f, emissionDebt - static_cast<float>(n));
            Emit(n);
        }
        // Keeps the overshoot, so 1.1 s into a 1 s loop continues at 0.1. The duration check
        // avoids fmod by zero, which is NaN.
        if (loop && elapsed >= duration && duration > 0.0f) elapsed = std::fmod(elapsed, duration);
    }
    const Vec3 g(0.0f, -gravity, 0.0f);
    std::size_t kept = 0;
    // Compacts in place: kept never passes i, so no unread particle is overwritten and the order
    // holds. Particles emitted earlier in this call are also advanced by the full dt.
    for (std::size_t i = 0; i < particles.size(); ++i) {
        Particle p = particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        // Velocity changes before position, so a particle moves with its already updated speed;
        // swapping the two would alter every arc.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        particles[kept++] = p;
    }
    particles.resize(kept);
    // A finished one-shot system stops once its last particle is gone.
    if (playing && !loop && elapsed >= duration && particles.empty()) playing = false;
}

void ParticleSystem::Update() { Simulate(Time::deltaTime); }

// ---- Camera -------------------------------------------------------------------

// Enabled cameras sit in their scene's list in the order they were enabled;
// the scene's main camera is the last one.
void Camera::Unregister() {
    if (!registeredIn) return;
    // Uses the scene remembered at registration, which must still exist at this point.
    std::erase(registeredIn->cameras, this);
    registeredIn = nullptr;
}

// The scene's list holds raw pointers, so a camera destroyed while registered must take itself
// out.
Camera::~Camera() { Unregister(); }

void Camera::OnEnable() {
    // Leaving first prevents a double entry and moves the camera to the end of the list, making it
    // the main one.
    Unregister();
    registeredIn = &GetNode().GetScene();
    registeredIn->cameras.push_back(this);
}

void Camera::OnDisable() { Unregister(); }

float Camera::Aspect() const {
    return Screen::height > 0 ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height) : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
    // Pose without scale: a scaled camera node must not zoom the view.
    const Node& n = GetNode();
    const Vec3 position = n.Position();
    const Quat rotation = n.Rotation();
    // The comparison is exact, so the slightest move rebuilds the view. The flag matters for a
    // camera at the origin without rotation: its pose equals the cached defaults, yet the default
    // matrix lacks the z mirror.
    if (viewMade && position == viewPosition && rotation == viewRotation) return view;
    const Mat4 pose = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    // For an unrotated camera at z = -10, the world origin lands at z = 10 after the inverse and
    // at -10 after the mirror, in front of a GL camera.
    view = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
    viewPosition = position;
    viewRotation = rotation;
    viewMade = true;
    return view;
}

Mat4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic) {
        // The height is fixed and the width follows the screen: size 5 at aspect 0.5 shows 10
        // units by 5.
        const float h = orthographicSize;
        const float w = h * aspect;
        return glm::ortho(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspective(fieldOfView * DEG2RAD, aspect, nearClip, farClip);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
    const float depth = -view.z;
    if (orthographic) {
        const float h = orthographicSize;
        const float w = h * Aspect();
        return Vec3((view.x / w + 1.0f) * 0.5f, (view.y / h + 1.0f) * 0.5f, depth);
    }
    // Perspective by hand rather than through the clip matrix, so a point
    // behind the camera keeps a usable x/y (mirrored, as GL would) and its
    // negative depth tells the caller.
    const float t = std::tan(fieldOfView * DEG2RAD * 0.5f);
    // Only the divisor is replaced; the returned depth is still 0 for a point in the camera's own
    // plane.
    const float d = depth != 0.0f ? depth : 1e-6f;
    return Vec3((view.x / (d * t * Aspect()) + 1.0f) * 0.5f, (view.y / (d * t) + 1.0f) * 0.5f, depth);
}

// The inverse of WorldToViewportPoint, with z as the distance in front of the camera. In
// perspective the visible height grows with that distance, so at depth 0 every x and y gives the
// camera's position.
Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    const float depth = viewport.z;
    const float nx = viewport.x * 2.0f - 1.0f;
    const float ny = viewport.y * 2.0f - 1.0f;
    float halfH = orthographicSize;
    if (!orthographic) halfH = std::tan(fieldOfView * DEG2RAD * 0.5f) * depth;
    const Vec4 view(nx * halfH * Aspect(), ny * halfH, -depth, 1.0f);
    return Vec3(glm::inverse(ViewMatrix()) * view);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return Vec3(v.x * static_cast<float>(Screen::width), v.y * static_cast<float>(Screen::height), v.z);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    // A screen without size divides by 1 instead of 0, which keeps the result finite.
    const float w = Screen::width > 0 ? static_cast<float>(Screen::width) : 1.0f;
    const float h = Screen::height > 0 ? static_cast<float>(Screen::height) : 1.0f;
    return ViewportToWorldPoint(Vec3(screen.x / w, screen.y / h, screen.z));
}

}  // namespace engine
