// Many games of the random player in one process, with play again and back
// to the menu between them, checking the game's invariants on every frame.
// DESKBOUND_SOAK_GAMES sets how many games (20 by default; `make soak` runs 200).

#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/Runtime.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/MemoryFileSystem.h"
#include "engine/core/RecordingUrlOpener.h"
#include "game/core/GameMetaManager.h"
#include "game/core/MoneyManager.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeMovementController.h"
#include "game/hiring/CVManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeDesk.h"
#include "game/office/OfficeGenerator.h"
#include "game/play/AutoPlayer.h"
#include "game/play/GameSetup.h"
#include "game/play/TraceRecorder.h"

namespace {

int soakGames() {
    const char* env = std::getenv("DESKBOUND_SOAK_GAMES");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 20;
}

// Watches one game at a time: the ledger's recorded changes add up to its
// balance, desks are filled exactly by the roster, the lose comes once.
class GameWatch {
public:
    void Attach(game::GameMetaManager& g) {
        game_ = g;
        game::MoneyManager* money = game::GameMetaManager::Money();
        ASSERT_NE(money, nullptr);
        expected_ = money->CurrentMoney();
        money->OnMoneyChangeRecorded.Add(
            life_, [this](const game::MoneyChange& c) { expected_ += c.delta; });
        losses_ = 0;
    }

    void OnLose() { ++losses_; }

    void Check() {
        game::GameMetaManager* g = game_.get();
        if (!g) return;
        const game::MoneyManager* money = game::GameMetaManager::Money();
        ASSERT_EQ(static_cast<long long>(money->CurrentMoney()), expected_)
            << "the balance is not the sum of its recorded changes";
        ASSERT_LE(losses_, 1) << "the game was lost twice";

        // A desk is filled exactly when one employee on the roster holds it
        // (at work or on holiday) and is not on the way out for good (to a
        // window or the door, which frees it at once, so a new hire may
        // already sit there).
        const game::EmployeeManager* roster = game::GameMetaManager::Employee();
        const engine::Transform* door = g->officeGenerator->DoorPoint();
        std::set<const game::OfficeDesk*> held;
        for (const auto& e : roster->EmployeeList()) {
            ASSERT_TRUE(e) << "a removed employee is still on the roster";
            const game::OfficeDesk* desk = roster->DeskOf(*e);
            ASSERT_NE(desk, nullptr);
            const game::EmployeeMovementController* move = e->EmployeeMovementController();
            ASSERT_NE(move, nullptr);
            // Holidays also leave through the door, but keep the desk.
            const bool leaving =
                move->windowPoint() != nullptr ||
                (e->holidayEnd == 0 && move->Target() && move->Target() == door);
            if (leaving) continue;
            ASSERT_TRUE(desk->Filled) << "an employee holds a desk that is not filled";
            ASSERT_TRUE(held.insert(desk).second) << "two employees hold one desk";
        }
        for (const auto& desk : g->officeGenerator->DeskList()) {
            if (!desk || !desk->Filled) continue;
            ASSERT_EQ(held.count(desk.get()), 1u) << "a desk is filled but nobody holds it";
        }
    }

private:
    engine::LifetimeHandle life_ = std::make_shared<engine::Lifetime>();
    engine::Ref<game::GameMetaManager> game_;
    long long expected_ = 0;
    int losses_ = 0;
};

TEST(Soak, RandomPlayerKeepsEveryInvariantOverManyGames) {
    const int games = soakGames();
    engine::Runtime runtime(11);
    engine::World& world = runtime.world();
    world.clock().SetFixedStep(0.05);

    game::GameData data = game::LoadGameData(DESKBOUND_TEST_DATA_DIR);
    // Short days, so that many games fit in a test run.
    data.content->tuning.Game.DayDurationInSeconds = 2;
    engine::MemoryFileSystem files;
    game::GameDevices devices;
    devices.audio = std::make_unique<engine::NullAudioDevice>();
    devices.urls = std::make_unique<engine::RecordingUrlOpener>();
    devices.store = std::make_unique<engine::KeyValueStore>("/store", files);
    game::InstallGame(runtime, data, std::move(devices), /*headless=*/true);

    engine::GameObject& driver = world.CreateGameObject("SoakDriver");
    world.DontDestroyOnLoad(driver);
    auto& recorder = driver.AddComponent<game::TraceRecorder>(nullptr);
    driver.AddComponent<game::AutoPlayer>(game::AutoPlayer::Policy::Random, 11, true, &recorder);

    GameWatch watch;
    engine::LifetimeHandle life = std::make_shared<engine::Lifetime>();
    const engine::HandlerId lose =
        game::GameMetaManager::OnLoseGame.Add(life, [&] { watch.OnLose(); });

    int seenGames = 0;
    std::size_t firstLoseHandlers = 0, firstClickHandlers = 0;
    std::size_t heapAtSecondGame = 0;
    // A bound on frames, so that a game that never ends fails instead of hanging.
    const long long maxFrames = 400000LL * games;
    for (long long frame = 0; frame < maxFrames && recorder.gamesStarted() <= games; ++frame) {
        runtime.RunFrame();
        if (recorder.gamesStarted() != seenGames) {
            seenGames = recorder.gamesStarted();
            auto* g = world.FindObjectOfType<game::GameMetaManager>();
            ASSERT_NE(g, nullptr);
            watch.Attach(*g);
            const std::size_t loseHandlers = game::GameMetaManager::OnLoseGame.Count();
            const std::size_t clickHandlers = game::GameMetaManager::OnUIButtonClicked.Count();
            if (seenGames == 1) {
                firstLoseHandlers = loseHandlers;
                firstClickHandlers = clickHandlers;
            }
            // Handlers on the process-wide lists are exactly those of the game on screen.
            ASSERT_EQ(loseHandlers, firstLoseHandlers) << "game " << seenGames;
            ASSERT_EQ(clickHandlers, firstClickHandlers) << "game " << seenGames;
            const std::size_t heap = mallinfo2().uordblks;
            if (seenGames == 2) heapAtSecondGame = heap;
            if (seenGames > 2) {
                // Memory in use at the start of a game does not creep up game after game.
                EXPECT_LT(heap, heapAtSecondGame + (8u << 20)) << "game " << seenGames;
            }
        }
        watch.Check();
        if (::testing::Test::HasFatalFailure()) break;
    }
    game::GameMetaManager::OnLoseGame.Remove(lose);
    EXPECT_GT(recorder.gamesStarted(), games) << "the random player did not get through its games";
    EXPECT_GE(recorder.losses(), games / 2) << "games should end in losses, not only in menu trips";
}

}  // namespace
