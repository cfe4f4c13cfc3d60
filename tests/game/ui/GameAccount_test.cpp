/*
 * Checks how a lost game is explained to the player, in two steps. The table test passes hand-made
 * figures to the static Explain and Summary, so the wording and the ranking by cost are tried
 * without running a game. The AccountFlow tests then run a game through the fixture: ledger
 * entries and day ends feed the figures, and a loss puts the account on the game-over card. The
 * fixture begins in the menu, so those tests press play and pass StartGame before they look up the
 * account or the managers.
 */
#include "game/ui/GameAccount.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "game/hiring/EmployeeManager.h"
#include "game/ui/MainMenuUIController.h"
#include "tests/game/ui/GameFlowFixture.h"

namespace game {
namespace {

using Lines = std::vector<std::string>;

// The losing game that the cases below start from: 12 days played, 3 of them below zero. A cost of
// 60 against 30 earned leaves 30 a day uncovered, 90 over the three days.
GameAccount::Figures Staffed() {
    GameAccount::Figures f;
    f.days = 12;
    f.hired = 4;
    f.peakMoney = 740;
    f.officeSize = 4;
    f.desks = 9;
    f.dailyCost = 60;
    f.negativeDays = 3;
    f.earnings = {80, 70, 40, 30, 20};  // the last three: 30 a day
    return f;
}

// The account names what happened from the game's figures, the dearest
// first, three lines at most; a game without a hire says only that. A game
// longer than its losing days tells those, under a line that says so.
TEST(GameAccount, NamesWhatHappenedDearestFirst) {
    struct Case {
        const char* name;
        // Changes a fresh copy of Staffed(), so a case lists only what differs and nothing leaks
        // into the next one.
        void (*tune)(GameAccount::Figures&);
        Lines lines;
    };
    const Case cases[] = {
        {"nobody hired",
         [](GameAccount::Figures& f) {
             // No hire silences the rest: 12 days exceed the 3 losing ones and a cost of 25
             // exceeds no earnings, yet neither the heading nor the shortfall line appears.
             f.hired = 0;
             f.earnings = {0, 0, 0};
             f.dailyCost = 25;
         },
         {"Nobody was ever hired, so nothing earned the $ 25 a day the office costs."}},
        {"the costs outgrew the earnings",
         [](GameAccount::Figures&) {},
         {"In the last 3 days:", "The daily cost ($ 60) outgrew the earnings ($ 30 a day)."}},
        {"a game no longer than its losing days",
         [](GameAccount::Figures& f) { f.days = 3; },
         {"The daily cost ($ 60) outgrew the earnings ($ 30 a day over the last 3 days)."}},
        {"a smasher, dearer than the shortfall",
         [](GameAccount::Figures& f) {
             f.smashers = 1;
             f.smashed = 200;
         },
         {"In the last 3 days:", "A raging employee smashed $ 200 of computers.",
          "The daily cost ($ 60) outgrew the earnings ($ 30 a day)."}},
        {"everything, the two dearest under the days",
         [](GameAccount::Figures& f) {
             // The heading takes one of the three lines, so only 150 and 120 get in; the shortfall
             // of 90, the 50 smashed, the 45 of raises and the 10 for the jump are dropped.
             f.smashers = 2;
             f.smashed = 50;
             f.raises = 3;
             f.raiseCost = 45;
             f.jumps = 1;
             f.jumpCost = 10;
             f.hireCost = 120;
             f.growthCost = 150;
         },
         {"In the last 3 days:", "Growing the office cost $ 150.", "Hiring cost $ 120."}},
        {"everything in a short game, the three dearest",
         [](GameAccount::Figures& f) {
             // As many days as losing days means no heading, which frees a third line. The
             // shortfall ranks by its total, 3 * (60 - 30) = 90, and beats the 50 smashed; counted
             // as 30 a day it would lose.
             f.days = 3;
             f.smashers = 2;
             f.smashed = 50;
             f.hireCost = 120;
             f.growthCost = 150;
         },
         {"Growing the office cost $ 150.", "Hiring cost $ 120.",
          "The daily cost ($ 60) outgrew the earnings ($ 30 a day over the last 3 days)."}},
        {"earning enough: the spending instead",
         [](GameAccount::Figures& f) {
             // Earning 100 against a cost of 60 leaves no shortfall, so only the spending is told,
             // 20 before 15. The counts 2 and 1 also try the plural and the singular.
             f.earnings = {100, 100, 100};
             f.raises = 1;
             f.raiseCost = 15;
             f.jumps = 2;
             f.jumpCost = 20;
         },
         {"In the last 3 days:", "2 employees jumped out of a window, $ 20.",
          "1 pay raise granted, $ 15."}},
        {"one day below zero, one day of earnings",
         [](GameAccount::Figures& f) {
             f.negativeDays = 1;
             f.earnings = {10};
         },
         {"On the last day:", "The daily cost ($ 60) outgrew the earnings ($ 10 a day)."}},
        {"nothing told apart",
         [](GameAccount::Figures& f) {
             // Earnings of 90 cover the 60 a day and no spending is set, so there is no cost to
             // name and a general line stands in.
             f.earnings = {90, 90, 90};
         },
         {"In the last 3 days:", "The costs outran the earnings."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameAccount::Figures f = Staffed();
        c.tune(f);
        EXPECT_EQ(GameAccount::Explain(f), c.lines);
    }
    EXPECT_EQ(GameAccount::Summary(Staffed()),
              "12 days · 4 hired · peak $ 740 · office level 4, 9 desks");
}

// Kept from a real game: the figures follow the ledger and the day ends.
class AccountFlow : public testing_support::GameFlow {};

TEST_F(AccountFlow, TalliesTheLedgerByReasonAndTheEarningsByDay) {
    Press(world().FindObjectOfType<MainMenuUIController>()->playButton.get());
    StartGame();
    auto* account = world().FindObjectOfType<GameAccount>();
    ASSERT_NE(account, nullptr);
    MoneyManager& money = *GameMetaManager::Money();
    // The fixture starts a game with 50, so the peak is 50 + 400 + 5 + 5 = 460. The removals come
    // after it, and the 5 earned the next day does not reach it again.
    money.AddMoney(400, MoneyReason::Other);
    money.AddMoney(5, MoneyReason::Earning);
    money.AddMoney(5, MoneyReason::Earning);
    money.RemoveMoney(15, MoneyReason::PayRaise);
    money.RemoveMoney(10, MoneyReason::Window);
    money.RemoveMoney(5, MoneyReason::Rage);
    // Raised by hand, since nobody is hired in this game; the 5 removed above is only the money
    // side of the smashing.
    GameMetaManager::Employee()->OnRageDestroy.Raise();
    const int day = GameMetaManager::Time()->DaysPassed();
    while (GameMetaManager::Time()->DaysPassed() == day) Frames(1);
    money.AddMoney(5, MoneyReason::Earning);
    GameAccount::Figures f = account->figures();
    EXPECT_EQ(f.peakMoney, 460);
    EXPECT_EQ(f.raises, 1);
    EXPECT_EQ(f.raiseCost, 15);
    EXPECT_EQ(f.jumps, 1);
    EXPECT_EQ(f.jumpCost, 10);
    EXPECT_EQ(f.smashers, 1);
    EXPECT_EQ(f.smashed, 5);
    // The two payments of 5 make one entry for the finished day. The 5 earned since belongs to
    // today and stays out until that day ends.
    EXPECT_EQ(f.earnings, std::vector<long long>{10});
    EXPECT_EQ(f.days, day + 1);
    EXPECT_EQ(f.hired, 0);
    // A day later, with no day below zero, the costs told are the last
    // day's and today's: the raise has dropped out; the earnings stay.
    money.RemoveMoney(7, MoneyReason::Hire);
    while (GameMetaManager::Time()->DaysPassed() == day + 1) Frames(1);
    // Asked again, because f still holds the figures from a day earlier.
    f = account->figures();
    EXPECT_EQ(f.raises, 0);
    EXPECT_EQ(f.smashed, 0);
    EXPECT_EQ(f.hireCost, 7);
    EXPECT_EQ(f.earnings, (std::vector<long long>{10, 5}));
}

// The game-over card says it: what happened, the figures, and still the
// days reached.
TEST_F(AccountFlow, TheGameOverCardCarriesTheAccount) {
    Press(world().FindObjectOfType<MainMenuUIController>()->playButton.get());
    StartGame();
    LoseAtDay(4);
    GameUIController& hud = Hud();
    EXPECT_EQ(hud.GameOverText->text(), "Reached 4 days");
    // The starting office costs 10 a day in the fixture, and without a hire this single line is
    // the whole account, with no heading.
    EXPECT_EQ(hud.gameOverAccountText->text(),
              "Nobody was ever hired, so nothing earned the $ 10 a day the office costs.");
    // rfind from position 0 can match only at the start, so this compares a prefix. The peak is
    // left open because it depends on the top-ups LoseAtDay makes on the way.
    EXPECT_EQ(hud.gameOverFiguresText->text().rfind("4 days · 0 hired · peak $ ", 0), 0u);
}

}  // namespace
}  // namespace game
