// A game lost at a real settlement, read back from its trace.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/app/Runtime.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/MemoryFileSystem.h"
#include "engine/core/RecordingUrlOpener.h"
#include "engine/core/ScopedLogCapture.h"
#include "engine/scene/World.h"
#include "game/content/GameScene.h"
#include "game/core/GameMetaManager.h"
#include "game/core/MoneyManager.h"
#include "game/employees/EmployeeAnimationController.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeMovementController.h"
#include "game/employees/EmployeeStateController.h"
#include "game/employees/EmployeeUIController.h"
#include "game/employees/State.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeDesk.h"
#include "game/play/GameSetup.h"
#include "game/play/TraceRecorder.h"
#include "game/play/TracedAudioDevice.h"

namespace game::testing {
namespace {

using nlohmann::json;

// The whole app, headless, with its trace kept in memory. Nothing happens
// on its own: requests and procrastination wait until a test brings them on.
class TracedGame {
public:
    // Order matters here: the tuning is edited before InstallGame receives the data, the recorder
    // exists before the sound listener that calls it, and a frame runs before the game scene is
    // loaded.
    TracedGame() : runtime(11) {
        engine::World& w = runtime.world();
        w.clock().SetFixedStep(1.0 / 60.0);
        GameData data = LoadGameData(DESKBOUND_TEST_DATA_DIR);
        GameStats& g = data.content->tuning.Game;
        g.DayDurationInSeconds = 1;
        g.InitialMoney = 5000;
        // With no day in debt allowed, the first settlement that finds the money below zero loses
        // the game. A day lasts one second, so that settlement comes soon after the money is taken
        // away.
        g.MaxDaysWithNegativeMoney = 0;
        g.OfficeInitialSize = 4;
        // Every expansion target is lifted to 1000000, far above the 5000 the game starts with, so
        // the money here stays well short of one.
        data.content->tuning.Office.officeExpansionMoneyTarget.assign(
            data.content->tuning.Office.officeExpansionMoneyTarget.size(), 1000000);
        EmployeeAIStats& ai = data.content->tuning.EmployeeAI;
        // Equal bounds leave the random draw no room: each threshold is a million seconds, far
        // beyond the run, until a test sets a nearer one by hand.
        ai.minRequestTime = ai.maxRequestTime = 1.0e6f;
        ai.minProcrastinateTime = ai.maxProcrastinateTime = 1.0e6f;
        // One refusal is enough for the unhappy hires below: 0.3 less 0.4 is -0.1, so no happiness
        // is left above zero and a rage follows.
        ai.requestDeniedHappiness = 0.4f;
        data.content->tuning.Employee.HolidayTime = 500;
        content = data.content;

        GameDevices devices;
        auto audio =
            std::make_unique<TracedAudioDevice>(std::make_unique<engine::NullAudioDevice>());
        // The reference is taken before the pointer is moved into the devices. Moving a unique_ptr
        // hands over ownership but leaves the object where it is, so the reference still works for
        // SetListener.
        TracedAudioDevice& traced = *audio;
        devices.audio = std::move(audio);
        devices.urls = std::make_unique<engine::RecordingUrlOpener>();
        devices.store = std::make_unique<engine::KeyValueStore>("/store", files);
        InstallGame(runtime, data, std::move(devices), /*headless=*/true);

        engine::GameObject& driver = w.CreateGameObject("RunDriver");
        // The driver must outlive the scene load further down. Otherwise the recorder would go
        // with the old scene, leaving both the member pointer and the sound listener dangling.
        w.DontDestroyOnLoad(driver);
        // Each trace line is parsed as it arrives, so the tests query fields instead of text, and
        // a malformed line throws at the moment it is written.
        recorder = &driver.AddComponent<TraceRecorder>(
            [this](std::string_view line) { trace.push_back(json::parse(line)); });
        // The lambda reads the recorder member when a sound plays, so it is connected only once
        // that member has been set.
        traced.SetListener([this](std::string_view name) { recorder->RecordSound(name); });
        runtime.RunFrame();
        w.scenes().LoadScene(kGameSceneIndex);
        Seconds(3.0);
    }

    engine::World& world() { return runtime.world(); }
    // Runs whole frames of 1/60 second, so 3.0 means about 180 of them. The small tolerance stops
    // a rounding error in the summed clock from adding one more frame.
    void Seconds(double s) {
        const double end = world().clock().time() + s;
        while (world().clock().time() < end - 1e-9) runtime.RunFrame();
    }
    template <class F>
    bool Until(F pred, double maxSeconds) {
        const double end = world().clock().time() + maxSeconds;
        // The condition is tested before the first frame and again after each one. If it already
        // holds, no time passes, and a change made by the last permitted frame is still noticed
        // before the wait gives up.
        while (!pred()) {
            if (world().clock().time() > end) return false;
            runtime.RunFrame();
        }
        return true;
    }
    EmployeeManager& roster() { return *GameMetaManager::Employee(); }

