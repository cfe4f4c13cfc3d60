#include "game/ui/ClearOfButtons.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace game {

void ClearOfButtons::Start() {
    panel_ = gameObject().GetComponent<engine::RectTransform>();
    if (panel_) basePosition_ = panel_->anchoredPosition();
}

void ClearOfButtons::Update() {
    engine::RectTransform* panel = panel_.get();
    const engine::Canvas* canvas = panel ? panel->canvas() : nullptr;
    if (!canvas) return;
    // Measured where the layout put the panel, not where it was lifted to.
    panel->SetAnchoredPosition(basePosition_);
    const engine::Rect at = panel->screenRect();
    float rise = 0.0f;  // screen pixels
    for (const auto& ref : buttons) {
        const engine::RectTransform* b = ref.get();
        if (!b || !b->gameObject().activeInHierarchy()) continue;
        const engine::Rect r = b->screenRect();
        const bool sideBySide = r.xMax() <= at.xMin() || at.xMax() <= r.xMin();
        if (!sideBySide && at.yMax() > r.yMin()) rise = std::max(rise, at.yMax() - r.yMin());
    }
    if (rise <= 0.0f) return;
    // Screen y grows downwards, canvas y upwards.
    panel->SetAnchoredPosition(basePosition_ + glm::vec2(0.0f, rise / canvas->scaleFactor() + gap));
}

}  // namespace game
