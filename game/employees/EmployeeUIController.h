#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/employees/EmployeeController.h"

namespace engine {
class Text;
}

namespace game {

namespace Utils::UI {
class Tweener;
}

// The bubble above an employee: at most one panel (force work, fire, pay raise,
// holidays; the requests with their answer buttons), the money-change label,
// the accepted pay-raise amount and the faces after an answer.
class EmployeeUIController : public engine::Component {
public:
    EmployeeUIController();

    // Raised by the accept (true) and decline (false) buttons.
    engine::Event<bool> OnRequestAnswered;
    engine::Event<> OnForceWork;
    engine::Event<> OnFired;

    // Authored references into the bubble's own tree.
    engine::Ref<Utils::UI::Tweener> moneyBalanceChange;
    engine::Ref<engine::Text> moneyBalanceChangeText;
    engine::Ref<engine::GameObject> forceWork;
    engine::Ref<engine::GameObject> fire;
    engine::Ref<engine::GameObject> payRaise;
    engine::Ref<engine::GameObject> holidays;
    engine::Ref<engine::GameObject> answerRequest;
    engine::Ref<engine::Text> payRaiseText;
    engine::Ref<engine::Text> holidaysText;
    engine::Ref<engine::Text> payRaiseFeedback;
    engine::Color greenColor{0.2f, 0.8f, 0.2f, 1.0f};
    engine::Color redColor{0.9f, 0.15f, 0.1f, 1.0f};
    engine::Ref<Utils::UI::Tweener> happyFace;
    engine::Ref<Utils::UI::Tweener> angryFace;

    // The panel shown now, or nullptr.
    [[nodiscard]] engine::GameObject* activeObject() const { return activeObject_.get(); }

    void DisableAll();
    void CloseRequest() { DisableAll(); }
    // Shows the request; `text` is the decimal amount or number of days.
    void EnableUI(EmployeeController::RequestType requestType, const std::string& text);
    void EnablePayRaise(const std::string& text);
    void EnableHolidays(const std::string& text);
    void EnableForceWork();
    void EnableFire();
    // money: any int; "+" and green above 0, red otherwise.
    void EnableMoneyChange(int money);
    // The accepted raise: "-" money " $". money: any int.
    void EnablePayRaise(int money);
    void DisableMoneyChange();

    // Button handlers.
    void ForceWork();
    void Fire();
    void AcceptRequest();
    void DeclineRequest();

protected:
    void Start() override;

private:
    void show(engine::GameObject* panel);

    engine::Ref<engine::GameObject> activeObject_;
};

}  // namespace game
