#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/SiblingCache.h"

namespace engine {

class PointerRouter;
class RectTransform;

// A pressable UI element: its object's RectTransform is where it can be hit,
// even without a graphic. A click is a press and a release over the same
// button, routed by the PointerRouter in the frame's input step; the click
// listeners run there, in the order they were added. A button that is not
// interactable still catches pointers (so nothing under it is pressed) but
// never clicks.
class Button final : public Component {
public:
    // Listeners: onClick().Add(owner, handler) so that none outlives its owner.
    [[nodiscard]] Event<>& onClick() { return onClick_; }

    [[nodiscard]] bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }

    // A pointer went down on the button and is over it now: the renderer
    // shows it pushed in.
    [[nodiscard]] bool isPressed() const { return held_; }

    [[nodiscard]] RectTransform* rectTransform() const;

private:
    friend class PointerRouter;

    Event<> onClick_;
    bool interactable_ = true;
    bool held_ = false;
    SiblingCache<RectTransform> rectTransform_;
};

}  // namespace engine
