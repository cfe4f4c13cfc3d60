#pragma once

#include <algorithm>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// Scalar and rotation helpers with the game runtime's conventions.
//
// Handedness: local +z is forward, +y is up and +x = up x forward, so
// LookRotation({0, 0, 1}, {0, 1, 0}) is the identity and EulerDegrees({0, 90, 0})
// turns +z into +x. Quaternion components match the original runtime's for the
// same inputs, so authored angles carry over unchanged.
//
// Euler angles are in degrees and applied Z first, then X, then Y (about the
// fixed axes): q = qY * qX * qZ.
namespace engine::Mathf {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

constexpr float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// min must not exceed max.
constexpr float Clamp(float v, float min, float max) {
    return std::clamp(v, min, max);
}
constexpr int Clamp(int v, int min, int max) {
    return std::clamp(v, min, max);
}

// t is clamped to 0..1.
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
// t outside 0..1 extrapolates.
constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

// Where v lies between a and b, clamped to 0..1; 0 when a == b.
constexpr float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}

inline glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline glm::vec2 LerpUnclamped(const glm::vec2& a, const glm::vec2& b, float t) {
    return a + (b - a) * t;
}
inline glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * t;
}

// Spherical interpolation along the shorter arc; t is clamped to 0..1. The
// result is normalised.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);

// The rotation that turns +z into forward and +y as close to up as it can.
// A zero forward gives the identity; a forward parallel to up (or a zero up)
// gives the shortest-arc rotation from +z to forward.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));

// Rotation from Euler angles in degrees (any range): Z, then X, then Y.
glm::quat EulerDegrees(const glm::vec3& degrees);

// Euler angles in degrees, each in [0, 360), such that EulerDegrees of the
// result is the same rotation as q. At x = +-90 (gimbal lock) z is 0.
glm::vec3 ToEulerDegrees(const glm::quat& q);

}  // namespace engine::Mathf
