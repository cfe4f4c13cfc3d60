/*
 * Picks something on screen that a new player has not been told about, frames it beside a card of
 * words, and stops the clock until a tap. Start decides once whether any of this runs; after that
 * Update and the CV event both lead to tryShow, which asks targetOf for something to point at and
 * hands it to show. While a hint is up, Update only calls place; dismiss marks the hint seen, in
 * memory and in the store. The clock's time scale is shared with the pause menu, so tryShow and
 * dismiss look whether the menu is open before they change it.
 */
#include "game/ui/FirstGameHints.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/KeyValueStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "game/core/EmployeeAIStats.h"
#include "game/core/EmployeeStats.h"
#include "game/core/GameMetaManager.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeStateController.h"
#include "game/employees/EmployeeUIController.h"
#include "game/employees/MoodMark.h"
#include "game/hiring/CVManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/ui/GameUIController.h"
#include "game/ui/PauseMenu.h"

namespace game {
namespace {

// Canvas units between what is pointed at and its frame, and to the card.
constexpr float kHoleMargin = 14.0f;
constexpr float kCardGap = 30.0f;
// Kept free between the card and the canvas's edges.
constexpr float kScreenMargin = 20.0f;

// Takes r's lower-left corner as an offset from the parent's centre; with both anchors at one
// point, the size delta is the whole size. Negative sides become 0, which collapses a shade that
// has no room left.
void Put(engine::RectTransform* rt, const engine::Rect& r) {
    if (!rt) return;
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.0f, 0.0f});
    rt->SetAnchoredPosition(r.min());
    rt->SetSizeDelta({std::max(r.width, 0.0f), std::max(r.height, 0.0f)});
}

}  // namespace

bool FirstGameHints::NewPlayer(const engine::KeyValueStore& store) {
    // Either key alone marks a returning player; the stored values are not read.
    return !store.HasKey(GameUIController::kBestKey) && !store.HasKey(GameUIController::kRecordKey);
}

std::string FirstGameHints::TextFor(Hint hint, const EmployeeStats& employees,
                                    const EmployeeAIStats& ai) {
    // A request left to run out and a slacking spell are both quoted at this amount; a plain No
    // passes through MoodMark::NoCost first.
    const long refusal = MoodMark::Points(ai.requestDeniedHappiness);
    switch (hint) {
        case Hint::Cv:
            return fmt::format(
                "A candidate! Hire for the price on the card, or reject. At a desk each hire "
                "earns $ {0} about every second; the happier the candidate, the dearer, and "
                "the more it takes before it rages.",
                employees.MoneyGenerated);
        case Hint::Request:
            return fmt::format(
                "An employee asks. Answer in the bubble before its ring runs out: Yes gives {0} "
                "mood back, No costs {1}, a request left to run out {2}. The face beside them "
                "tells how much more they take.",
                MoodMark::Points(ai.requestAcceptedHappiness),
                MoodMark::Points(MoodMark::NoCost(ai.requestDeniedHappiness)), refusal);
        case Hint::Slacker:
            return fmt::format(
                "Slacking! Every slacking spell costs {0} mood, whether or not you press To "
                "work!, which sends them back to earn.",
                refusal);
    }
    return {};
}

void FirstGameHints::Awake() {
    if (engine::Button* b = dismissButton.get()) b->onClick().Add(*this, [this] { dismiss(); });
    // Hidden before Start decides anything, so a run without hints does not show the panel either.
    if (engine::GameObject* p = panel.get()) p->SetActive(false);
}

void FirstGameHints::Start() {
    const auto* setting = world().GetService<Setting>();
    const auto* store = world().GetService<engine::KeyValueStore>();
    // Asked only once per scene: a game finished later in it is kept free of hints by lost_, not
    // by this flag.
    enabled_ = setting && setting->on && store && NewPlayer(*store) && GameMetaManager::Instance();
    if (!enabled_) {
        // A returning player, or a run without a reader: nothing to do, ever.
        StopUpdating();
        return;
    }
    for (int i = 0; i < kHintCount; ++i) {
        seen_[static_cast<std::size_t>(i)] =
            store->GetInt(kSeenKeys[static_cast<std::size_t>(i)]) != 0;
    }
    // From here on tryShow refuses, so no new hint stops the clock over a lost game.
    GameMetaManager::OnLoseGame.Add(*this, [this] { lost_ = true; });
    // The CV card is up as its event ends: the hint comes in the same frame,
    // before anyone could press past it.
    if (CVManager* cvs = GameMetaManager::CVs())
        cvs->OnNewCVGenerated.Add(*this, [this] { tryShow(); });
}

