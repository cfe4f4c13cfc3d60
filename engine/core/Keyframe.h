#pragma once

namespace engine {

// One key of a Curve. Tangents are slopes (value units per time unit); an
// infinite tangent makes the segment on that side hold its left value.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at this key from the left
    float outTangent = 0.0f;  // slope leaving this key to the right

    friend constexpr bool operator==(const Keyframe&, const Keyframe&) = default;
};

}  // namespace engine
