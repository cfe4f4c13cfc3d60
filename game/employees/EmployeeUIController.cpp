/*
 * Shows one panel at a time in an employee's bubble and passes the player's button presses on as
 * events. Panel requests all go through show(), which uses activeObject_ to tell whether the panel
 * is already up, so callers may repeat them every frame. The money label, the raise amount and the
 * faces are switched separately and can appear beside a panel. An answer goes first to the roster,
 * if there is one, then to this bubble's own listeners.
 */
#include "game/employees/EmployeeUIController.h"

#include <fmt/format.h>

#include "engine/ui/Text.h"
#include "game/core/GameMetaManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/ui/tweeners/Tweener.h"

namespace game {
namespace {

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.get()) g->SetActive(active);
}

template <class T>
void SetObjectActive(const engine::Ref<T>& c, bool active) {
    if (T* t = c.get()) t->gameObject().SetActive(active);
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->SetText(text);
}

}  // namespace

EmployeeUIController::EmployeeUIController() {
    // Every list starts with one handler that does nothing, like the authored bubble.
    OnRequestAnswered.Add([](bool) {});
    OnForceWork.Add([] {});
    OnFired.Add([] {});
}

// Hides only the passing feedback; the panels keep their state until show() or DisableAll()
// touches them.
void EmployeeUIController::Start() {
    SetObjectActive(moneyBalanceChange, false);
    SetObjectActive(happyFace, false);
    SetObjectActive(angryFace, false);
    SetObjectActive(payRaiseFeedback, false);
}

void EmployeeUIController::DisableAll() {
    SetActive(payRaise, false);
    SetActive(holidays, false);
    SetActive(answerRequest, false);
    SetActive(forceWork, false);
    SetActive(fire, false);
    activeObject_.Reset();
}

// A null panel leaves the current one up, and repeating the current panel changes nothing.
// DisableAll() must run before the new panel is recorded, because it clears activeObject_. The
// answer buttons belong to the two requests only, so force work and fire appear without them.
void EmployeeUIController::show(engine::GameObject* panel) {
    if (!panel || activeObject_.get() == panel) return;
    DisableAll();
    panel->SetActive(true);
    if (panel == payRaise.get() || panel == holidays.get()) SetActive(answerRequest, true);
    activeObject_ = panel;
}

void EmployeeUIController::EnableUI(EmployeeController::RequestType requestType,
                                    const std::string& text) {
    switch (requestType) {
        case EmployeeController::RequestType::Holidays:
            EnableHolidays(text);
            break;
        case EmployeeController::RequestType::PayRaise: {
            // Asked again every frame while the request waits: an amount the
            // label already reads needs no new text.
            const engine::Text* label = payRaiseText.get();
            // With text "500" and a label reading "$500", the sizes are 4 and 3 + 1, the front is
            // '$' and the rest matches, so no string is formatted. show() still runs, since the
            // panel may have been closed meanwhile.
            if (label && label->text().size() == text.size() + 1 && label->text().front() == '$' &&
                label->text().compare(1, std::string::npos, text) == 0) {
                show(payRaise.get());
                break;
            }
            EnablePayRaise(fmt::format("${0}", text));
            break;
        }
    }
}

void EmployeeUIController::EnablePayRaise(const std::string& text) {
    show(payRaise.get());
    SetText(payRaiseText, text);
}

void EmployeeUIController::EnableHolidays(const std::string& text) {
    show(holidays.get());
    SetText(holidaysText, text);
}

void EmployeeUIController::EnableForceWork() {
    show(forceWork.get());
}

void EmployeeUIController::EnableFire() {
    show(fire.get());
}

void EmployeeUIController::EnableMoneyChange(int money) {
    Utils::UI::Tweener* tweener = moneyBalanceChange.get();
    if (tweener) tweener->AddOnFinishedCallback([this] { DisableMoneyChange(); });
    if (engine::Text* label = moneyBalanceChangeText.get()) {
        label->SetColor(money >= 1 ? greenColor : redColor);
        // A negative number brings its own sign: 50 reads "+50 $", -20 reads "-20 $" and 0 reads
        // "0 $" in red.
        label->SetText(fmt::format("{0}{1} $", money > 0 ? "+" : "", money));
    }
    // Activated last, once the colour and text are in place.
    if (tweener) tweener->gameObject().SetActive(true);
}

void EmployeeUIController::DisableMoneyChange() {
    if (Utils::UI::Tweener* tweener = moneyBalanceChange.get()) {
        tweener->ResetTweener();
        tweener->gameObject().SetActive(false);
    }
}

void EmployeeUIController::EnablePayRaise(int money) {
    if (engine::Text* label = payRaiseFeedback.get()) {
        label->SetText(fmt::format("-{0} $", money));
        label->gameObject().SetActive(true);
    }
}

void EmployeeUIController::ForceWork() {
    OnForceWork.Raise();
}

void EmployeeUIController::Fire() {
    OnFired.Raise();
}

// The face is activated before the listeners run, so a handler already finds it showing.
void EmployeeUIController::AcceptRequest() {
    if (EmployeeManager* roster = GameMetaManager::Employee()) roster->OnAnswerYay.Raise();
    SetObjectActive(happyFace, true);
    OnRequestAnswered.Raise(true);
}

void EmployeeUIController::DeclineRequest() {
    if (EmployeeManager* roster = GameMetaManager::Employee()) roster->OnAnswerCry.Raise();
    SetObjectActive(angryFace, true);
    OnRequestAnswered.Raise(false);
}

}  // namespace game
