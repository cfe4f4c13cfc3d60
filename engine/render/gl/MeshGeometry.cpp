/*
 * Builds unit-sized meshes centred on the origin: a box, a one-sided quad, a cylinder and a
 * sphere, each one unit across. Every vertex carries its normal, and triangles index the vertices
 * with 16 bits, so a mesh must stay within 65536 vertices. Triangles wind counter-clockwise seen
 * from the side their normals point to; the box and quad get this from the corner order they pass
 * to the shared quad helper, the round shapes from their own index order.
 */
#include "engine/render/gl/MeshGeometry.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

namespace {
constexpr float kTau = 6.28318530718f;
}

// Corners must run counter-clockwise seen from the side `normal` points to. The base is read
// before the push, so a box's second face has base 4 and indices 4 5 6, 4 6 7.
void MeshGeometry::addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                           const glm::vec3& d, const glm::vec3& normal) {
    const auto base = static_cast<std::uint16_t>(vertices.size());
    for (const glm::vec3& p : {a, b, c, d}) vertices.push_back({p, normal});
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(base + i));
}

MeshGeometry MeshGeometry::Box() {
    MeshGeometry m;
    // One face per axis direction; corners ordered counter-clockwise seen from outside.
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = sign;
            glm::vec3 u(0.0f);
            glm::vec3 v(0.0f);
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            // u x v points along +axis; swapping them turns the winding over for the negative
            // face.
            if (sign < 0.0f) std::swap(u, v);
            const glm::vec3 c = n * 0.5f;
            m.addQuad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
    return m;
}

// Lies in the z = 0 plane facing -z, where a viewer with +y up has +x on the left, so the corners
// start at +x.
MeshGeometry MeshGeometry::Quad() {
    MeshGeometry m;
    const glm::vec3 n(0.0f, 0.0f, -1.0f);
    m.addQuad({0.5f, -0.5f, 0.0f}, {-0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f},
              n);
    return m;
}

MeshGeometry MeshGeometry::Cylinder(int segments) {
    segments = std::clamp(segments, 3, 256);
    MeshGeometry m;
    const float r = 0.5f;
    const float h = 0.5f;  // half height
    auto ring = [&](int i) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        return glm::vec3(std::cos(a), 0.0f, std::sin(a));
    };
    // Side: own vertices so the caps keep hard edges.
    for (int i = 0; i < segments; ++i) {
        const glm::vec3 d0 = ring(i);
        const glm::vec3 d1 = ring(i + 1);
        const auto base = static_cast<std::uint16_t>(m.vertices.size());
        m.vertices.push_back({d0 * r + glm::vec3(0, -h, 0), d0});
        m.vertices.push_back({d1 * r + glm::vec3(0, -h, 0), d1});
        m.vertices.push_back({d1 * r + glm::vec3(0, h, 0), d1});
        m.vertices.push_back({d0 * r + glm::vec3(0, h, 0), d0});
        // Counter-clockwise seen from outside: ring(i) to ring(i + 1) turns from +x to +z.
        for (int k : {0, 2, 1, 0, 3, 2}) m.indices.push_back(static_cast<std::uint16_t>(base + k));
    }
    for (float sign : {1.0f, -1.0f}) {
        const glm::vec3 n(0.0f, sign, 0.0f);
        const auto centre = static_cast<std::uint16_t>(m.vertices.size());
        m.vertices.push_back({n * h, n});
        for (int i = 0; i < segments; ++i) m.vertices.push_back({ring(i) * r + n * h, n});
        for (int i = 0; i < segments; ++i) {
            const auto a = static_cast<std::uint16_t>(centre + 1 + i);
            // The modulo closes the fan: with 8 segments the first centre is 32, and the last
            // triangle joins 40 back to 33.
            const auto b = static_cast<std::uint16_t>(centre + 1 + (i + 1) % segments);
            m.indices.push_back(centre);
            m.indices.push_back(sign > 0.0f ? b : a);
            m.indices.push_back(sign > 0.0f ? a : b);
        }
    }
    return m;
}

MeshGeometry MeshGeometry::Sphere(int rings, int segments) {
    // The upper limits give 129 * 257 = 33153 vertices, which still fit 16-bit indices.
    rings = std::clamp(rings, 2, 128);
    segments = std::clamp(segments, 3, 256);
    MeshGeometry m;
    for (int j = 0; j <= rings; ++j) {
        const float polar = kTau * 0.5f * static_cast<float>(j) / static_cast<float>(rings);
        // One extra column repeats the first meridian, so the index loop needs no wrap-around.
        for (int i = 0; i <= segments; ++i) {
            const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
            const glm::vec3 n(std::sin(polar) * std::cos(a), std::cos(polar),
                              std::sin(polar) * std::sin(a));
            m.vertices.push_back({n * 0.5f, n});
        }
    }
    const int stride = segments + 1;
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            const int a = j * stride + i;
            const int b = a + stride;
            // At each pole a whole row shares one point, so one triangle of each cell there
            // collapses and covers no visible area.
            for (int k : {a, a + 1, b, a + 1, b + 1, b}) {
                m.indices.push_back(static_cast<std::uint16_t>(k));
            }
        }
    }
    return m;
}

}  // namespace engine