void FirstGameHints::OnDestroy() {
    GameMetaManager::OnLoseGame.RemoveAll(*this);
    // The CV schedule exists only while its coordinator does.
    if (enabled_ && GameMetaManager::Instance()) {
        if (CVManager* cvs = GameMetaManager::CVs()) cvs->OnNewCVGenerated.RemoveAll(*this);
    }
    // Leaving the scene never leaves the next one's time held.
    if (showing_) world().clock().SetTimeScale(1.0f);
}

// A CV counts only while its card is active in the HUD; the other two take the first employee in
// roster order whose shown bubble is of the right kind. With nullptr, tryShow goes on to the next
// hint.
engine::RectTransform* FirstGameHints::targetOf(Hint hint) const {
    if (hint == Hint::Cv) {
        const GameUIController* h = hud.get();
        const engine::GameObject* cv = h ? h->cvObject.get() : nullptr;
        return cv && cv->activeInHierarchy() ? cv->GetComponent<engine::RectTransform>() : nullptr;
    }
    const EmployeeManager* roster = GameMetaManager::Employee();
    if (!roster) return nullptr;
    for (const auto& ref : roster->EmployeeList()) {
        const EmployeeController* e = ref.get();
        const EmployeeUIController* ui = e ? e->EmployeeUIController() : nullptr;
        const engine::GameObject* shown = ui ? ui->activeObject() : nullptr;
        if (!shown) continue;
        // shown is not null here, so a bubble reference that is unset cannot match it.
        const bool asks = shown == ui->payRaise.get() || shown == ui->holidays.get();
        const bool slacks = shown == ui->forceWork.get();
        if ((hint == Hint::Request && asks) || (hint == Hint::Slacker && slacks)) {
            return shown->GetComponent<engine::RectTransform>();
        }
    }
    return nullptr;
}

void FirstGameHints::Update() {
    if (showing_) {
        // Placed anew on each update, so that frame, shades and card follow a target or a canvas
        // that changes while the hint waits.
        place();
        return;
    }
    // A bubble seen here was laid out at the end of the frame before.
    tryShow();
}

void FirstGameHints::tryShow() {
    const PauseMenu* pause = pauseMenu.get();
    if (showing_ || lost_ || (pause && pause->isOpen())) return;
    // Goes through the hints in their declared order but does not wait for an earlier one: with
    // the CV hint unseen and no card up, a request on screen gets its hint first.
    for (int i = 0; i < kHintCount; ++i) {
        if (seen_[static_cast<std::size_t>(i)]) continue;
        const auto hint = static_cast<Hint>(i);
        if (engine::RectTransform* target = targetOf(hint)) {
            show(hint, *target);
            return;
        }
    }
}

void FirstGameHints::show(Hint hint, engine::RectTransform& target) {
    showing_ = hint;
    target_ = &target;
    if (engine::Text* t = text.get()) {
        const EmployeeManager* roster = GameMetaManager::Employee();
        // The amounts come from the first employee with a state controller, else from these
        // defaults, as when the first CV arrives before any hire. Static, so that ai can point at
        // it.
        static const EmployeeAIStats kDefaultAi{};
        const EmployeeAIStats* ai = &kDefaultAi;
        if (roster) {
            for (const auto& ref : roster->EmployeeList()) {
                if (const EmployeeController* e = ref.get(); e && e->EmployeeStateController()) {
                    ai = &e->EmployeeStateController()->EmployeeAIStats();
                    break;
                }
            }
        }
        t->SetText(TextFor(hint, roster ? roster->EmployeeStats() : EmployeeStats{}, *ai) +
                   "\n\nTap anywhere to go on.");
    }
    if (engine::GameObject* p = panel.get()) p->SetActive(true);
    world().clock().SetTimeScale(0.0f);
    // Without this the panel could be drawn once with its parts where the last hint, or the
    // template, left them.
    place();
}

