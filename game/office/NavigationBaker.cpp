/*
 * Passes the bake straight on to the surface it is given.
 */
#include "game/office/NavigationBaker.h"

#include "engine/nav/NavMeshSurface.h"

namespace game {

void NavigationBaker::BakeNavMesh(engine::NavMeshSurface& surface) {
    surface.BuildNavMesh();
}

}  // namespace game
