/*
 * Evaluates a curve by finding the two keys around a time and blending their values and tangents.
 * The constructor sorts the keys and AddKey inserts in place, which keeps keys_ in the time order
 * that both binary searches rely on.
 */
#include "engine/core/Curve.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace engine {
namespace {

bool earlier(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

}  // namespace

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    assert(std::none_of(keys_.begin(), keys_.end(),
                        [](const Keyframe& k) { return std::isnan(k.time); }));
    std::stable_sort(keys_.begin(), keys_.end(), earlier);
}

Curve::Curve(std::initializer_list<Keyframe> keys) : Curve(std::vector<Keyframe>(keys)) {}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope is 0 there. Otherwise both keys share one
    // slope, which makes the cubic a straight line: (0, 0) to (2, 10) gives 5.
    const float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
    return Curve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
    return Curve({Keyframe{t0, v0, 0.0f, 0.0f}, Keyframe{t1, v1, 0.0f, 0.0f}});
}

Curve Curve::Constant(float v) {
    return Curve({Keyframe{0.0f, v, 0.0f, 0.0f}});
}

float Curve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // Written as a negation so that NaN, which fails every comparison, also returns here. Together
    // with the next line it ensures a key on each side of time.
    if (!(time > keys_.front().time)) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;

    // The first key after time; the one before it starts the segment, so the
    // segment is never zero wide.
    const auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                        [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k0 = *(right - 1);
    const Keyframe& k1 = *right;
    // An infinite tangent on either side makes the segment a step that holds the left value; in
    // the formula below it would yield infinity or NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

    const float width = k1.time - k0.time;
    const float s = (time - k0.time) / width;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite weights. Tangents are slopes per time unit, so they are scaled by width. With flat
    // keys (0, 0) and (2, 10) at time 0.5, s is 0.25, h01 is 0.15625 and the result 1.5625.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * width * k0.outTangent + h01 * k1.value +
           h11 * width * k1.inTangent;
}

int Curve::AddKey(const Keyframe& key) {
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key, earlier);
    if (at != keys_.end() && at->time == key.time) return -1;
    // Taken before the insert, which may reallocate and invalidate the iterator.
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

bool Curve::RemoveKey(std::size_t index) {
    if (index >= keys_.size()) return false;
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

}  // namespace engine
