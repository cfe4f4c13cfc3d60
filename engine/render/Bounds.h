#pragma once

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace engine {

// An axis-aligned box given by its centre and full size (world or local units).
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};

    [[nodiscard]] glm::vec3 extents() const { return size * 0.5f; }
    [[nodiscard]] glm::vec3 min() const { return center - extents(); }
    [[nodiscard]] glm::vec3 max() const { return center + extents(); }

    [[nodiscard]] bool Contains(const glm::vec3& p) const {
        return glm::all(glm::greaterThanEqual(p, min())) && glm::all(glm::lessThanEqual(p, max()));
    }

    // Grows the box to take in p.
    void Encapsulate(const glm::vec3& p) {
        const glm::vec3 lo = glm::min(min(), p);
        const glm::vec3 hi = glm::max(max(), p);
        center = (lo + hi) * 0.5f;
        size = hi - lo;
    }

    static Bounds FromMinMax(const glm::vec3& lo, const glm::vec3& hi) {
        return Bounds{(lo + hi) * 0.5f, hi - lo};
    }

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace engine