    // Pays 1 for the hire and waits for the walk to end. Null means either that no employee could
    // be created or that the desk was not reached within 30 seconds, so callers must check it.
    EmployeeController* Hire(float happiness) {
        if (!roster().TryCreateNewEmployee(1, happiness)) return nullptr;
        // A new employee is appended to the roster, so the last entry is the one just created.
        EmployeeController* e = roster().EmployeeList().back().get();
        // At its desk before anything else happens to it.
        const bool seated = Until(
            [e] {
                const EmployeeMovementController& m = *e->EmployeeMovementController();
                return m.HeadedToDesk() &&
                       glm::distance(e->transform().position(),
                                     m.personalOfficeDesk()->Transform()->position()) < 1e-3f;
            },
            30.0);
        return seated ? e : nullptr;
    }

    // Index of the first record of `event` (with `employee`, when not 0) from `from`, or -1.
    [[nodiscard]] int IndexOf(const std::string& event, int employee = 0, int from = 0) const {
        for (int i = from; i < static_cast<int>(trace.size()); ++i) {
            const json& r = trace[static_cast<std::size_t>(i)];
            // A record without an employee field counts as employee 0, so it cannot match a search
            // for a particular employee, whose numbers start at 1.
            if (r["event"] == event && (employee == 0 || r.value("employee", 0) == employee)) {
                return i;
            }
        }
        return -1;
    }
    // The employee's state as the trace last told it before record `before`.
    [[nodiscard]] std::string StateBefore(int employee, int before) const {
        std::string state;
        for (int i = 0; i < before; ++i) {
            const json& r = trace[static_cast<std::size_t>(i)];
            // Later records overwrite earlier ones, so the last change before the limit wins. The
            // result is empty if the employee had no state record by then.
            if (r["event"] == "state" && r["employee"] == employee) state = r["to"];
        }
        return state;
    }

