/*
 * Lights a bubble and its employee together while the bubble is held or pointed at. Enabling
 * starts a routine that refreshes once a frame; each refresh asks the buttons gathered at start,
 * then the pointer, and passes one yes or no to the code that switches the highlight and recolours
 * the edges. Disabling puts both out.
 */
#include "game/employees/BubbleLink.h"

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/RectTransform.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeUIController.h"

namespace game {

void BubbleLink::Start() {
    for (engine::Button* b : gameObject().GetComponentsInChildren<engine::Button>(true)) {
        buttons_.emplace_back(b);
    }
}

bool BubbleLink::hovered(const engine::GameObject& panel) const {
    const auto* router = world().GetService<engine::PointerRouter>();
    glm::vec2 at;
    if (!router || !router->LastPosition(engine::PointerRouter::kMousePointer, at)) return false;
    const auto* rect = panel.GetComponent<engine::RectTransform>();
    // Most bubbles are nowhere near the mouse: only those under it ask what is on top.
    if (!rect || !rect->screenRect().Contains(at)) return false;
    // The topmost hit must lie on this bubble's own canvas, so a panel drawn over this one keeps
    // it dark.
    const engine::GameObject* hit = router->Raycast(at);
    const engine::Canvas* canvas = hit ? hit->GetComponentInParent<engine::Canvas>() : nullptr;
    return canvas && &canvas->gameObject() == &gameObject();
}

void BubbleLink::OnEnable() {
    // Only a player looking at the screen can point at a bubble.
    if (world().presented()) StartRoutine(LightEveryFrame());
}

void BubbleLink::OnDisable() {
    light(false);
}

engine::Routine BubbleLink::LightEveryFrame() {
    // Started after the layout's own routine, so resumed after it.
    for (;;) {
        co_await engine::WaitForFrame{};
        refresh();
    }
}

void BubbleLink::refresh() {
    const auto* ui = gameObject().GetComponent<EmployeeUIController>();
    const engine::GameObject* panel = ui ? ui->activeObject() : nullptr;
    bool on = false;
    if (panel) {
        for (const auto& ref : buttons_) {
            const engine::Button* b = ref.get();
            // A button hidden or disabled while pressed does not count as held.
            if (b && b->isPressed() && b->isActiveAndEnabled()) on = true;
        }
        on = on || hovered(*panel);
    }
    light(on);
}

void BubbleLink::light(bool on) {
    // Looked up on demand, because the employee is set from outside and may come late.
    if (!highlight_) {
        if (const EmployeeController* e = employee.get()) {
            if (engine::Transform* t = e->transform().Find(kHighlightName)) {
                highlight_ = &t->gameObject();
            }
        }
    }
    if (engine::GameObject* h = highlight_.get(); h && h->activeSelf() != on) h->SetActive(on);
    // The highlight is checked before this exit, so one found late still catches up; the edges are
    // recoloured only on a change.
    if (on == lit_) return;
    lit_ = on;
    for (const auto& ref : edges) {
        if (engine::Image* image = ref.get()) image->SetColor(on ? kLit : unlit);
    }
}

}  // namespace game
