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
    // first desk and the door, and at most kMaxOfficeInitialSize.
    int OfficeInitialSize = 0;

    // The largest office a game may start with: its pieces grow with the square
    // of the size (about 8,000 at 64, some 80 MB), and 64 is the size whose
    // navigation rebuild and frames are measured; bench_office shows a game of
    // that size still running.
    static constexpr int kMaxOfficeInitialSize = 64;
};

}  // namespace game
