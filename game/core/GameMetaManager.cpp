/*
 * Wires a game together and settles its money once a day. Awake builds the office, money, staff
 * and candidate managers from the tuning records and looks up the clock and the camera on its own
 * object. Start then links them, so that OnDayPassed runs on the clock's day event and a return to
 * non-negative money resets the lose count. The static getters reach all of this through the one
 * registered instance.
 */
#include "game/core/GameMetaManager.h"

#include <cassert>
#include <climits>

#include "engine/scene/GameObject.h"
#include "game/core/MoneyManager.h"
#include "game/core/TimeManager.h"
#include "game/hiring/CVManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/CameraManager.h"
#include "game/office/OfficeGenerator.h"
#include "game/office/OfficeManager.h"
#include "game/ui/AudioManager.h"

namespace game {

// Defined here, where the manager types are complete: the unique_ptr members cannot destroy types
// that are only forward-declared, as they are in the header.
GameMetaManager::GameMetaManager() = default;
GameMetaManager::~GameMetaManager() = default;

void GameMetaManager::Awake() {
    Singleton<GameMetaManager>::Awake();
    assert(gameStats && cvGenerationStats && officeStats && employeeStats &&
           "GameMetaManager needs its tuning records");
    assert(officeGenerator && "GameMetaManager needs the office builder");

    office = std::make_unique<OfficeManager>(gameStats->OfficeInitialSize, *officeGenerator,
                                             *officeStats);
    money = std::make_unique<MoneyManager>(gameStats->InitialMoney);
    employees = std::make_unique<EmployeeManager>(employeeGenerator, *employeeStats);
    time = gameObject().GetComponent<TimeManager>();
    cameraManager = gameObject().GetComponent<CameraManager>();
    cvs = std::make_unique<CVManager>(*cvGenerationStats, world());
    AudioManager::SubscribeLoaded(world());
    rosterLoseHandler_ = OnLoseGame.Add(*this, [this] { employees->AllEmployeesByTheWindow(); });
}

void GameMetaManager::Start() {
    cvs->Init();
    if (CameraManager* camera = cameraManager.get()) camera->Init();
    money->OnMoneyChangeToPositive.Add(*this, [this] { OnMoneyChangeToPositive(); });
    // Without a clock on the object nothing is subscribed, and no day is settled.
    if (TimeManager* clock = time.get()) clock->OnDayPassed.Add(*this, [this] { OnDayPassed(); });
}

void GameMetaManager::OnDestroy() {
    OnLoseGame.Remove(rosterLoseHandler_);
    rosterLoseHandler_ = {};
}

// The balance is judged before today's cost is taken: with 50 in hand and a cost of 80 the
// settlement leaves -30, but the first negative day is counted at the next one. With a limit of 3,
// counts 1 to 3 pass and the fourth such settlement in a row raises the loss.
void GameMetaManager::OnDayPassed() {
    if (money->CurrentMoney() < 0) {
        if (consecutiveDaysWithNegativeMoney < INT_MAX) ++consecutiveDaysWithNegativeMoney;
        if (consecutiveDaysWithNegativeMoney > gameStats->MaxDaysWithNegativeMoney) {
            // The count is not reset here, so a balance that stays below 0 raises the loss again
            // at each further settlement, and the day's cost is still charged.
            NotifyOnLoseGame();
        }
    } else if (money->CurrentMoney() >= office->GetExpandTarget()) {
        office->TryExpand();
    }
    // Read after the expansion: a growing day already pays the new size's cost.
    money->RemoveMoney(office->GetDailyCost(), MoneyReason::DailyCost);
}

void GameMetaManager::OnMoneyChangeToPositive() {
    consecutiveDaysWithNegativeMoney = 0;
}

void GameMetaManager::NotifyOnLoseGame() {
    OnLoseGame.Raise();
}

OfficeManager* GameMetaManager::Office() {
    GameMetaManager* self = Instance();
    return self ? self->office.get() : nullptr;
}

MoneyManager* GameMetaManager::Money() {
    GameMetaManager* self = Instance();
    return self ? self->money.get() : nullptr;
}

EmployeeManager* GameMetaManager::Employee() {
    GameMetaManager* self = Instance();
    return self ? self->employees.get() : nullptr;
}

TimeManager* GameMetaManager::Time() {
    GameMetaManager* self = Instance();
    return self ? self->time.get() : nullptr;
}

CVManager* GameMetaManager::CVs() {
    GameMetaManager* self = Instance();
    return self ? self->cvs.get() : nullptr;
}

CameraManager* GameMetaManager::Camera() {
    GameMetaManager* self = Instance();
    return self ? self->cameraManager.get() : nullptr;
}

int GameMetaManager::DaysWithNegativeMoney() {
    GameMetaManager* self = Instance();
    return self ? self->consecutiveDaysWithNegativeMoney : 0;
}

int GameMetaManager::MaxDaysWithNegativeMoney() {
    GameMetaManager* self = Instance();
    return self && self->gameStats ? self->gameStats->MaxDaysWithNegativeMoney : 0;
}

}  // namespace game
