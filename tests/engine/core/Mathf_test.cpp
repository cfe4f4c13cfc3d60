/*
 * Checks the scalar, vector and rotation helpers of Mathf against values worked out by hand or
 * built with glm. Rotations are compared through SameRotation, or by turning an axis and looking
 * where it lands, because one rotation has two quaternions and can have several sets of Euler
 * angles.
 */
#include "engine/core/Mathf.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

// Same rotation: q and -q are equal.
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b, float tol = 1e-4f) {
    // For unit quaternions the dot is the cosine of half the angle between the rotations, and abs
    // makes q and -q match. The default tolerance accepts a difference of about 1.6 degrees. A NaN
    // fails the comparison and so reports a failure.
    const float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    if (d > 1.0f - tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "dot " << d << " between (" << a.w << ", " << a.x << ", " << a.y << ", " << a.z
           << ") and (" << b.w << ", " << b.x << ", " << b.y << ", " << b.z << ")";
}

void ExpectVecNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Mathf, ScalarHelpers) {
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-2.0f, -1.0f, 1.0f), -1.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    // Lerp holds t within 0 to 1, so t = 2 stops at 4; LerpUnclamped carries on to 2 + 2 * 2 = 6.
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 2.0f), 4.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    // A range that runs downwards works as well: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_EQ(Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
    // Equal ends would divide zero by zero; the answer has to be 0, not NaN.
    EXPECT_EQ(Mathf::InverseLerp(1.0f, 1.0f, 1.0f), 0.0f);
    ExpectVecNear(Mathf::Lerp(glm::vec3(0, 0, 0), glm::vec3(2, 4, 6), 0.5f), glm::vec3(1, 2, 3));
    ExpectVecNear(Mathf::Lerp(glm::vec3(0, 0, 0), glm::vec3(2, 4, 6), 3.0f), glm::vec3(2, 4, 6));
    ExpectVecNear(Mathf::LerpUnclamped(glm::vec3(0, 0, 0), glm::vec3(2, 4, 6), 1.5f),
                  glm::vec3(3, 6, 9));
    const glm::vec2 v = Mathf::Lerp(glm::vec2(1, 1), glm::vec2(3, 5), 0.25f);
    EXPECT_FLOAT_EQ(v.x, 1.5f);
    EXPECT_FLOAT_EQ(v.y, 2.0f);
}

TEST(Mathf, LookRotationTurnsPlusZIntoForwardWithUpKeptUp) {
    EXPECT_TRUE(SameRotation(Mathf::LookRotation({0, 0, 1}), glm::quat(1, 0, 0, 0)));
    const glm::vec3 forwards[] = {
        {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 1}, {0.3f, -0.5f, 2.0f}};
    for (const glm::vec3& f : forwards) {
        SCOPED_TRACE(testing::Message() << f.x << " " << f.y << " " << f.z);
        // The factor of 3 checks that the length of the forward vector has no influence.
        const glm::quat q = Mathf::LookRotation(f * 3.0f);
        ExpectVecNear(q * glm::vec3(0, 0, 1), glm::normalize(f));
        const glm::vec3 up = q * glm::vec3(0, 1, 0);
        // The up direction must be square to forward yet still lean towards +y, even for a sloping
        // forward.
        EXPECT_NEAR(glm::dot(up, glm::normalize(f)), 0.0f, 1e-5f);
        EXPECT_GT(up.y, 0.0f);
        // +x is up x forward: a proper rotation, not a mirror.
        ExpectVecNear(q * glm::vec3(1, 0, 0), glm::cross(up, glm::normalize(f)));
    }
    // Facing +x is a quarter turn about +y, the same as the Euler yaw.
    EXPECT_TRUE(SameRotation(Mathf::LookRotation({1, 0, 0}), Mathf::EulerDegrees({0, 90, 0})));
}

