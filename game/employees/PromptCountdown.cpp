/*
 * Each frame, turns the mood's clock into a share of time left and draws it as fill and colour on
 * the ring of each active panel. Nothing is stored between frames, so a timer reset shows at the
 * next update.
 */
#include "game/employees/PromptCountdown.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeStateController.h"

namespace game {
namespace {

constexpr engine::Color kPlenty{0.2f, 0.72f, 0.3f, 1.0f};
constexpr engine::Color kHalf{0.96f, 0.62f, 0.12f, 1.0f};
constexpr engine::Color kLittle{0.88f, 0.16f, 0.12f, 1.0f};

engine::Color Mix(const engine::Color& a, const engine::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

float PromptCountdown::Left(float counted, float lasts) {
    // Also guards the division; 3 seconds counted of 12 leave 0.75.
    if (!(lasts > 0.0f)) return 0.0f;
    return std::clamp(1.0f - counted / lasts, 0.0f, 1.0f);
}

engine::Color PromptCountdown::ColourFor(float left) {
    // Both halves meet at kHalf when left is 0.5; at 0.75 the mix is midway between kHalf and
    // kPlenty.
    if (left >= 0.5f) return Mix(kHalf, kPlenty, (left - 0.5f) * 2.0f);
    return Mix(kLittle, kHalf, left * 2.0f);
}

void PromptCountdown::Update() {
    // Only looked at: unseen, it rests.
    if (!world().presented()) {
        StopUpdating();
        return;
    }
    const EmployeeController* e = employee.get();
    const EmployeeStateController* mood = e ? e->EmployeeStateController() : nullptr;
    if (!mood) return;
    for (const Ring& r : rings) {
        const engine::GameObject* panel = r.panel.get();
        engine::Image* ring = r.ring.get();
        // A hidden panel's ring keeps its last fill.
        if (!panel || !ring || !panel->activeSelf()) continue;
        const float left = Left(mood->LastActionTime(), mood->NextRequestTime());
        ring->SetFillAmount(left);
        ring->SetColor(ColourFor(left));
    }
}

}  // namespace game
