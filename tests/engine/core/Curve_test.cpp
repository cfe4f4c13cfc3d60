/*
 * Checks keyframe curves against values worked out by hand: inside segments, at the keys, and
 * outside them, where the end values hold. Further tests cover sorting and editing of keys, the
 * ready-made curve shapes, and inputs that could yield NaN or infinity, such as a zero-width line
 * or an infinite tangent.
 */
#include "engine/core/Curve.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Curve, EmptyIsZeroAndOneKeyIsItsValueEverywhere) {
    const Curve empty;
    // A Keyframe lists time, value, in-tangent and out-tangent. The steep tangents here would show
    // up if a single key were extended along its slope.
    const Curve one({Keyframe{2.0f, 3.5f, 9.0f, -9.0f}});
    for (float t : {-100.0f, 0.0f, 2.0f, 2.5f, 1e6f}) {
        EXPECT_EQ(empty.Evaluate(t), 0.0f);
        EXPECT_EQ(one.Evaluate(t), 3.5f);
    }
    EXPECT_EQ(Curve::Constant(-4.0f).Evaluate(0.3f), -4.0f);
}

TEST(Curve, HermiteSegmentsAgainstHandComputedValues) {
    // Keys (0, 0) and (2, 1). At s = 1/2 the basis is h00 = h01 = 1/2,
    // h10 = 1/8, h11 = -1/8; at s = 1/4: h00 = 27/32, h10 = 9/64, h01 = 5/32,
    // h11 = -3/64. Tangents are scaled by the segment width, 2.
    struct Case {
        float outTangent0, inTangent1, time, expected;
    };
    // In the fourth row both tangents push upwards, since h11 is negative and so is the
    // in-tangent: 0.5 + 0.5 + 0.75 = 1.75, well above both keys.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 0.5f},
        {1.0f, 0.0f, 1.0f, 0.5f + 0.125f * 2.0f},
        {0.0f, 1.0f, 1.0f, 0.5f - 0.125f * 2.0f},
        {2.0f, -3.0f, 1.0f, 0.5f + 0.125f * 2.0f * 2.0f + 0.125f * 2.0f * 3.0f},
        {0.0f, 0.0f, 0.5f, 5.0f / 32.0f},
        {1.0f, 1.0f, 0.5f, 5.0f / 32.0f + 9.0f / 64.0f * 2.0f - 3.0f / 64.0f * 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "out " << c.outTangent0 << " in " << c.inTangent1 << " at " << c.time);
        // The left key's in-tangent and the right key's out-tangent must not matter.
        const Curve curve({Keyframe{0.0f, 0.0f, 100.0f, c.outTangent0},
                           Keyframe{2.0f, 1.0f, c.inTangent1, -100.0f}});
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-6f);
    }
}

TEST(Curve, HoldsEndValuesOutsideItsKeys) {
    const Curve curve({Keyframe{1.0f, 2.0f, 5.0f, 5.0f}, Keyframe{3.0f, -1.0f, 5.0f, 5.0f}});
    EXPECT_EQ(curve.Evaluate(1.0f), 2.0f);
    EXPECT_EQ(curve.Evaluate(0.0f), 2.0f);
    EXPECT_EQ(curve.Evaluate(-1e9f), 2.0f);
    // NaN compares false with every key time, so this result has to be settled on purpose: it
    // counts as before the first key.
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 2.0f);
    EXPECT_EQ(curve.Evaluate(3.0f), -1.0f);
    EXPECT_EQ(curve.Evaluate(3.0001f), -1.0f);
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::infinity()), -1.0f);
}

TEST(Curve, KeysAreSortedAndTheRightSegmentIsUsed) {
    Curve curve({Keyframe{2.0f, 4.0f, 0.0f, 0.0f}, Keyframe{0.0f, 0.0f, 0.0f, 0.0f},
                 Keyframe{1.0f, 1.0f, 0.0f, 0.0f}});
    ASSERT_EQ(curve.length(), 3u);
    EXPECT_EQ(curve.keys()[0].time, 0.0f);
    EXPECT_EQ(curve.keys()[1].time, 1.0f);
    EXPECT_EQ(curve.keys()[2].time, 2.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);  // flat tangents: halfway at the middle
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);
    // Halfway between the keys (1, 1) and (2, 4).
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 2.5f);

    // AddKey returns the key's place in time order: 1.5 goes after 0 and 1, so 2. A time already
    // taken is refused with -1, and a new earliest key gets 0.
    EXPECT_EQ(curve.AddKey(Keyframe{1.5f, 10.0f, 0.0f, 0.0f}), 2);
    EXPECT_EQ(curve.AddKey(Keyframe{1.0f, 99.0f, 0.0f, 0.0f}), -1);
    EXPECT_EQ(curve.AddKey(Keyframe{-1.0f, 7.0f, 0.0f, 0.0f}), 0);
    EXPECT_EQ(curve.Evaluate(1.5f), 10.0f);
    EXPECT_EQ(curve.Evaluate(-5.0f), 7.0f);
    EXPECT_TRUE(curve.RemoveKey(0));
    // Five keys less one leaves four, so index 4 is just past the end.
    EXPECT_FALSE(curve.RemoveKey(4));
    EXPECT_EQ(curve.Evaluate(-5.0f), 0.0f);
}

TEST(Curve, LinearAndEaseInOutHelpers) {
    const Curve linear = Curve::Linear(1.0f, 10.0f, 3.0f, 20.0f);
    const Curve ease = Curve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    for (float s : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        EXPECT_NEAR(linear.Evaluate(1.0f + 2.0f * s), 10.0f + 10.0f * s, 1e-5f);
        // With flat tangents from 0 to 1 only the h01 term remains, which is 3s² - 2s³.
        EXPECT_NEAR(ease.Evaluate(s), 3 * s * s - 2 * s * s * s, 1e-6f);
    }
    // A zero-width line is a step, not a division by zero.
    const Curve step = Curve::Linear(1.0f, 0.0f, 1.0f, 5.0f);
    EXPECT_EQ(step.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(step.Evaluate(1.5f), 5.0f);
    // Which side the step takes at its own time is left open; it only must not be NaN.
    EXPECT_FALSE(std::isnan(step.Evaluate(1.0f)));
}

TEST(Curve, InfiniteTangentHoldsTheLeftValue) {
    const float inf = std::numeric_limits<float>::infinity();
    // Put into the Hermite formula, an infinite tangent would give infinity, so such a segment has
    // to be treated as a step. The right key's value takes over exactly at its time.
    const Curve curve({Keyframe{0.0f, 1.0f, 0.0f, inf}, Keyframe{1.0f, 3.0f, 0.0f, 0.0f}});
    EXPECT_EQ(curve.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(curve.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 3.0f);
}

}  // namespace
}  // namespace engine
