#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Rect.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class RectTransform;
class ScrollView;
class World;

// Takes pointer events (mouse, touch, scripted presses) and delivers them to
// buttons in the frame's input step, so click handlers never run inside
// another component's update. The app installs it as a world service and
// calls ProcessInput from the runtime's input hook:
//
//   auto& router = world.SetService(std::make_unique<PointerRouter>(world));
//   runtime.SetInputHook([&router] { router.ProcessInput(); });
//
// A pointer reaches the topmost raycast target under it (an enabled graphic
// that is a raycast target, or an enabled button): screen-space canvases
// before world-space ones, later siblings before earlier ones, children
// before their parent. That target hides everything beneath it; the press
// goes to the nearest enabled button at or above it in its tree, and only if
// that button is interactable. Inactive objects, objects queued for
// destruction and disabled components are never hit. A click is a press and a release over the same
// button.
//
// A press on a ScrollView (or inside one) that moves further than a finger's
// slop becomes a drag: it scrolls the view and presses nothing. The wheel
// scrolls the view under the pointer.
//
// Positions are screen pixels: origin top-left, x right, y down.
class PointerRouter {
public:
    // The pointer id used by Click and Press; front ends use others (the
    // mouse 0, touches their finger ids).
    static constexpr int kScriptedPointer = -1;
    // The id both front ends give the mouse.
    static constexpr int kMousePointer = 0;

    explicit PointerRouter(World& world);
    PointerRouter(const PointerRouter&) = delete;
    PointerRouter& operator=(const PointerRouter&) = delete;

    // Queue events for the next ProcessInput, in order. pointerId: any int.
    void PointerDown(int pointerId, const glm::vec2& screen);
    void PointerMove(int pointerId, const glm::vec2& screen);
    void PointerUp(int pointerId, const glm::vec2& screen);
    // The wheel over a screen point: `pixels` moves the view under it that
    // far towards the end of its text (negative: back towards its start).
    void Wheel(const glm::vec2& screen, float pixels);

    // Points a press may move before it is a drag.
    static constexpr float kDragSlopPoints = 10.0f;

    // A tap at a screen point: a press and a release there, next input step.
    void Click(const glm::vec2& screen);
    // Taps the button at its centre, the way a finger would. False, queueing
    // nothing, when a tap there would not reach this button now: it or its
    // object is inactive or disabled, it is not interactable, it is not under
    // an enabled canvas, its centre is off screen, or something covers it.
    bool Press(Button& button);
    // Whether Press(button) would tap it; `at` receives its centre in pixels.
    [[nodiscard]] bool IsReachable(const Button& button, glm::vec2* at = nullptr) const;

    // Delivers the queued events; events queued by the click handlers wait
    // for the next call.
    void ProcessInput();

    enum class Kind { Down, Move, Up, Wheel };
    // Called with each event just before it is delivered, in order: what a
    // recording of the game needs to press the same buttons again.
    // `amount` is the wheel's pixels (0 for the others).
    using DeliveryObserver =
        std::function<void(Kind, int pointerId, const glm::vec2& screen, float amount)>;
    void SetDeliveryObserver(DeliveryObserver observer) { observer_ = std::move(observer); }
    [[nodiscard]] std::size_t pendingEvents() const { return queue_.size(); }

    // Raised before every hit test (a delivered event, Press, IsReachable,
    // Raycast, ButtonAt): whoever puts elements in place only when they may
    // be hit does it here.
    [[nodiscard]] Event<>& beforeHitTest() { return beforeHitTest_; }

    // Where the pointer was at its last delivered event, pressed or not (the
    // mouse hovering); false for a pointer never seen.
    [[nodiscard]] bool LastPosition(int pointerId, glm::vec2& at) const;

    // The topmost raycast target under a screen point, or none.
    [[nodiscard]] GameObject* Raycast(const glm::vec2& screen) const;
    // The button a tap at a screen point would press, or none.
    [[nodiscard]] Button* ButtonAt(const glm::vec2& screen) const;

private:
    struct QueuedEvent {
        Kind kind;
        int pointerId;
        glm::vec2 position;
        float amount = 0.0f;
    };
    struct PointerState {
        bool down = false;
        Ref<Button> pressed;
        glm::vec2 position{0.0f};
        Ref<ScrollView> scroll;  // the view a drag from this press would move
        glm::vec2 start{0.0f};
        glm::vec2 last{0.0f};
        bool dragging = false;
    };
    // Forgets the pointers not held down (the mouse's place is kept): called
    // as the map doubles, so any number of ids costs each one a constant.
    void prune();

    RectTransform* raycastElement(const glm::vec2& screen) const;
    RectTransform* hitTree(const RectTransform& node, const Rect& rect, const glm::vec2& p) const;
    static Button* buttonFor(RectTransform* element);
    static ScrollView* scrollFor(RectTransform* element);
    void deliver(const QueuedEvent& e);

    World* world_;
    mutable Event<> beforeHitTest_;
    std::vector<QueuedEvent> queue_;
    DeliveryObserver observer_;
    // By id, each found at once; lifted ones are forgotten as more come.
    std::unordered_map<int, PointerState> pointers_;
    std::size_t pruneAt_ = 64;
    std::vector<QueuedEvent> spareQueue_;
    // What the last down of this delivery found, for its up.
    struct LastDown {
        bool valid = false;
        int pointerId = 0;
        glm::vec2 position{0.0f};
        Button* button = nullptr;
    };
    LastDown lastDown_;
    // A hit test's lists, kept so that it allocates nothing.
    struct WorldHit {
        Canvas* canvas;
        glm::vec2 point;
        float distance;
    };
    mutable std::vector<Canvas*> scratch_;
    mutable std::vector<const GameObject*> canvasObjects_;  // sorted, for nested canvases
    mutable std::vector<Canvas*> screenSpace_;
    mutable std::vector<WorldHit> worldSpace_;
};

}  // namespace engine
