#include "app/HeadlessRun.h"

#include "app/GameFiles.h"
#include "app/Players.h"

#include <cstdio>
#include <fstream>

#include <fmt/core.h>

#include "engine/app/Runtime.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/RecordingUrlOpener.h"
#include "engine/ui/PointerRouter.h"
#include "game/core/TuningError.h"
#include "game/play/AutoPlayer.h"
#include "game/play/GameSetup.h"
#include "game/play/RunSummary.h"
#include "game/play/Script.h"
#include "game/play/ScriptPlayer.h"
#include "game/play/TraceRecorder.h"
#include "game/play/TracedAudioDevice.h"

int RunHeadless(const Options& o) {
    const std::uint64_t seed = o.seed.value_or(1);
    const std::optional<GameFiles> files = LocateGameFiles(o);
    if (!files) return 2;
    game::GameData data;
    std::optional<game::Script> script;
    try {
        data = game::LoadGameData(files->dataDir);
        script = LoadScriptOption(o);
    } catch (const std::exception& e) {  // TuningError, ScriptError: one line each
        std::fprintf(stderr, "deskbound: %s\n", e.what());
        return 2;
    }

    std::ofstream traceFile;
    game::Trace::Sink sink;
    if (!o.trace.empty()) {
        traceFile.open(o.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            std::fprintf(stderr, "deskbound: %s: cannot write the trace\n", o.trace.c_str());
            return 2;
        }
        sink = [&traceFile](std::string_view line) { traceFile << line << '\n'; };
    }

    engine::Runtime runtime(seed);
    engine::World& world = runtime.world();
    world.clock().SetFixedStep(o.dt);
    // The tick count starts from the seed, so made-up names differ between seeds.
    world.clock().SetTickBase(seed * 7919u);

    game::GameDevices devices;
    auto traced =
        std::make_unique<game::TracedAudioDevice>(std::make_unique<engine::NullAudioDevice>());
    game::TracedAudioDevice& audio = *traced;
    devices.audio = std::move(traced);
    devices.urls = std::make_unique<engine::RecordingUrlOpener>();
    devices.store = std::make_unique<engine::KeyValueStore>(
        o.storeDir.empty() ? engine::KeyValueStore::DefaultDirectory()
                           : std::filesystem::path(o.storeDir));
    game::InstallGame(runtime, data, std::move(devices), /*headless=*/true);

    const Players players = AttachPlayers(world, o, seed, std::move(script), std::move(sink));
    game::TraceRecorder& recorder = *players.recorder;
    audio.SetListener([&recorder](std::string_view name) { recorder.RecordSound(name); });
    game::AutoPlayer* player = players.autoPlayer;
    game::ScriptPlayer* scripted = players.script;
    if (!player && !scripted && !o.seconds) {
        std::fprintf(stderr,
                     "deskbound: nobody presses Play, so nothing will happen: stopping after one "
                     "frame (add --autoplay, --script or --seconds)\n");
    }

    int status = 0;
    for (;;) {
        runtime.RunFrame();
        if (scripted && scripted->error()) {
            std::fprintf(stderr, "deskbound: %s\n", scripted->error()->c_str());
            status = 2;
            break;
        }
        if (o.seconds && world.clock().time() + 1e-9 >= *o.seconds) break;
        if (o.days && recorder.dayEnds() >= *o.days) break;
        if (o.untilGameOver && recorder.losses() > 0) break;
        // A player that has stopped for good ends the run: nothing more will happen.
        if (player && player->finished()) break;
        // With no one left to press a button, only a running game still moves:
        // days end there, but never at the menu or after a loss.
        if (!player && (!scripted || scripted->finished()) && !o.seconds) {
            const auto* router = world.GetService<engine::PointerRouter>();
            // A press or a scene load still on its way counts as movement.
            const bool settling =
                (router && router->pendingEvents() > 0) || world.scenes().pendingLoad().has_value();
            const bool gameRunning = world.scenes().activeSceneIndex() == 1 &&
                                     recorder.losses() < recorder.gamesStarted();
            if (!settling && (!gameRunning || (!o.days && !o.untilGameOver))) break;
        }
    }
    if (traceFile.is_open()) traceFile.flush();
    // Always one line of JSON: the short form, or with --summary the whole
    // final state with the screen's labels.
    nlohmann::ordered_json summary = game::MakeRunSummary(world, recorder);
    summary["seed"] = seed;
    if (!o.summary) {
        summary.erase("labels");
        summary.erase("panels");
    }
    std::printf("%s\n", summary.dump().c_str());
    return status;
}
