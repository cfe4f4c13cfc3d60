#include "engine/core/Mathf.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace engine::Mathf {
namespace {

float wrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // fmod of a tiny negative angle plus 360 rounds to 360 itself.
    return d >= 360.0f ? 0.0f : d;
}

}  // namespace

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float forwardLength = glm::length(forward);
    if (!(forwardLength > 1e-6f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = forward / forwardLength;
    const glm::vec3 side = glm::cross(up, f);
    const float sideLength = glm::length(side);
    if (!(sideLength > 1e-6f)) return glm::rotation(glm::vec3(0.0f, 0.0f, 1.0f), f);
    const glm::vec3 r = side / sideLength;
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::quat EulerDegrees(const glm::vec3& degrees) {
    const glm::quat qx = glm::angleAxis(degrees.x * kDeg2Rad, glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::quat qy = glm::angleAxis(degrees.y * kDeg2Rad, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat qz = glm::angleAxis(degrees.z * kDeg2Rad, glm::vec3(0.0f, 0.0f, 1.0f));
    return qy * qx * qz;
}

glm::vec3 ToEulerDegrees(const glm::quat& q) {
    // With R = Ry * Rx * Rz: R[1][2] = -sin x, R[0][2] = sin y cos x,
    // R[2][2] = cos y cos x, R[1][0] = cos x sin z, R[1][1] = cos x cos z
    // (row, column). glm stores matrices by column, so R[row][col] is m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x, y, z;
    if (std::abs(sinX) > 0.99999f) {
        // Gimbal lock: only y - z (or y + z) is defined; put it all in y.
        x = std::copysign(kPi / 2.0f, sinX);
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    } else {
        x = std::asin(sinX);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    return {wrapDegrees(x * kRad2Deg), wrapDegrees(y * kRad2Deg), wrapDegrees(z * kRad2Deg)};
}

}  // namespace engine::Mathf
