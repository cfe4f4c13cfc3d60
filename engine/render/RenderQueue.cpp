/*
 * Resets a frame's lists between frames and counts the draws and instances they hold.
 */
#include "engine/render/RenderQueue.h"

namespace engine {

// Leaves staticShadowVersion alone, since it is compared from one frame to the next.
void RenderQueue::Clear() {
    hasCamera = false;
    sceneOutlineSize = 0;
    for (auto& list : meshes) list.clear();
    shadowCasters.fill(0);
    staticCasters.fill(0);
    particles.clear();
    worldUi.clear();
    screenUi.clear();
    worldUiBatches.clear();
    screenUiBatches.clear();
    renderersSeen = 0;
    renderersCulled = 0;
    uiElements.clear();
}

int RenderQueue::DrawCalls() const {
    int draws = 0;
    if (hasCamera) {
        for (std::size_t k = 0; k < kMeshKindCount; ++k) {
            // shadowCasters counts the static ones too, so only a surplus means moving casters: 5
            // casters, 5 of them static, add no shadow draw.
            draws += (meshes[k].empty() ? 0 : 1) + (shadowCasters[k] > staticCasters[k] ? 1 : 0);
        }
        draws += particles.empty() ? 0 : 1;
        draws += static_cast<int>(worldUiBatches.size());
    }
    draws += static_cast<int>(screenUiBatches.size());
    return draws;
}

std::size_t RenderQueue::InstanceCount() const {
    std::size_t n = 0;
    for (const auto& list : meshes) n += list.size();
    return n;
}

}  // namespace engine
