/*
 * Exercises the daily settlement and the lifetime of the process-wide coordinator. The
 * table-driven part runs a quiet game scene day by day and compares balance, negative-day count,
 * lose raises and office size after each settlement. The remaining tests look at Instance() with
 * no coordinator, with two, and across scene loads, where handlers on the static lose list must go
 * away with the game that added them. Because that list and the instance outlive any single scene,
 * each test has to leave them as it found them.
 */
#include "game/core/GameMetaManager.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ScopedLogCapture.h"
#include "game/content/MenuScene.h"
#include "tests/game/office/GameTestScene.h"

namespace game {
namespace {

using test::GameTestScene;
using test::QuietTuning;

// Counts the raises of the process-wide lose list while it lives.
struct LoseCounter {
    // The handler captures this, so a copy of the counter would count into the original and remove
    // the same id a second time. Keep it as a plain local.
    LoseCounter() : id(GameMetaManager::OnLoseGame.Add([this] { ++count; })) {}
    // The list outlives the counter, so a handler left on it would write to a dead object at the
    // next raise.
    ~LoseCounter() { GameMetaManager::OnLoseGame.Remove(id); }
    int count = 0;
    engine::HandlerId id;
};

struct DayExpect {
    int money;         // balance after the settlement
    int negativeDays;  // the count after the settlement
    int loses;         // lose raises so far
    int size;          // office size after the settlement
};

// In the longer lists the index is the office size: growing from 2 to 3 reads prices[3] and
// targets[3], and the day then costs dailyCosts[3]. A list with one entry serves for whatever size
// is asked.
struct SettlementCase {
    const char* name;
    int initialMoney;
    int maxNegativeDays;
    std::vector<int> prices;
    std::vector<int> targets;
    std::vector<int> dailyCosts;
    std::vector<DayExpect> days;
    // Runs after the settlement of the given day (1-based), before the next.
    std::function<void(int day, MoneyManager&)> between;
};

// The expected rows follow from a few rules. A day counts as negative only if the balance was
// already below zero before its settlement, and the game is lost when the count exceeds the limit,
// not when it reaches it. With limit 2, cost 5 and a start of -10, the days end at -15, -20 and
// -25 with counts 1, 2 and 3, and the third raises the lose.
class Settlement : public testing::TestWithParam<SettlementCase> {};

TEST_P(Settlement, FollowsTheDayByDayTable) {
    const SettlementCase& c = GetParam();
    TuningRecords t = QuietTuning();
    t.Game.InitialMoney = c.initialMoney;
    t.Game.MaxDaysWithNegativeMoney = c.maxNegativeDays;
    t.Office.officeExpansionPrices = c.prices;
    t.Office.officeExpansionMoneyTarget = c.targets;
    t.Office.officeDailyCost = c.dailyCosts;
    // Declared before the scene so that it is already counting when the game starts and is
    // destroyed after the game has gone.
    LoseCounter lost;
    GameTestScene scene(t);

    for (std::size_t i = 0; i < c.days.size(); ++i) {
        const int day = static_cast<int>(i) + 1;
        // Rows are stored from index 0 but days run from 1, so row 0 holds the state after the
        // settlement of day 1.
        scene.RunUntilDay(day);
        const DayExpect& e = c.days[i];
        SCOPED_TRACE("day " + std::to_string(day));
        EXPECT_EQ(scene.money().CurrentMoney(), e.money);
        EXPECT_EQ(GameMetaManager::DaysWithNegativeMoney(), e.negativeDays);
        EXPECT_EQ(lost.count, e.loses);
        EXPECT_EQ(scene.office().CurrentSize(), e.size);
        // Most cases leave this function empty, and calling an empty std::function throws. It runs
        // after the checks, so its effect first shows in the next row.
        if (c.between) c.between(day, scene.money());
    }
    if (lost.count > 0) {
        // The clock stopped with the lose: no more days, settlements or raises.
        const int days = scene.clock().DaysPassed();
        const int money = scene.money().CurrentMoney();
        scene.RunSeconds(10.0);
        EXPECT_EQ(scene.clock().DaysPassed(), days);
        EXPECT_EQ(scene.money().CurrentMoney(), money);
        EXPECT_EQ(lost.count, 1);
    }
}

// No balance in the table comes near INT_MAX, so the office stays at its starting size of 2.
const std::vector<int> kNoGrowth = {INT_MAX};

// Growth is settled before the daily cost. Starting with 100, the target of 100 is met, 30 is paid
// for size 3 and then 11 for the day, which leaves 59; the next target is 1000, so day two only
// pays 11 and ends at 48. With 99 the office stays at size 2 and pays 7, leaving 92. In the
// crossing case, -15 plus 20 gives 5, and the cost of 5 brings it to 0, which clears the count.
INSTANTIATE_TEST_SUITE_P(
    Cases, Settlement,
    testing::Values(
        SettlementCase{"LostOnTheThirdNegativeDayWithLimitTwoAndStillCharged",
                       -10,
                       2,
                       {0},
                       kNoGrowth,
                       {5},
                       {{-15, 1, 0, 2}, {-20, 2, 0, 2}, {-25, 3, 1, 2}},
                       {}},
        SettlementCase{
            "LimitZeroLosesOnTheFirstNegativeDay", -1, 0, {0}, kNoGrowth, {5}, {{-6, 1, 1, 2}}, {}},
        SettlementCase{"TheDayThatMakesMoneyNegativeDoesNotCount",
                       3,
                       1,
                       {0},
                       kNoGrowth,
                       {5},
                       {{-2, 0, 0, 2}, {-7, 1, 0, 2}, {-12, 2, 1, 2}},
                       {}},
        SettlementCase{
            "CrossingBackToZeroOrMoreResetsTheCount",
            -10,
            1,
            {0},
            kNoGrowth,
            {5},
            {{-15, 1, 0, 2}, {0, 0, 0, 2}, {-5, 0, 0, 2}, {-10, 1, 0, 2}, {-15, 2, 1, 2}},
            [](int day, MoneyManager& money) {
                // Added after the first row has been checked, this lifts -15 to 5 before day two
                // is settled.
                if (day == 1) money.AddMoney(20);
            }},
        SettlementCase{"MoneyAtExactlyTheTargetGrowsAndPaysTheNewSizesCost",
                       100,
                       3,
                       {0, 0, 0, 30, 40},
                       {0, 0, 0, 100, 1000},
                       {0, 0, 7, 11},
                       {{59, 0, 0, 3}, {48, 0, 0, 3}},
                       {}},
        SettlementCase{"OneBelowTheTargetDoesNotGrow",
                       99,
                       3,
                       {0, 0, 0, 30},
                       {0, 0, 0, 100},
                       {0, 0, 7, 11},
                       {{92, 0, 0, 2}},
                       {}},
        SettlementCase{"AnExpansionDearerThanTheMoneyGoesIntoDebtAndCountsNextDay",
                       10,
                       3,
                       {0, 0, 0, 50},
                       {0, 0, 0, 10},
                       {0},
                       {{-40, 0, 0, 3}, {-40, 1, 0, 3}},
                       {}},
        SettlementCase{"ZeroMoneyIsNotNegativeAndGrowsOnlyAtATargetOfZero",
                       0,
                       3,
                       {0, 0, 0, 0},
                       {0, 0, 0, 0, 1},
                       {0},
                       {{0, 0, 0, 3}, {0, 0, 0, 3}},
                       {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds only while no coordinator is alive, so scenes from earlier tests must have unregistered
// theirs. The static accessors fall back to nullptr and 0 and log one warning for each call.
TEST(GameMetaManagerInstance, WithoutACoordinatorWarnsOnEveryCallAndReturnsNone) {
    engine::ScopedLogCapture log;
    EXPECT_EQ(GameMetaManager::Instance(), nullptr);
    EXPECT_EQ(GameMetaManager::Office(), nullptr);
    EXPECT_EQ(GameMetaManager::DaysWithNegativeMoney(), 0);
    ASSERT_EQ(log.lines().size(), 3u);
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.level, engine::LogLevel::Warning);
        EXPECT_EQ(line.text, "Instancia de Singleton no inicializada: GameMetaManager");
    }
}

TEST(GameMetaManagerInstance, ASecondCoordinatorLeavesTheFirstRegisteredAndGoneMeansNone) {
    engine::ScopedLogCapture log;
    {
        GameTestScene scene(QuietTuning());
        GameMetaManager* first = GameMetaManager::Instance();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first, &scene.game());

        // A second coordinator on an object of its own, authored like the first.
        engine::World& world = scene.world();
        world.BeginConstruction();
        auto& extra = world.CreateGameObject("Extra").AddComponent<GameMetaManager>();
        extra.gameStats = first->gameStats;
        extra.cvGenerationStats = first->cvGenerationStats;
        extra.officeGenerator = first->officeGenerator;
        extra.officeStats = first->officeStats;
        extra.employeeStats = first->employeeStats;
        world.EndConstruction();
        scene.runtime.RunFrame();
        EXPECT_EQ(GameMetaManager::Instance(), first);
        // Counted inside the block, because the Instance() call after it finds no coordinator and
        // warns.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    }
    EXPECT_EQ(GameMetaManager::Instance(), nullptr);
}

TEST(GameMetaManagerScenes, PlayAgainLeavesNoHandlerOfTheFirstGameOnTheProcessWideLists) {
    GameTestScene scene(QuietTuning());
    // HeldCount also takes in entries that are dead but still stored, while Count gives the live
    // ones. Their difference is therefore what the list held beyond this game's handlers.
    const std::size_t before = GameMetaManager::OnLoseGame.HeldCount();
    const std::size_t perGame = GameMetaManager::OnLoseGame.Count();
    EXPECT_GE(perGame, 2u);  // the roster's dispatch and the day clock

    // The id is read before the load destroys the first coordinator. Comparing ids instead of
    // pointers matters because the new object could be placed at the same address.
    const std::uint64_t first = GameMetaManager::Instance()->instanceId();
    scene.world().scenes().LoadScene(kGameSceneIndex);
    scene.runtime.RunFrame();
    ASSERT_NE(GameMetaManager::Instance(), nullptr);
    EXPECT_NE(GameMetaManager::Instance()->instanceId(), first);
    EXPECT_EQ(GameMetaManager::OnLoseGame.Count(), perGame);

    // Left for a scene without a game, with nobody subscribing since: each of
    // the game's subscribers took its handler off, none merely died on the list.
    scene.world().scenes().Register(kMenuSceneIndex, "Empty", [](engine::World&) {});
    scene.world().scenes().LoadScene(kMenuSceneIndex);
    scene.runtime.RunFrame();
    engine::ScopedLogCapture log;  // the question below warns, as it should
    ASSERT_EQ(GameMetaManager::Instance(), nullptr);
    // If the list held 5 entries at the start and 3 of them were live, 2 must remain. A handler
    // that was left behind dead would make the number larger.
    EXPECT_EQ(GameMetaManager::OnLoseGame.HeldCount(), before - perGame);
}

}  // namespace
}  // namespace game
