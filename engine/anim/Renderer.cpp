/*
 * Keeps a renderer's mesh choice and local bounds in step, and turns those bounds into a
 * world-space box.
 */
#include "engine/anim/Renderer.h"

#include <algorithm>

#include <glm/mat4x4.hpp>

#include "engine/scene/GameObject.h"

namespace engine {

void Renderer::SetMesh(Mesh mesh) {
    mesh_ = mesh;
    if (mesh != Mesh::Custom) customMeshId_ = -1;
    localBounds_ =
        Bounds{glm::vec3(0.0f), mesh == Mesh::Quad ? glm::vec3(1.0f, 1.0f, 0.0f) : glm::vec3(1.0f)};
}

void Renderer::SetCustomMesh(int id, const Bounds& localBounds) {
    mesh_ = Mesh::Custom;
    customMeshId_ = std::max(id, 0);
    localBounds_ = localBounds;
}

Bounds Renderer::worldBounds() const {
    const glm::mat4 m = transform().localToWorldMatrix();
    const glm::vec3 lo = localBounds_.min();
    const glm::vec3 hi = localBounds_.max();
    Bounds out{glm::vec3(m * glm::vec4(lo, 1.0f)), glm::vec3(0.0f)};
    // The bits of i pick hi or lo per axis: 5 is hi.x, lo.y, hi.z. Corner 0 already started the
    // box; the others are needed because rotation can make any corner the outermost.
    for (int i = 1; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        out.Encapsulate(glm::vec3(m * glm::vec4(corner, 1.0f)));
    }
    return out;
}

}  // namespace engine
