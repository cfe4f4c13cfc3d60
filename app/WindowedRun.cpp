#include "app/WindowedRun.h"

#include "app/GameFiles.h"
#include "app/Players.h"

#include <chrono>
#include <cstdio>

#include "engine/app/Runtime.h"
#include "engine/app/sdl/WindowedApp.h"
#include "engine/audio/sdl/SdlMixerAudioDevice.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/SystemUrlOpener.h"
#include "engine/render/RenderQuality.h"
#include "game/content/WindowIcon.h"
#include "game/play/GameSetup.h"

int RunWindowed(const Options& o) {
    const std::optional<GameFiles> files = LocateGameFiles(o);
    if (!files) return 2;
    game::GameData data;
    std::optional<game::Script> script;
    try {
        data = game::LoadGameData(files->dataDir);
        script = LoadScriptOption(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "deskbound: %s\n", e.what());
        return 2;
    }
    // A new game each time, unless a seed was asked for.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const std::uint64_t seed = o.seed.value_or(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    engine::Runtime runtime(seed);
    runtime.world().clock().SetTickBase(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));

    engine::WindowOptions window;
    window.screenshotPath = o.screenshot;
    window.iconSize = game::WindowIcon::kSize;
    window.iconRgba = game::WindowIcon::Paint(window.iconSize);
    window.frames = o.frames;
    window.fontFile = files->fontFile;
    // The flag, else the setting; "auto" chooses from the frame times.
    const std::string& quality = o.quality.empty() ? data.settings.renderQuality : o.quality;
    window.quality =
        engine::RenderQuality::LevelNamed(quality).value_or(engine::WindowOptions::kAutoQuality);
    // The sound and the game come once the window is there: without a
    // display the run says so in one line, before the sound libraries speak.
    return engine::RunWindowed(runtime, window, [&] {
        game::GameDevices devices;
        devices.audio = engine::SdlMixerAudioDevice::OpenOrSilent({});
        devices.urls = std::make_unique<engine::SystemUrlOpener>();
        devices.store = std::make_unique<engine::KeyValueStore>(
            o.storeDir.empty() ? engine::KeyValueStore::DefaultDirectory()
                               : std::filesystem::path(o.storeDir));
        game::InstallGame(runtime, data, std::move(devices), /*headless=*/false);

        // A player or a script can drive the window too (demos, screenshots).
        if (!o.autoplay.empty() || script) {
            AttachPlayers(runtime.world(), o, seed, std::move(script), nullptr);
        }
    });
}
