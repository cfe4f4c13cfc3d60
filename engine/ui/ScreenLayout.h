#pragma once

#include <cstdint>
#include <functional>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class RectTransform;

// Arranges the elements of a canvas from the screen it is shown on, the way
// a layout builder does: `arrange` is called with the canvas's constraints
// when the component starts and again whenever they change (a resize, a
// rotation, another pixel ratio or safe area), before that frame's pointer
// events are hit-tested and before it is drawn. The arrangement picks its
// shape from the constraints (narrow, short, roomy), never from a device.
//
// Goes on the canvas's own object. Elements it places keep their place
// until the next arrangement; their children follow through their anchors.
class ScreenLayout final : public Component {
public:
    // What an arrangement is made from, in canvas units of the root's space
    // (y up).
    struct Frame {
        Rect area;                   // the whole canvas
        Rect safe;                   // the part inside the screen's safe area
        float pointsPerUnit = 1.0f;  // how big a unit is for a finger
        [[nodiscard]] bool portrait() const { return area.height > area.width; }
        // Canvas units that make `points` points on screen.
        [[nodiscard]] float Units(float points) const { return points / pointsPerUnit; }
        // A rectangle of the canvas as fractions of the screen from its
        // top-left corner, y down (what a camera's frame is given in).
        [[nodiscard]] Rect Fractions(const Rect& r) const {
            return Rect{(r.x - area.x) / area.width, (area.yMax() - r.yMax()) / area.height,
                        r.width / area.width, r.height / area.height};
        }
        friend bool operator==(const Frame&, const Frame&) = default;
    };

    // Authored: places the elements. May be empty.
    std::function<void(const Frame&)> arrange;
    // Authored, may be empty: anything else the arrangement depends on (how
    // big the office is); it is made again when this gives another value.
    std::function<std::uint64_t()> key;

    // The canvas's constraints now.
    [[nodiscard]] Frame frame() const;
    // Arranges again if the constraints changed since the last time; true
    // when it did.
    bool Refresh();

    // Puts `element` at `rect`, given in its parent's own space (the space
    // whose rectangle is `parentRect`): fixed anchors at the parent's
    // bottom-left corner, so the place holds until set again. The element's
    // pivot is kept.
    static void Place(RectTransform& element, const Rect& parentRect, const Rect& rect);

protected:
    void Awake() override;
    void Update() override;

private:
    bool arranged_ = false;
    Frame last_;
    std::uint64_t lastKey_ = 0;
};

}  // namespace engine
