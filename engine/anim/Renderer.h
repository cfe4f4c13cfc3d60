#pragma once

#include "engine/core/Color.h"
#include "engine/render/Bounds.h"
#include "engine/scene/Component.h"

namespace engine {

// Draws one mesh in its object's placement, tinted by a colour. The built-in
// meshes are unit-sized and centred on the object: a box and a sphere of
// size 1, a cylinder of diameter 1 and height 1 along y, a quad of 1 by 1 in
// the x/y plane facing -z. Custom meshes are named by an id the renderer knows.
// Renderers with the same mesh are drawn together, instanced.
class Renderer final : public Component {
public:
    enum class Mesh { Box, Cylinder, Sphere, Quad, Custom };

    Renderer() = default;
    explicit Renderer(Mesh mesh, Color color = Color::white) : color_(color) { SetMesh(mesh); }

    [[nodiscard]] Mesh mesh() const { return mesh_; }
    // Resets the local bounds to the mesh's own.
    void SetMesh(Mesh mesh);
    // Custom meshes: the renderer's id (>= 0) and bounds in local units.
    [[nodiscard]] int customMeshId() const { return customMeshId_; }
    void SetCustomMesh(int id, const Bounds& localBounds);

    [[nodiscard]] const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }

    [[nodiscard]] bool castShadows() const { return castShadows_; }
    void SetCastShadows(bool cast) { castShadows_ = cast; }

    // Placed once and left where it is (a wall, a desk): its shadow is kept
    // from frame to frame and drawn again only when a static renderer comes,
    // goes, moves or changes. One that moves anyway is still drawn right,
    // only at the cost of drawing every static shadow again.
    [[nodiscard]] bool isStatic() const { return static_; }
    void SetStatic(bool still) { static_ = still; }

    // Local units, before the object's transform.
    [[nodiscard]] const Bounds& localBounds() const { return localBounds_; }
    void SetLocalBounds(const Bounds& b) { localBounds_ = b; }
    // The world-space box around the transformed local bounds.
    [[nodiscard]] Bounds worldBounds() const;

    // Whether it is drawn: enabled, on an active object.
    [[nodiscard]] bool visible() const { return isActiveAndEnabled(); }

private:
    Mesh mesh_ = Mesh::Box;
    int customMeshId_ = -1;
    Color color_ = Color::white;
    bool castShadows_ = true;
    bool static_ = false;
    Bounds localBounds_{glm::vec3(0.0f), glm::vec3(1.0f)};
};

}  // namespace engine
