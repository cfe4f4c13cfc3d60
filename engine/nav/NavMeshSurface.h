#pragma once

#include "engine/nav/NavGeometry.h"
#include "engine/scene/Component.h"

namespace engine {

// Rebuilds the world's navigation mesh from the NavModifier boxes of the
// scene. Like the platform's surface component, where it sits does not
// matter: by default it collects every active modifier of the world; with
// collectChildrenOnly it collects those under its own object.
class NavMeshSurface : public Component {
public:
    bool collectChildrenOnly = false;

    // Gathers the geometry and starts a rebuild on the world's NavSystem,
    // which builds only the changed tiles (over the next frames, or at once
    // when its rebuilds are synchronous). Without a NavSystem it only gathers.
    void BuildNavMesh();

    // Rebuilds asked for so far.
    [[nodiscard]] int buildCount() const { return buildCount_; }
    // What the last build read.
    [[nodiscard]] const NavGeometry& lastGeometry() const { return geometry_; }

private:
    NavGeometry geometry_;
    int buildCount_ = 0;
};

}  // namespace engine
