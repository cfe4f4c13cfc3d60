#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/core/GameStats.h"

namespace game {

// The day clock: turns running time into in-game days and stops for good when
// the game is lost.
class TimeManager : public engine::Component {
public:
    // Authored: the game tuning record, read once for DayDurationInSeconds on
    // the first frame. Must be set before the clock's first frame.
    const GameStats* gameStats = nullptr;

    // Days completed in this game, >= 0; 0 from the first frame on.
    [[nodiscard]] int DaysPassed() const { return daysPassed_; }

    // Raised once per in-game day, after DaysPassed has grown.
    engine::Event<> OnDayPassed;

    void NotifyOnDayPassed();
    // Stops the day routine; DaysPassed keeps its value.
    void OnLoseGame();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // daySecondsDuration: seconds of game time per day, read once.
    engine::Routine DaysCounter(int daySecondsDuration);

    int daysPassed_ = 0;
    engine::HandlerId loseHandler_;
};

}  // namespace game
