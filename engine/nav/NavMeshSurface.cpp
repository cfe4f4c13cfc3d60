/*
 * Gathers the enabled NavModifiers as walkable or obstacle boxes and hands them to the NavSystem,
 * which is asked for a rebuild.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/nav/NavModifier.h"
#include "engine/nav/NavSystem.h"
#include "engine/scene/World.h"

namespace engine {

void NavMeshSurface::BuildNavMesh() {
    geometry_.Clear();
    const std::vector<NavModifier*> modifiers =
        collectChildrenOnly ? gameObject().GetComponentsInChildren<NavModifier>()
                            : world().FindObjectsOfType<NavModifier>();
    for (const NavModifier* m : modifiers) {
        if (!m->enabled()) continue;
        const Transform& t = m->transform();
        NavBox box;
        box.center = t.TransformPoint(m->center);
        // A mirrored object has a negative scale; abs keeps the extents positive.
        box.halfExtents = glm::abs(m->halfExtents * t.lossyScale());
        // The box turns about the vertical axis only, so the object's pitch and roll do not reach
        // it.
        box.yawDegrees = t.eulerAngles().y;
        if (m->kind == NavModifier::Kind::Walkable) {
            geometry_.AddWalkable(box);
        } else {
            geometry_.AddObstacle(box);
        }
    }
    // Counts collections of geometry, also when there is no NavSystem to rebuild the mesh.
    ++buildCount_;
    if (NavSystem* nav = world().GetService<NavSystem>()) nav->RequestRebuild(geometry_);
}

}  // namespace engine