TEST(Mathf, LookRotationDegenerateInputs) {
    // A zero vector has no direction, so the identity is expected.
    EXPECT_TRUE(SameRotation(Mathf::LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0)));
    // Straight up and straight down are parallel to the default up, so their cross product is zero
    // and cannot supply the sideways axis.
    for (const glm::vec3 f : {glm::vec3(0, 1, 0), glm::vec3(0, -2, 0)}) {
        const glm::quat q = Mathf::LookRotation(f);
        EXPECT_FALSE(std::isnan(q.w));
        ExpectVecNear(q * glm::vec3(0, 0, 1), glm::normalize(f));
    }
    // A zero up vector must not spoil the forward direction.
    ExpectVecNear(Mathf::LookRotation({1, 0, 0}, {0, 0, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
}

TEST(Mathf, EulerAppliesZThenXThenY) {
    const glm::vec3 e(30, 50, 70);
    // In a quaternion product the rightmost factor acts first, so this reads as roll, then pitch,
    // then yaw.
    const glm::quat expected = glm::angleAxis(glm::radians(50.0f), glm::vec3(0, 1, 0)) *
                               glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)) *
                               glm::angleAxis(glm::radians(70.0f), glm::vec3(0, 0, 1));
    EXPECT_TRUE(SameRotation(Mathf::EulerDegrees(e), expected));
    // Pitch up 90 lifts +y onto +z, then yaw 90 carries it to +x.
    ExpectVecNear(Mathf::EulerDegrees({90, 90, 0}) * glm::vec3(0, 1, 0), {1, 0, 0});
    ExpectVecNear(Mathf::EulerDegrees({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectVecNear(Mathf::EulerDegrees({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
}

TEST(Mathf, EulerRoundTrips) {
    // Includes more than a full turn (720), negative angles, and pitches of 90, -90 and 270, where
    // yaw and roll turn about the same axis.
    const glm::vec3 angles[] = {{0, 0, 0},      {10, 20, 30},   {-10, -20, -30}, {89, 179, 359},
                                {45, 270, 180}, {300, 10, 200}, {0, 0, 90},      {720, -450, 33},
                                {90, 40, 0},    {-90, 40, 0},   {90, 40, 25},    {270, 0, 0}};
    for (const glm::vec3& e : angles) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        const glm::quat q = Mathf::EulerDegrees(e);
        const glm::vec3 back = Mathf::ToEulerDegrees(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Compares rotations rather than angles, because at those pitches different angles
        // describe the same rotation.
        EXPECT_TRUE(SameRotation(Mathf::EulerDegrees(back), q));
        // True within about 0.8 degrees of straight up or down, where yaw and roll cannot be told
        // apart.
        const bool gimbal = std::abs(std::sin(glm::radians(e.x))) > 0.9999f;
        if (!gimbal && std::cos(glm::radians(e.x)) > 0.0f) {
            // Away from the poles, with pitch in (-90, 90), the angles come back
            // as given, wrapped into [0, 360).
            for (int i = 0; i < 3; ++i) {
                // fmod keeps the sign of its input, hence the second pass: -450 gives -90, then
                // 270, while 30 gives 390, then 30 again.
                const float wrapped = std::fmod(std::fmod(e[i], 360.0f) + 360.0f, 360.0f);
                const float diff = std::abs(back[i] - wrapped);
                // Measures around the circle, so 359.999 and 0 count as 0.001 apart.
                EXPECT_LT(std::min(diff, 360.0f - diff), 1e-2f) << "axis " << i;
            }
        }
    }
}

TEST(Mathf, SlerpIsClampedShortestAndNormalised) {
    const glm::quat a = Mathf::EulerDegrees({0, 0, 0});
    const glm::quat b = Mathf::EulerDegrees({0, 90, 0});
    EXPECT_TRUE(SameRotation(Mathf::Slerp(a, b, 0.5f), Mathf::EulerDegrees({0, 45, 0})));
    EXPECT_TRUE(SameRotation(Mathf::Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(SameRotation(Mathf::Slerp(a, b, -1.0f), a));
    // -b is the same rotation; the path still takes the short way.
    EXPECT_TRUE(SameRotation(Mathf::Slerp(a, -b, 0.5f), Mathf::EulerDegrees({0, 45, 0})));
    // b * 2 has length 2; the result must still be a unit quaternion.
    EXPECT_NEAR(glm::length(Mathf::Slerp(a, b * 2.0f, 0.3f)), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
