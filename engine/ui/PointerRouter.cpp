#include "engine/ui/PointerRouter.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace {

// The routing looks this up for every element of every canvas on every
// event; an exact type test is much cheaper than a dynamic cast, and
// RectTransform is final.
RectTransform* findRectTransform(const GameObject& go) {
    for (const auto& c : go.components()) {
        const Component& component = *c;
        if (typeid(component) == typeid(RectTransform)) return static_cast<RectTransform*>(c.get());
    }
    return nullptr;
}

// A stable sort of a few elements that allocates nothing, unlike
// std::stable_sort's buffer: hit tests come many times a second.
template <class T, class Less>
void StableSortSmall(std::vector<T>& v, Less less) {
    for (std::size_t i = 1; i < v.size(); ++i) {
        for (std::size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
    }
}

// A button counts even when it is not interactable, so it still blocks what lies beneath it.
bool IsTarget(const RectTransform& rt) {
    if (const Graphic* g = rt.graphic(); g && g->enabled() && g->raycastTarget()) return true;
    const Button* b = rt.button();
    return b && b->enabled();
}

}  // namespace

PointerRouter::PointerRouter(World& world) : world_(&world) {
    // Room for the canvases of a busy scene, so that hit tests allocate
    // nothing when more come on screen than ever before.
    constexpr std::size_t kCanvases = 64;
    scratch_.reserve(kCanvases);
    canvasObjects_.reserve(kCanvases);
    screenSpace_.reserve(kCanvases);
    worldSpace_.reserve(kCanvases);
}

void PointerRouter::PointerDown(int pointerId, const glm::vec2& screen) {
    queue_.push_back({Kind::Down, pointerId, screen});
}

void PointerRouter::PointerMove(int pointerId, const glm::vec2& screen) {
    queue_.push_back({Kind::Move, pointerId, screen});
}

void PointerRouter::PointerUp(int pointerId, const glm::vec2& screen) {
    queue_.push_back({Kind::Up, pointerId, screen});
}

void PointerRouter::Wheel(const glm::vec2& screen, float pixels) {
    queue_.push_back({Kind::Wheel, kScriptedPointer, screen, pixels});
}

void PointerRouter::Click(const glm::vec2& screen) {
    PointerDown(kScriptedPointer, screen);
    PointerUp(kScriptedPointer, screen);
}

bool PointerRouter::IsReachable(const Button& button, glm::vec2* at) const {
    if (!button.isActiveAndEnabled() || !button.interactable()) return false;
    const RectTransform* rt = button.rectTransform();
    if (!rt) return false;
    const Canvas* canvas = rt->canvas();
    if (!canvas || !canvas->isActiveAndEnabled()) return false;
    // Where it is on screen may wait for this.
    beforeHitTest_.Raise();
    const glm::vec2 centre = rt->LocalToScreenPoint(rt->rect().center());
    const Rect screen{0.0f, 0.0f, canvas->screenSize().x, canvas->screenSize().y};
    if (!screen.Contains(centre)) return false;
    // A target over the centre need not fail this: a label that is a child of the button leads
    // back to it through buttonFor. ButtonAt raises beforeHitTest_ again, so its handlers run
    // twice for one call here.
    if (ButtonAt(centre) != &button) return false;
    if (at) *at = centre;
    return true;
}

bool PointerRouter::Press(Button& button) {
    glm::vec2 centre;
    if (!IsReachable(button, &centre)) return false;
    // The click is only queued and is hit-tested again at delivery, so a true result does not
    // promise that onClick_ is raised.
    Click(centre);
    return true;
}

GameObject* PointerRouter::Raycast(const glm::vec2& screen) const {
    RectTransform* hit = raycastElement(screen);
    return hit ? &hit->gameObject() : nullptr;
}

Button* PointerRouter::ButtonAt(const glm::vec2& screen) const {
    return buttonFor(raycastElement(screen));
}

