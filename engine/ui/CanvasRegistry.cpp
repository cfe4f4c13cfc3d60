/*
 * Keeps a world's enabled canvases in a list sorted by instance id. Canvases add and remove
 * themselves, and readers get plain pointers to the live ones, either in that order or sorted for
 * drawing.
 */
#include "engine/ui/CanvasRegistry.h"

#include <algorithm>
#include <memory>

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

CanvasRegistry& CanvasRegistry::Of(World& world) {
    if (auto* existing = world.GetService<CanvasRegistry>()) return *existing;
    return world.SetService(std::make_unique<CanvasRegistry>());
}

void CanvasRegistry::Add(Canvas& canvas) {
    // Dropping the canvas's old entry prevents duplicates, and dropping dead references leaves
    // only live ones for the search below to dereference.
    std::erase_if(entries_, [&](const Ref<Canvas>& r) { return !r || r.get() == &canvas; });
    // Creation order, whatever the order of enabling.
    const auto at = std::find_if(entries_.begin(), entries_.end(), [&](const Ref<Canvas>& r) {
        // Inserting 5 into 3, 7 gives 3, 5, 7.
        return r->instanceId() > canvas.instanceId();
    });
    entries_.insert(at, Ref<Canvas>(canvas));
}

void CanvasRegistry::Remove(const Canvas& canvas) {
    std::erase_if(entries_, [&](const Ref<Canvas>& r) { return !r || r.get() == &canvas; });
}

std::vector<Canvas*> CanvasRegistry::canvases() const {
    std::vector<Canvas*> out;
    CopyCanvases(out);
    return out;
}

void CanvasRegistry::CopyCanvases(std::vector<Canvas*>& out) const {
    out.clear();
    out.reserve(entries_.size());
    for (const Ref<Canvas>& r : entries_) {
        // A reference that died since the last Add or Remove is still listed, so it is skipped
        // here.
        if (Canvas* c = r.get()) out.push_back(c);
    }
}

std::vector<Canvas*> CanvasRegistry::DrawOrder() const {
    std::vector<Canvas*> out = canvases();
    // The sort must be stable: canvases that tie keep their creation order from canvases().
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        const bool aWorld = a->renderMode() == Canvas::RenderMode::WorldSpace;
        const bool bWorld = b->renderMode() == Canvas::RenderMode::WorldSpace;
        if (aWorld != bWorld) return aWorld;
        return a->sortingOrder() < b->sortingOrder();
    });
    return out;
}

}  // namespace engine
