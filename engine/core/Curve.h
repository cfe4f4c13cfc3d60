#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/core/Keyframe.h"

namespace engine {

// A float-to-float curve through keys, kept sorted by time. Between two keys
// it is a cubic Hermite segment using the left key's outTangent and the right
// key's inTangent; before the first key and after the last it holds their
// values. An empty curve is 0 everywhere, a one-key curve is that key's value.
class Curve {
public:
    Curve() = default;
    // Keys in any order; equal times keep their given order. Times must not
    // be NaN (data loaders check that).
    explicit Curve(std::vector<Keyframe> keys);
    Curve(std::initializer_list<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1). With t0 == t1 the curve
    // steps from v0 to v1 at t0.
    static Curve Linear(float t0, float v0, float t1, float v1);
    // An S-shaped ease from (t0, v0) to (t1, v1): flat at both ends.
    static Curve EaseInOut(float t0, float v0, float t1, float v1);
    // v at every time.
    static Curve Constant(float v);

    // The value at time (any time, in the keys' time units). NaN reads as
    // before the first key.
    [[nodiscard]] float Evaluate(float time) const;

    // Inserts key in time order; returns its index, or -1 (and changes
    // nothing) when a key with the same time is already there.
    int AddKey(const Keyframe& key);
    // Removes the key at index; false when index is out of range.
    bool RemoveKey(std::size_t index);

    [[nodiscard]] const std::vector<Keyframe>& keys() const { return keys_; }
    [[nodiscard]] std::size_t length() const { return keys_.size(); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