// The nearest enabled button ends the walk even when it is not interactable, so the press is not
// passed to one further up; disabled buttons are stepped over. parentRect is null at a canvas's
// own element, which keeps the walk inside one tree.
Button* PointerRouter::buttonFor(RectTransform* element) {
    for (RectTransform* rt = element; rt; rt = rt->parentRect()) {
        Button* b = rt->button();
        if (b && b->enabled()) return b->interactable() ? b : nullptr;
    }
    return nullptr;
}

ScrollView* PointerRouter::scrollFor(RectTransform* element) {
    for (RectTransform* rt = element; rt; rt = rt->parentRect()) {
        auto* view = rt->gameObject().GetComponent<ScrollView>();
        if (view && view->enabled()) return view;
    }
    return nullptr;
}

RectTransform* PointerRouter::raycastElement(const glm::vec2& screen) const {
    beforeHitTest_.Raise();
    const auto* registry = world_->GetService<CanvasRegistry>();
    if (!registry) return nullptr;
    registry->CopyCanvases(scratch_);
    canvasObjects_.clear();
    for (const Canvas* c : scratch_) canvasObjects_.push_back(&c->gameObject());
    std::sort(canvasObjects_.begin(), canvasObjects_.end());

    // Screen space: higher sort order first, then the later canvas.
    std::vector<Canvas*>& screenSpace = screenSpace_;
    std::vector<WorldHit>& worldSpace = worldSpace_;
    screenSpace.clear();
    worldSpace.clear();
    const Camera* rayCamera = nullptr;
    Ray ray;
    for (Canvas* c : scratch_) {
        if (c->gameObject().destroyQueued()) continue;
        if (c->renderMode() == Canvas::RenderMode::ScreenSpace) {
            screenSpace.push_back(c);
            continue;
        }
        // One ray per camera, however many canvases it sees.
        const Camera* cam = c->eventCamera();
        if (!cam || !c->rectTransform()) continue;
        if (cam != rayCamera) {
            rayCamera = cam;
            ray = cam->ScreenPointToRay(screen);
        }
        glm::vec2 p;
        float distance = 0.0f;
        if (c->RayToCanvas(ray, p, distance)) worldSpace.push_back({c, p, distance});
    }
    // The registry keeps creation order, so a stable sort puts later ones
    // last among equals; walk each list back to front.
    StableSortSmall(screenSpace, [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder() < b->sortingOrder();
    });
    for (auto it = screenSpace.rbegin(); it != screenSpace.rend(); ++it) {
        Canvas* c = *it;
        const RectTransform* root = c->rectTransform();
        glm::vec2 p;
        float distance = 0.0f;
        if (!root || !c->ScreenToCanvas(screen, p, distance)) continue;
        if (RectTransform* hit = hitTree(*root, c->rootRect(), p)) return hit;
    }
    StableSortSmall(worldSpace, [](const WorldHit& a, const WorldHit& b) {
        if (a.canvas->sortingOrder() != b.canvas->sortingOrder()) {
            return a.canvas->sortingOrder() < b.canvas->sortingOrder();
        }
        return a.distance > b.distance;
    });
    for (auto it = worldSpace.rbegin(); it != worldSpace.rend(); ++it) {
        if (RectTransform* hit =
                hitTree(*it->canvas->rectTransform(), it->canvas->rootRect(), it->point)) {
            return hit;
        }
    }
    return nullptr;
}

RectTransform* PointerRouter::hitTree(const RectTransform& node, const Rect& rect,
                                      const glm::vec2& p) const {
    const auto& children = node.transform().children();
    for (std::size_t i = children.size(); i-- > 0;) {
        const GameObject& go = children[i]->gameObject();
        // Objects queued for removal at the end of the frame are gone already
        // for the pointer, so one tap cannot reach a closing panel twice.
        if (!go.activeSelf() || go.destroyQueued()) continue;
        RectTransform* child = findRectTransform(go);
        // A nested canvas is a tree of its own, with its own order.
        if (!child || std::binary_search(canvasObjects_.begin(), canvasObjects_.end(), &go)) {
            continue;
        }
        // A leaf that takes no pointer can never be the answer: no need to
        // find where the point falls in it.
        if (child->transform().children().empty() && !IsTarget(*child)) continue;
        glm::vec2 local;
        // An element scaled flat covers nothing, nor do its children.
        if (!child->ParentToLocal(rect, p, local)) continue;
        if (RectTransform* hit = hitTree(*child, child->RectIn(rect), local)) return hit;
    }
    if (rect.Contains(p) && IsTarget(node)) return const_cast<RectTransform*>(&node);
    return nullptr;
}

