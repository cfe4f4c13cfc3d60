#include "engine/ui/ScreenLayout.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ScreenLayout::Frame ScreenLayout::frame() const {
    const Canvas* canvas = gameObject().GetComponent<Canvas>();
    if (!canvas) return {};
    return Frame{canvas->rootRect(), canvas->safeRect(), canvas->pointsPerUnit()};
}

bool ScreenLayout::Refresh() {
    if (!arrange) return false;
    const Frame now = frame();
    const std::uint64_t k = key ? key() : 0;
    if (arranged_ && now == last_ && k == lastKey_) return false;
    arranged_ = true;
    last_ = now;
    lastKey_ = k;
    arrange(now);
    return true;
}

void ScreenLayout::Place(RectTransform& element, const Rect& parentRect, const Rect& rect) {
    const glm::vec2 pivot = element.pivot();
    element.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    element.SetSizeDelta(rect.size());
    element.SetAnchoredPosition(rect.min() - parentRect.min() + pivot * rect.size());
}

void ScreenLayout::Awake() {
    // A screen that changes between frames is seen by the first hit test
    // after it, so a tap is never routed through the last screen's layout.
    if (auto* router = world().GetService<PointerRouter>()) {
        router->beforeHitTest().Add(*this, [this] {
            if (isActiveAndEnabled()) Refresh();
        });
    }
    Refresh();
}

void ScreenLayout::Update() {
    Refresh();
}

}  // namespace engine
