#pragma once
// Math types of the engine and the game: GLM under our names. World units,
// y up; angles in degrees unless a name says radians; colours are RGBA floats
// from 0 to 1.

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 57.29578f;

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float LerpClamped(float a, float b, float t) { return Lerp(a, b, Clamp01(t)); }
template <typename V>
V LerpVec(const V& a, const V& b, float t) { return a + (b - a) * t; }

// Quaternion from Euler angles in degrees, applied z, then x, then y.
inline Quat EulerDegrees(const Vec3& degrees) {
    const Vec3 r = degrees * DEG2RAD;
    return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) * glm::angleAxis(r.z, Vec3(0, 0, 1));
}
inline Quat AngleAxisDegrees(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * DEG2RAD, glm::normalize(axis)); }

inline bool IsFinite(float v) { return std::isfinite(v); }
inline bool IsFinite(const Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace engine