bool PointerRouter::LastPosition(int pointerId, glm::vec2& at) const {
    const auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return false;
    at = it->second.position;
    return true;
}

void PointerRouter::prune() {
    std::erase_if(pointers_, [](const auto& entry) {
        return !entry.second.down && entry.first != kMousePointer;
    });
    pruneAt_ = std::max<std::size_t>(64, 2 * pointers_.size());
}

void PointerRouter::ProcessInput() {
    // Two lists take turns, so that delivering allocates nothing.
    std::vector<QueuedEvent> events = std::move(spareQueue_);
    events.clear();
    events.swap(queue_);
    lastDown_.valid = false;
    for (const QueuedEvent& e : events) {
        if (observer_) observer_(e.kind, e.pointerId, e.position, e.amount);
        deliver(e);
    }
    lastDown_.valid = false;
    events.clear();
    spareQueue_ = std::move(events);
}

void PointerRouter::deliver(const QueuedEvent& e) {
    // A tap's up, right after its down at the same point with nothing run in
    // between (no click handler, nobody told before hit tests), finds what
    // the down found: the hit test is not made twice.
    const bool asDown = lastDown_.valid && e.kind == Kind::Up &&
                        e.pointerId == lastDown_.pointerId && e.position == lastDown_.position &&
                        beforeHitTest_.HeldCount() == 0;
    lastDown_.valid = false;
    if (e.kind == Kind::Wheel) {
        if (ScrollView* view = scrollFor(raycastElement(e.position)))
            view->ScrollByPixels(e.amount);
        return;
    }
    if (pointers_.size() >= pruneAt_ && !pointers_.contains(e.pointerId)) prune();
    PointerState& state = pointers_[e.pointerId];
    state.position = e.position;
    switch (e.kind) {
        case Kind::Down: {
            // A down without the up of the last press drops that press.
            if (Button* old = state.pressed.get()) old->held_ = false;
            RectTransform* hit = raycastElement(e.position);
            Button* b = buttonFor(hit);
            lastDown_ = {true, e.pointerId, e.position, b};
            state.down = true;
            state.pressed = b;
            state.scroll = scrollFor(hit);
            state.start = e.position;
            state.last = e.position;
            state.dragging = false;
            if (b) b->held_ = true;
            break;
        }
        case Kind::Move: {
            if (!state.down) break;
            if (ScrollView* view = state.scroll.get()) {
                if (!state.dragging) {
                    const auto* screen = world_->GetService<Screen>();
                    const float slop = kDragSlopPoints * (screen ? screen->pixelRatio() : 1.0f);
                    state.dragging = glm::distance(e.position, state.start) > slop;
                    // A drag presses nothing, wherever it ends.
                    if (state.dragging) {
                        if (Button* pressed = state.pressed.get()) pressed->held_ = false;
                        state.pressed.Reset();
                        state.last = state.start;
                    }
                }
                if (state.dragging) {
                    // The lines follow the finger: up the screen is on through the text.
                    view->ScrollByPixels(state.last.y - e.position.y);
                    state.last = e.position;
                    break;
                }
            }
            if (Button* pressed = state.pressed.get()) {
                pressed->held_ = ButtonAt(e.position) == pressed;
            }
            break;
        }
        case Kind::Up: {
            if (!state.down) break;
            Button* pressed = state.pressed.get();
            state.down = false;
            state.pressed.Reset();
            state.scroll.Reset();
            state.dragging = false;
            if (!pressed) break;
            pressed->held_ = false;
            if ((asDown ? lastDown_.button : ButtonAt(e.position)) == pressed) {
                pressed->onClick_.Raise();
            }
            break;
        }
        case Kind::Wheel:
            break;  // delivered above
    }
}

}  // namespace engine
