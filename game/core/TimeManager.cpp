#include "game/core/TimeManager.h"

#include <cassert>
#include <climits>

#include "game/core/GameMetaManager.h"

namespace game {

void TimeManager::Start() {
    assert(gameStats && "TimeManager needs its GameStats");
    // The lose list outlives the scene: the owner check keeps a destroyed clock
    // from being called, and OnDestroy takes the handler off.
    loseHandler_ = GameMetaManager::OnLoseGame.Add(*this, [this] { OnLoseGame(); });
    daysPassed_ = 0;
    StartRoutine(DaysCounter(gameStats ? gameStats->DayDurationInSeconds : 0));
}

void TimeManager::OnDestroy() {
    GameMetaManager::OnLoseGame.Remove(loseHandler_);
    loseHandler_ = {};
}

engine::Routine TimeManager::DaysCounter(int daySecondsDuration) {
    const float seconds = static_cast<float>(daySecondsDuration);
    for (;;) {
        co_await engine::WaitForSeconds{seconds};
        if (daysPassed_ < INT_MAX) ++daysPassed_;
        NotifyOnDayPassed();
    }
}

void TimeManager::NotifyOnDayPassed() {
    OnDayPassed.Raise();
}

void TimeManager::OnLoseGame() {
    StopAllRoutines();
}

}  // namespace game
