#pragma once

#include <climits>
#include <memory>
#include <utility>

#include "engine/app/Runtime.h"
#include "engine/scene/World.h"
#include "game/content/GameScene.h"
#include "game/core/GameMetaManager.h"
#include "game/core/MoneyManager.h"
#include "game/core/TimeManager.h"
#include "game/office/OfficeGenerator.h"
#include "game/office/OfficeManager.h"

namespace game::test {

// A game with short days and an office that never grows by itself unless a
// test says so: targets out of reach, no costs, no CVs.
inline TuningRecords QuietTuning() {
    TuningRecords t;
    t.Game.DayDurationInSeconds = 1;
    t.Game.InitialMoney = 0;
    t.Game.MaxDaysWithNegativeMoney = 3;
    t.Game.OfficeInitialSize = 2;
    t.Office.officeExpansionPrices = {0};
    t.Office.officeExpansionMoneyTarget = {INT_MAX};
    t.Office.officeDailyCost = {0};
    t.CVGeneration = {1000, 1000, 1000};
    return t;
}

// A loaded game scene driven by a fixed step that is a power of two, so
// frame times add up exactly.
class GameTestScene {
public:
    explicit GameTestScene(TuningRecords tuning, double step = 1.0 / 64.0) {
        world().clock().SetFixedStep(step);
        auto content = std::make_shared<GameContent>();
        content->tuning = std::move(tuning);
        RegisterGameScene(world(), content);
        world().scenes().LoadScene(kGameSceneIndex);
        runtime.RunFrame();  // loads the scene and runs the first frames
    }

    engine::World& world() { return runtime.world(); }
    GameMetaManager& game() { return *world().FindObjectOfType<GameMetaManager>(); }
    OfficeGenerator& generator() { return *world().FindObjectOfType<OfficeGenerator>(); }
    TimeManager& clock() { return *world().FindObjectOfType<TimeManager>(); }
    MoneyManager& money() { return *GameMetaManager::Money(); }
    OfficeManager& office() { return *GameMetaManager::Office(); }

    // Runs frames until `seconds` more game time has passed.
    void RunSeconds(double seconds) {
        const double end = world().clock().time() + seconds;
        while (world().clock().time() < end) runtime.RunFrame();
    }
    // Runs frames until the day clock has counted `day`.
    void RunUntilDay(int day) {
        for (int frames = 0; clock().DaysPassed() < day && frames < 1000000; ++frames) {
            runtime.RunFrame();
        }
    }

    engine::Runtime runtime;
};

}  // namespace game::test
