/*
 * Turns movement in screen pixels into a text's scroll offset: ScrollByPixels converts it to
 * canvas units, and ScrollBy adds them and clamps the sum to range(), which rests on the layout
 * recorded at the last draw.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

Text* ScrollView::text() const {
    return text_.Get(gameObject());
}

void ScrollView::Awake() {
    if (Text* t = text()) {
        t->SetOverflow(Text::Overflow::Scroll);
        t->SetRaycastTarget(true);
    }
}

float ScrollView::range() const {
    const Text* t = text();
    const auto* rt = gameObject().GetComponent<RectTransform>();
    if (!t || !rt || !t->drawn().drawn) return 0.0f;
    return std::max(0.0f, t->drawn().contentHeight - rt->rect().height);
}

void ScrollView::ScrollBy(float units) {
    Text* t = text();
    if (!t) return;
    // Before the first draw range() is 0, so the offset becomes 0 whatever it was.
    t->SetScrollOffset(std::clamp(t->scrollOffset() + units, 0.0f, range()));
}

void ScrollView::ScrollByPixels(float pixels) {
    const auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    // Screen pixels per canvas unit of this element, whatever the canvas's
    // scale or the element's.
    const float perUnit =
        glm::distance(rt->LocalToScreenPoint({0.0f, 0.0f}), rt->LocalToScreenPoint({0.0f, 1.0f}));
    // Without a canvas both points are (0, 0), and the division must be skipped.
    if (perUnit > 1e-6f) ScrollBy(pixels / perUnit);
}

}  // namespace engine
