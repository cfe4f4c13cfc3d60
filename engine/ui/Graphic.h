#pragma once

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/SiblingCache.h"

namespace engine {

class RectTransform;

// Something drawn in a UI element's rectangle (an image or a text label). A
// raycast target catches pointers over its rectangle: it stops them reaching
// anything beneath, and hands them to the nearest button at or above it.
class Graphic : public Component {
public:
    // Channels nominally 0..1; the colour tints the sprite or the glyphs.
    [[nodiscard]] const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }

    [[nodiscard]] bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }

    [[nodiscard]] RectTransform* rectTransform() const;

protected:
    explicit Graphic(Color color = Color::white) : color_(color) {}

private:
    Color color_;
    bool raycastTarget_ = true;
    SiblingCache<RectTransform> rectTransform_;
};

}  // namespace engine
