#pragma once

#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

class Canvas;
class World;

// The enabled canvases of a world, kept by the canvases themselves, so that
// the pointer routing and the renderer need not search the scene for them.
class CanvasRegistry {
public:
    // The world's registry, made on first use.
    static CanvasRegistry& Of(World& world);

    void Add(Canvas& canvas);
    void Remove(const Canvas& canvas);

    // Live canvases, in creation order.
    [[nodiscard]] std::vector<Canvas*> canvases() const;
    // The same into `out`, replacing what it held: no allocation once it is big enough.
    void CopyCanvases(std::vector<Canvas*>& out) const;

    // The order to draw them in: world-space ones first (by sort order, then
    // creation; the renderer sorts equal ones by depth), then screen-space
    // ones by sort order, then creation. Hit testing goes the other way.
    [[nodiscard]] std::vector<Canvas*> DrawOrder() const;

private:
    std::vector<Ref<Canvas>> entries_;
};

}  // namespace engine
