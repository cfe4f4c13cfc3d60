#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

// Vertices and triangles of the built-in meshes, made in code, unit-sized and
// centred on the origin as renderers expect them: a box and a sphere of size
// 1, a cylinder of diameter 1 and height 1 along y, and a 1 x 1 quad in the
// x/y plane facing -z. Normals point out; triangles wind counter-clockwise
// seen from outside.
class MeshGeometry {
public:
    struct Vertex {
        glm::vec3 position{0.0f};
        glm::vec3 normal{0.0f, 1.0f, 0.0f};
    };

    static MeshGeometry Box();
    // segments: around the axis, 3..256.
    static MeshGeometry Cylinder(int segments = 20);
    // rings: 2..128 from pole to pole; segments: 3..256 around.
    static MeshGeometry Sphere(int rings = 12, int segments = 20);
    static MeshGeometry Quad();

    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;  // three per triangle

private:
    void addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                 const glm::vec3& normal);
};

}  // namespace engine
