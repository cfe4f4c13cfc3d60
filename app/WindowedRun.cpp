#include "app/WindowedRun.h"

#include "app/GameFiles.h"
#include "app/Players.h"

#include <chrono>
#include <cstdio>
#include <new>
#include <sstream>

#include "app/HeadlessRun.h"
#include "app/TraceFile.h"

#include "engine/app/InputRecorder.h"
#include "engine/app/Runtime.h"
#include "engine/app/sdl/WindowedApp.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/sdl/SdlMixerAudioDevice.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/PosixFileSystem.h"
#include "engine/core/RecordingUrlOpener.h"
#include "engine/core/SystemUrlOpener.h"
#include "engine/nav/NavSystem.h"
#include "engine/render/RenderQuality.h"
#include "game/content/MenuScene.h"
#include "game/content/WindowIcon.h"
#include "game/play/GameSetup.h"
#include "game/play/TraceRecorder.h"
#include "game/play/TracedAudioDevice.h"

namespace {

// Kept in the store folder and replaced by each run of the window: the game
// a player can send back with a bug report.
constexpr const char* kLastGameFile = "last-game.replay";

std::vector<std::string> storeLines(const engine::KeyValueStore& store) {
    std::vector<std::string> lines;
    std::istringstream text(engine::KeyValueStore::Serialize(store.values()));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

}  // namespace

int RunWindowed(const Options& o, engine::StartTimes& startTimes) {
    const std::optional<GameFiles> files = LocateGameFiles(o);
    if (!files) return 2;
    if (const std::string clash = OutputClash(o, *files); !clash.empty()) {
        std::fprintf(stderr, "deskbound: %s\n", clash.c_str());
        return 2;
    }
    game::GameData data;
    std::optional<game::Script> script;
    try {
        data = game::LoadGameData(files->dataDir);
        script = LoadScriptOption(o);
    } catch (const std::bad_alloc&) {
        throw;  // not the file's fault: main says so
    } catch (const std::exception& e) {
        std::fprintf(stderr, "deskbound: %s\n", e.what());
        return 2;
    }
    // A new game each time, unless a seed was asked for.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const std::uint64_t seed = o.seed.value_or(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    const auto tickBase = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());

    startTimes.Mark("data");
    engine::PosixFileSystem disk;
    std::optional<TraceFile> traceFile;
    game::Trace::Sink sink;
    if (!o.trace.empty() && !OpenTrace(disk, o.trace, traceFile, sink)) return 2;

    engine::Runtime runtime(seed);
    engine::World& world = runtime.world();
    world.clock().SetTickBase(tickBase);
    const std::filesystem::path storeDir = o.storeDir.empty()
                                               ? engine::KeyValueStore::DefaultDirectory()
                                               : std::filesystem::path(o.storeDir);

    engine::WindowOptions window;
    window.appId = DESKBOUND_APP_ID;
    window.screenshotPath = o.screenshot;
    window.iconSize = game::WindowIcon::kSize;
    window.iconRgba = game::WindowIcon::Paint(window.iconSize);
    window.frames = o.frames;
    if (o.windowWidth > 0) {
        window.width = o.windowWidth;
        window.height = o.windowHeight;
    }
    // The flag, else the setting; "auto" chooses from the frame times.
    const std::string& quality = o.quality.empty() ? data.settings.renderQuality : o.quality;
    window.quality =
        engine::RenderQuality::LevelNamed(quality).value_or(engine::WindowOptions::kAutoQuality);
    // The menu left alone needs no more than a steady 30 frames a second.
    window.restingScene = game::kMenuSceneIndex;
    // The sounds are made while the window and its renderer open.
    window.videoStarted = [&world] { world.SetService(std::make_unique<engine::SoundBank>()); };
    window.firstFrameShown = [&startTimes, report = o.reportStartUp] {
        startTimes.Mark("first frame");
        if (report) std::fprintf(stderr, "deskbound: %s\n", startTimes.Report().c_str());
    };
    // The player's own file is replaced with a link in its place; one named
    // here is written where its links lead, as any output is.
    std::vector<std::filesystem::path> recordings{storeDir / kLastGameFile};
    if (!o.record.empty()) {
        std::error_code ec;
        const std::filesystem::path target =
            std::filesystem::weakly_canonical(std::filesystem::absolute(o.record, ec), ec);
        recordings.push_back(ec ? std::filesystem::path(o.record) : target);
    }
    std::optional<engine::InputRecorder> recording;
    // The sound and the game come once the window is there: without a
    // display the run says so in one line, before the sound libraries speak.
    int status = engine::RunWindowed(runtime, window, [&] {
        startTimes.Mark("window");
        game::GameDevices devices;
        // Opened beside the first frames: the menu need not wait for it.
        auto traced = std::make_unique<game::TracedAudioDevice>(
            engine::SdlMixerAudioDevice::OpenInBackground({}));
        game::TracedAudioDevice& audio = *traced;
        devices.audio = std::move(traced);
        startTimes.Mark("sound");
        // Recorded on the way to the browser: a replay's trace names them too.
        devices.urls = std::make_unique<engine::RecordingUrlOpener>(
            std::make_unique<engine::SystemUrlOpener>());
        devices.store = std::make_unique<engine::KeyValueStore>(storeDir);
        // How this game starts, for a replay to start the same way.
        engine::InputRecording start;
        start.version = DESKBOUND_VERSION;
        start.seed = seed;
        start.tickBase = tickBase;
        start.dataDigest = engine::InputRecording::DigestFolder(files->dataDir);
        start.store = storeLines(*devices.store);
        // A person at the window reads the first game's hints; a script or
        // an automatic player only when asked, so their runs stay as they were.
        data.firstGameHints = (o.autoplay.empty() && o.script.empty()) || o.hints;
        start.options = {{kHintsOption, data.firstGameHints ? "on" : "off"}};
        game::InstallGame(runtime, data, std::move(devices), /*headless=*/false);
        // Paced by frames rather than time, so when new paths arrive depends on
        // the frames alone and a replay meets them in the same frame.
        if (auto* nav = world.GetService<engine::NavSystem>())
            nav->SetFramePacedRebuilds(engine::InputRecording::kNavTilesPerFrame);

        // The run's own driver always, so the window's world holds what a
        // replay's does; a player or a script can drive the window too.
        const Players players = AttachPlayers(world, o, seed, std::move(script), std::move(sink));
        game::TraceRecorder& recorder = *players.recorder;
        audio.SetListener([&recorder](std::string_view name) { recorder.RecordSound(name); });
        recording.emplace(world, std::move(start), std::move(recordings),
                          std::vector<std::string>{engine::WindowedApp::kQualityKey});
        // A replay has the player's clicks, not its names for them: keep those.
        recorder.SetPressListener(
            [&recording](std::string_view button) { recording->NotePress(button); });
        startTimes.Mark("game");
    });
    // Ran, but output was lost: a recording, the trace or the store.
    const auto outputLost = [&status](const std::string& line) {
        std::fprintf(stderr, "deskbound: %s\n", line.c_str());
        if (status == 0) status = kExitOutputLost;
    };
    // Finished before the trace closes: its last frame and end line.
    if (recording) {
        recording->Finish();
        for (const std::string& line : recording->errors()) outputLost(line);
        recording.reset();
    }
    if (traceFile && !traceFile->Close()) outputLost(traceFile->error());
    // The store has warned already; the status says it too.
    if (const auto* store = world.GetService<engine::KeyValueStore>(); store && !store->saved()) {
        if (status == 0) status = kExitOutputLost;
    }
    return status;
}