    engine::ScopedLogCapture log;
    // Declared ahead of the runtime because the store writes into it: members are destroyed in
    // reverse order, so the runtime goes first and the files outlast it.
    engine::MemoryFileSystem files;
    engine::Runtime runtime;
    std::shared_ptr<GameContent> content;
    TraceRecorder* recorder = nullptr;
    std::vector<json> trace;
};

// Puts four employees in different situations, causes a loss while one of them is in mid-jump,
// then checks each later trace record against a short list of permitted events.
TEST(GameOverTest, LostAtASettlementNothingButTheJumpsGoesOn) {
    TracedGame game;
    // The order of hiring fixes the numbers used to search the trace later: away is 1, atDesk is 2
    // and idle is 3.
    EmployeeController* away = game.Hire(0.9f);
    EmployeeController* atDesk = game.Hire(0.9f);
    EmployeeController* idle = game.Hire(1.0f);
    ASSERT_TRUE(away && atDesk && idle);

    away->NextRequest = EmployeeController::RequestType::Holidays;
    // With one-second days, a holiday of 500 cannot run out during the test, which is why no
    // holiday_end record is expected below.
    away->RequestValue = 500;
    away->EmployeeUIController()->AcceptRequest();
    // Procrastinates at its next look: happiness 1 always takes the roll.
    idle->EmployeeStateController()->SetNextProcrastinationTime(0.0f);
    ASSERT_TRUE(game.Until(
        [idle] {
            const State* s = idle->EmployeeStateController()->currentState();
            return s && s->name() == "Procrastinating";
        },
        5.0));

    // Rages by refusals until one goes by the window (six in ten do); a
    // smasher stays at its desk, frozen like the others.
    EmployeeController* jumper = nullptr;
    // If four rages in ten are smashers, eight in a row would be 0.4 to the eighth power, under
    // one in a thousand. Each smasher keeps its desk, so every failed try also uses up a desk, and
    // the check in the loop reports when none remain.
    for (int tries = 0; tries < 8 && !jumper; ++tries) {
        EmployeeController* e = game.Hire(0.3f);
        ASSERT_NE(e, nullptr) << "out of desks";
        // A threshold of zero makes the request due at once, in place of the million seconds drawn
        // from the tuning.
        e->EmployeeStateController()->SetNextRequestTime(0.0f);
        ASSERT_TRUE(game.Until([e] { return e->EmployeeUIController()->activeObject(); }, 5.0));
        e->EmployeeUIController()->DeclineRequest();
        ASSERT_TRUE(game.Until([e] { return e->releasing(); }, 5.0));
        // Both kinds of rage set releasing, so raging is what tells them apart: it is true for a
        // smasher and false for one bound for the window.
        if (!e->raging()) jumper = e;
    }
    ASSERT_NE(jumper, nullptr);
    const engine::Animator* jump =
        jumper->gameObject().GetComponent<EmployeeAnimationController>()->animatorController();
    ASSERT_TRUE(game.Until([jump] { return jump->IsInState("Jump"); }, 30.0));

    // Broke now: the next settlement loses, with the jump under way.
    bool jumpingAtLoss = false;
    // OnLoseGame is static and outlives this test, while the handler captures locals by reference.
    // Removing it in a destructor also covers the early return of a failed ASSERT, after which a
    // later loss would call into a dead stack frame.
    struct Watch {
        engine::HandlerId id;
        ~Watch() { GameMetaManager::OnLoseGame.Remove(id); }
    } watch{
        GameMetaManager::OnLoseGame.Add([&, jumperRef = engine::Ref<EmployeeController>(*jumper)] {
            // The reference is tested first because the animator belongs to the jumper's object
            // and must not be touched once that is gone.
            jumpingAtLoss = jumperRef && jump->IsInState("Jump");
        })};
    MoneyManager& money = *GameMetaManager::Money();
    // Takes everything and 100 more, leaving the balance at -100 whatever the earlier days have
    // cost.
    money.RemoveMoney(money.CurrentMoney() + 100, MoneyReason::Other);
    ASSERT_TRUE(game.Until([&] { return game.recorder->losses() > 0; }, 2.0));
    ASSERT_TRUE(jumpingAtLoss);
    // The raw pointers may dangle once employees are released during the next 20 seconds. These
    // references read as null instead, so survival can be tested afterwards.
    engine::Ref<EmployeeController> awayRef(*away), deskRef(*atDesk), idleRef(*idle);
    // Long enough for every walk to a window and its jump to end.
    game.Seconds(20.0);

    const int lose = game.IndexOf("lose");
    ASSERT_GE(lose, 0);
    EXPECT_GE(game.IndexOf("holiday", 1), 0);
    EXPECT_EQ(game.IndexOf("holiday_end", 1), -1);
    EXPECT_EQ(game.StateBefore(2, lose), "Working");
    EXPECT_EQ(game.StateBefore(3, lose), "Procrastinating");

    // This reference points into the trace vector, so it is taken after the last frame: a record
    // appended later could reallocate the vector and invalidate it.
    const json& lost = game.trace[static_cast<std::size_t>(lose)];
    const std::set<std::string> sounds = {"game_over", "scream"};
    for (std::size_t i = static_cast<std::size_t>(lose) + 1; i < game.trace.size(); ++i) {
        const json& r = game.trace[i];
        const std::string event = r["event"];
        SCOPED_TRACE(r.dump());
        if (event == "money") {
            // The losing settlement's own daily cost, nothing else.
            EXPECT_EQ(r["reason"], "daily_cost");
            // The settlement raises the loss before it has finished its own records, so its cost
            // and day_end may follow the lose record, but only within the same frame. A later
            // frame would mean that days still pass.
            EXPECT_EQ(r["frame"], lost["frame"]);
        } else if (event == "day_end") {
            EXPECT_EQ(r["frame"], lost["frame"]);
        } else if (event == "sound") {
            EXPECT_TRUE(sounds.count(r["name"])) << "a sound of an employee's life";
        } else {
            EXPECT_TRUE(event == "removed" || event == "store" || event == "advert")
                << "an employee's behaviour after the loss";
        }
    }
    // Those at their desks jumped; the one away and the idle one stay on the roster.
    EXPECT_FALSE(deskRef.get());
    // The search starts at the lose record, so an earlier removal would not satisfy it.
    EXPECT_GT(game.IndexOf("removed", 2, lose), lose);
    ASSERT_TRUE(awayRef.get() && idleRef.get());
    const auto& list = game.roster().EmployeeList();
    EXPECT_NE(std::find(list.begin(), list.end(), awayRef), list.end());
    EXPECT_NE(std::find(list.begin(), list.end(), idleRef), list.end());
    EXPECT_NE(awayRef->holidayEnd, 0);
}

}  // namespace
}  // namespace game::testing