void FirstGameHints::place() {
    const engine::GameObject* p = panel.get();
    const engine::RectTransform* target = target_.get();
    const auto* own = p ? p->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Canvas* canvas = own ? own->canvas() : nullptr;
    // If the target has gone, the last layout stays and the hint still waits for its tap.
    if (!canvas || !target) return;
    // What is pointed at, in the canvas's units.
    const engine::Rect seen = target->screenRect();
    glm::vec2 a{0.0f};
    glm::vec2 b{0.0f};
    float distance = 0.0f;
    if (!canvas->ScreenToCanvas(seen.min(), a, distance) ||
        !canvas->ScreenToCanvas(seen.max(), b, distance)) {
        return;
    }
    const engine::Rect room = canvas->rootRect();
    // Screen y and canvas y run opposite ways, so the screen's min corner can come back as the
    // upper one. Sorting each axis first makes the margin widen the hole instead of shrinking it.
    engine::Rect hole = engine::Rect::MinMax(glm::min(a, b) - glm::vec2(kHoleMargin),
                                             glm::max(a, b) + glm::vec2(kHoleMargin));
    // Cut to the canvas, so a target at the edge leaves the shade on that side with no size rather
    // than a negative one.
    hole = engine::Rect::MinMax(glm::max(hole.min(), room.min()), glm::min(hole.max(), room.max()));
    // The upper and lower shades span the full width, the left and right ones only the hole's
    // height, so the four meet without overlapping.
    Put(shades[0].get(), engine::Rect::MinMax({room.xMin(), hole.yMax()}, room.max()));
    Put(shades[1].get(), engine::Rect::MinMax(room.min(), {room.xMax(), hole.yMin()}));
    Put(shades[2].get(),
        engine::Rect::MinMax({room.xMin(), hole.yMin()}, {hole.xMin(), hole.yMax()}));
    Put(shades[3].get(),
        engine::Rect::MinMax({hole.xMax(), hole.yMin()}, {room.xMax(), hole.yMax()}));
    Put(frame.get(), hole);
    // The words above what is pointed at, else beside it on the roomier
    // side, else below: where they first fit (slid along the side they
    // stand on), so they leave the employee under a bubble in sight; always
    // on the screen.
    if (engine::RectTransform* c = card.get()) {
        const glm::vec2 size = c->sizeDelta();
        const glm::vec2 lo = room.min() + glm::vec2(kScreenMargin);
        // The highest lower-left corner that keeps the card on screen. The outer max holds it at
        // lo or above when the card is larger than the canvas, since std::clamp needs its bounds
        // in order.
        const glm::vec2 hi = glm::max(lo, room.max() - size - glm::vec2(kScreenMargin));
        const bool left = hole.xMin() - room.xMin() > room.xMax() - hole.xMax();
        const float centredX = std::clamp(hole.center().x - size.x * 0.5f, lo.x, hi.x);
        const float centredY = std::clamp(hole.center().y - size.y * 0.5f, lo.y, hi.y);
        // Take a canvas from (-400, -300) to (400, 300), a hole from (-50, 100) to (50, 200) and a
        // card of 200 by 150: lo is (-380, -280) and hi (180, 130). Above would need y = 230, past
        // 130. The sides are equally roomy, so left is false and the right is tried: (80, 75)
        // fits.
        const glm::vec2 tries[] = {
            {centredX, hole.yMax() + kCardGap},
            {left ? hole.xMin() - kCardGap - size.x : hole.xMax() + kCardGap, centredY},
            {centredX, hole.yMin() - kCardGap - size.y},
        };
        // Used when no place fits: the one below, pushed back on screen even if it then covers
        // part of the hole.
        glm::vec2 at = glm::clamp(tries[2], lo, hi);
        for (const glm::vec2& t : tries) {
            if (t.x >= lo.x && t.y >= lo.y && t.x <= hi.x && t.y <= hi.y) {
                at = t;
                break;
            }
        }
        Put(c, engine::Rect{at.x, at.y, size.x, size.y});
    }
}

void FirstGameHints::dismiss() {
    // A press with no hint up must not read the empty showing_ below, nor set the clock going.
    if (!showing_) return;
    const auto i = static_cast<std::size_t>(*showing_);
    seen_[i] = true;
    // Without a store the hint counts as seen for this scene only.
    if (auto* store = world().GetService<engine::KeyValueStore>()) store->SetInt(kSeenKeys[i], 1);
    showing_.reset();
    target_.Reset();
    if (engine::GameObject* p = panel.get()) p->SetActive(false);
    const PauseMenu* pause = pauseMenu.get();
    // Under an open pause menu the scale is left alone, so taking the hint away does not set the
    // game running behind the menu.
    if (!pause || !pause->isOpen()) world().clock().SetTimeScale(1.0f);
}

}  // namespace game
