/*
 * Builds the game in two stages: a data folder is read into one shared content object plus
 * settings, then a runtime's world is filled with services, frame hooks and scenes that use them.
 * The services go in before the hooks, because the hooks hold references to several of them. The
 * scene load is asked for last, once the scenes have been set up.
 */
#include "game/play/GameSetup.h"

#include <fmt/core.h>

#include "engine/app/Runtime.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/UrlOpener.h"
#include "engine/nav/NavSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/KeyRouter.h"
#include "engine/ui/PointerRouter.h"
#include "game/content/BubbleTemplate.h"
#include "game/content/EmployeeTemplates.h"
#include "game/content/GameScene.h"
#include "game/content/MenuScene.h"
#include "game/core/TuningError.h"
#include "game/employees/StateGraph.h"
#include "game/ui/FirstGameHints.h"

namespace game {

GameData LoadGameData(const std::filesystem::path& dataDir) {
    // With the error code, is_directory does not throw on a file system error, so an unreadable
    // path ends in the same TuningError as a missing one.
    std::error_code ec;
    if (!std::filesystem::is_directory(dataDir, ec)) {
        throw TuningError(fmt::format("{}: data folder not found", dataDir.string()));
    }
    GameData data;
    data.content = std::make_shared<GameContent>();
    data.content->tuning = LoadTuning(dataDir);
    // The templates take their EmployeeAI values from the tuning, so LoadTuning has to run first.
    data.content->employees = EmployeeTemplates::Make(
        data.content->tuning.EmployeeAI, StateGraph::LoadDefault(dataDir), BubbleTemplate::Make());
    data.settings = LoadGameSettings(dataDir);
    return data;
}

void InstallGame(engine::Runtime& runtime, const GameData& data, GameDevices devices, bool headless,
                 std::function<void()> render) {
    engine::World& world = runtime.world();
    // Headless, nobody sees the look: the poses and hinges may rest; and
    // nobody hears the sounds, which are made only if a device reads them.
    if (headless) {
        world.SetPresented(false);
        // A sound bank the caller has already put in the world is kept.
        if (!world.GetService<engine::SoundBank>()) {
            world.SetService(
                std::make_unique<engine::SoundBank>(engine::SoundBank::Making::OnFirstRead));
        }
    }
    if (!world.GetService<engine::Screen>()) world.SetService(std::make_unique<engine::Screen>());
    engine::AudioDevice& audio = world.SetService<engine::AudioDevice>(std::move(devices.audio));
    world.SetService<engine::UrlOpener>(std::move(devices.urls));
    world.SetService(std::move(devices.store));
    engine::NavSystem& nav = world.SetService(std::make_unique<engine::NavSystem>());
    nav.SetSynchronousRebuilds(headless);
    engine::PointerRouter& router =
        world.SetService(std::make_unique<engine::PointerRouter>(world));

    engine::KeyRouter& keys = world.SetService(std::make_unique<engine::KeyRouter>());

    // This hook and the next two capture services by reference, so those services must stay in the
    // world as long as the runtime can call the hooks.
    runtime.SetInputHook([&router, &keys] {
        router.ProcessInput();
        keys.ProcessInput();
    });
    runtime.SetNavigationHook([&nav, &world] { nav.Step(world.clock().deltaTime()); });
    // The callback is moved into the hook, which then owns it; an empty one is skipped, and the
    // audio still advances.
    runtime.SetRenderHook([render = std::move(render), &audio, &world] {
        if (render) render();
        // Sounds go on playing under the pause menu, as the window's do.
        audio.Update(world.clock().unscaledDeltaTime());
    });

    world.SetService(
        std::make_unique<FirstGameHints::Setting>(FirstGameHints::Setting{data.firstGameHints}));
    InstallMenuScene(world, data.content, data.settings);
    RegisterGameScene(world, data.content);
    world.scenes().LoadScene(kMenuSceneIndex);
}

}  // namespace game
