// The players find an employee's button by its name without listing every
// bubble; that lookup must agree with the full list.
#include "game/play/ButtonDirectory.h"

#include <unistd.h>

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/app/Runtime.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/RecordingUrlOpener.h"
#include "engine/core/ScopedLogCapture.h"
#include "game/content/GameScene.h"
#include "game/core/GameMetaManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/play/GameSetup.h"

namespace {

TEST(ButtonDirectoryTest, FindAgreesWithTheListAndRefusesOtherNames) {
    engine::ScopedLogCapture quiet;
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's store.
    const std::filesystem::path store = std::filesystem::temp_directory_path() /
                                        ("deskbound-buttons-" + std::to_string(::getpid()));
    engine::Runtime runtime(5);
    engine::World& world = runtime.world();
    // Each frame moves the clock by 1/60 s whatever the real time, so the 120 frames after the
    // scene load are two seconds of game time.
    world.clock().SetFixedStep(1.0 / 60.0);
    game::GameData data = game::LoadGameData(DESKBOUND_TEST_DATA_DIR);
    data.content->tuning.Game.OfficeInitialSize = 3;  // four desks
    game::GameDevices devices;
    devices.audio = std::make_unique<engine::NullAudioDevice>();
    devices.urls = std::make_unique<engine::RecordingUrlOpener>();
    devices.store = std::make_unique<engine::KeyValueStore>(store);
    game::InstallGame(runtime, data, std::move(devices), /*headless=*/true);

    game::ButtonDirectory buttons;
    runtime.RunFrame();
    buttons.Refresh(world);
    EXPECT_NE(buttons.Find("play"), nullptr);
    EXPECT_EQ(buttons.Find("employee 1 fire"), nullptr) << "no employees at the menu";

    world.scenes().LoadScene(game::kGameSceneIndex);
    for (int i = 0; i < 120; ++i) runtime.RunFrame();  // the desks are placed
    game::EmployeeManager* roster = game::GameMetaManager::Employee();
    ASSERT_NE(roster, nullptr);
    // Three hires fit the four desks. The checks below count on employees numbered 1 to 3, so a
    // refused hire ends the test here.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(roster->TryCreateNewEmployee(1, 0.9f));
    runtime.RunFrame();
    buttons.Refresh(world);

    const std::vector<game::ButtonDirectory::Entry> all = buttons.All();
    int third = 0;
    for (const auto& e : all) {
        EXPECT_EQ(buttons.Find(e.name), e.button) << e.name;
        // rfind from position 0 can match only at the start, so this is a prefix test; the
        // comparison adds 1 or 0.
        third += e.name.rfind("employee 3 ", 0) == 0;
    }
    EXPECT_EQ(third, 4);
    EXPECT_NE(buttons.Find("cv-accept"), nullptr);
    // Near misses of a real name: numbers just outside 1 to 3, an unknown action, a number in
    // words, and names cut short or lacking the space.
    for (const char* name : {"employee 0 fire", "employee 4 fire", "employee 1 dance",
                             "employee one fire", "employee 1", "employee 1fire", "employee "}) {
        EXPECT_EQ(buttons.Find(name), nullptr) << name;
    }
    // With an error_code, remove_all reports a failed clean-up there instead of throwing.
    std::error_code ec;
    std::filesystem::remove_all(store, ec);
}

}  // namespace
