#pragma once

namespace game {

// How long a day lasts, what the office starts with and when the game is lost.
// A fresh record holds zeros: every value comes from data/game_stats.json.
struct GameStats {
    // Seconds of game time per in-game day; greater than 0. Read once when the day
    // clock starts.
    int DayDurationInSeconds = 0;
    // Money on the ledger when a game starts; any value, negative allowed.
    int InitialMoney = 0;
    // Days: the game is lost at the settlement where the run of settlements that
    // began with negative money grows beyond this; at least 1.
    int MaxDaysWithNegativeMoney = 0;
    // Office steps built when a game starts; at least 2, since step 2 brings the
    // first desk and the door.
    int OfficeInitialSize = 0;
};

}  // namespace game
