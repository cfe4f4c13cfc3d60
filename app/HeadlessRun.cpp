#include "app/HeadlessRun.h"

#include "app/GameFiles.h"
#include "app/Players.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/resource.h>
#include <unistd.h>

#include "app/RunSignals.h"
#include "app/TraceFile.h"

#include "engine/app/InputRecording.h"
#include "engine/app/Runtime.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/MemoryFileSystem.h"
#include "engine/core/OneLine.h"
#include "engine/core/PosixFileSystem.h"
#include "engine/core/RecordingUrlOpener.h"
#include "engine/nav/NavSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/KeyRouter.h"
#include "engine/ui/PointerRouter.h"
#include "game/core/TuningError.h"
#include "game/play/AutoPlayer.h"
#include "game/play/GameSetup.h"
#include "game/play/RecordedPresses.h"
#include "game/play/RunSummary.h"
#include "game/play/Script.h"
#include "game/play/ScriptPlayer.h"
#include "game/play/TraceRecorder.h"
#include "game/play/TracedAudioDevice.h"

namespace {
bool stdoutWasClosed = false;
}  // namespace

void GuardStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == STDOUT_FILENO) stdoutWasClosed = true;
        // open() takes the lowest free number: this one.
        const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null != fd && null >= 0) ::close(null);
    }
}

int ReportOutOfMemory() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        std::fprintf(stderr,
                     "deskbound: out of memory: the address space is limited to %llu MiB "
                     "(ulimit -v)\n",
                     static_cast<unsigned long long>(limit.rlim_cur >> 20));
    } else {
        std::fprintf(stderr, "deskbound: out of memory\n");
    }
    return 3;
}

bool StandardOutputWasClosed() {
    return stdoutWasClosed;
}

std::string WriteSummaryLine(const std::string& line) {
    if (StandardOutputWasClosed()) return "summary: stdout is closed; the summary is lost";
    errno = 0;
    const bool written = std::fputs(line.c_str(), stdout) >= 0 && std::fputc('\n', stdout) != EOF &&
                         std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (written) return {};
    return fmt::format("summary: writing to stdout failed ({})",
                       errno ? std::strerror(errno) : "unknown error");
}

namespace {

void ApplyScreen(const engine::InputRecording::ScreenShape& shape, engine::Screen& screen) {
    screen.SetSize(shape.width, shape.height);
    screen.SetPixelRatio(shape.pixelRatio);
    screen.SetSafeInsets(shape.safe);
}

// One frame of a recording: its screen, its pointer events and keys, then
// the frame itself with the wall time the window gave it.
void PlayRecordedFrame(engine::Runtime& runtime, const engine::InputRecording::Frame& frame) {
    engine::World& world = runtime.world();
    if (frame.screen.width > 0) {
        if (auto* screen = world.GetService<engine::Screen>()) ApplyScreen(frame.screen, *screen);
    }
    world.clock().SetPaused(frame.paused);
    if (auto* router = world.GetService<engine::PointerRouter>()) {
        for (const auto& e : frame.events) {
            switch (e.kind) {
                case engine::PointerRouter::Kind::Down:
                    router->PointerDown(e.pointerId, e.position);
                    break;
                case engine::PointerRouter::Kind::Move:
                    router->PointerMove(e.pointerId, e.position);
                    break;
                case engine::PointerRouter::Kind::Up:
                    router->PointerUp(e.pointerId, e.position);
                    break;
                case engine::PointerRouter::Kind::Wheel:
                    router->Wheel(e.position, e.amount);
                    break;
            }
        }
    }
    if (auto* keys = world.GetService<engine::KeyRouter>()) {
        for (const auto key : frame.keys) keys->Press(key);
    }
    runtime.RunFrame(static_cast<double>(frame.microseconds) / 1.0e6);
    if (auto* store = world.GetService<engine::KeyValueStore>()) {
        // Stored by the window already: a replay only takes them.
        for (const auto& [key, value] : frame.stored) store->Adopt(key, value);
    }
}

}  // namespace

int RunHeadless(const Options& o) {
    const std::optional<GameFiles> files = LocateGameFiles(o);
    if (!files) return 2;
    if (const std::string clash = OutputClash(o, *files); !clash.empty()) {
        std::fprintf(stderr, "deskbound: %s\n", clash.c_str());
        return 2;
    }
    game::GameData data;
    std::optional<game::Script> script;
    std::optional<engine::InputRecording> replay;
    try {
        data = game::LoadGameData(files->dataDir);
        script = LoadScriptOption(o);
        if (!o.replay.empty()) replay = engine::InputRecording::Load(o.replay);
    } catch (const std::bad_alloc&) {
        throw;                           // not the file's fault: main says so
    } catch (const std::exception& e) {  // TuningError, ScriptError, a bad recording: one line each
        std::fprintf(stderr, "deskbound: %s\n", e.what());
        return 2;
    }
    const std::uint64_t seed = replay ? replay->seed : o.seed.value_or(1);
    if (replay && !replay->dataDigest.empty() &&
        replay->dataDigest != engine::InputRecording::DigestFolder(files->dataDir)) {
        std::fprintf(stderr,
                     "deskbound: %s was recorded with other data files than %s; the replay "
                     "may differ from the game\n",
                     engine::OneLine(o.replay).c_str(), engine::OneLine(files->dataDir).c_str());
    }
    // The recording's stored values, in memory: a replay never touches the
    // player's own store. Declared before the runtime, which uses it to the end.
    engine::MemoryFileSystem replayStore;

    engine::PosixFileSystem disk;
    std::optional<TraceFile> traceFile;
    game::Trace::Sink sink;
    if (!o.trace.empty() && !OpenTrace(disk, o.trace, traceFile, sink)) return 2;
    // A trace into stdout shares the summary's fate: its loss is told once.
    const bool traceIsStdout =
        traceFile && engine::PosixFileSystem::SameFile(o.trace, "/dev/stdout");

    engine::Runtime runtime(seed);
    engine::World& world = runtime.world();
    if (replay) {
        // The window's clock again: its wall times, clamped as it clamped them.
        world.clock().SetMaxDelta(replay->maxStep);
        world.clock().SetTickBase(replay->tickBase);
        ApplyScreen(replay->screen, world.SetService(std::make_unique<engine::Screen>()));
    } else {
        world.clock().SetFixedStep(o.dt);
        world.clock().SetTickBase(SeededTickBase(seed));
    }

    // A replay plays the game the window set up; otherwise only a player
    // asked to reads the hints.
    data.firstGameHints = replay ? replay->Option(kHintsOption) == "on" : o.hints;

    game::GameDevices devices;
    auto traced =
        std::make_unique<game::TracedAudioDevice>(std::make_unique<engine::NullAudioDevice>());
    game::TracedAudioDevice& audio = *traced;
    devices.audio = std::move(traced);
    devices.urls = std::make_unique<engine::RecordingUrlOpener>();
    if (replay) {
        const std::filesystem::path dir = "/replay";
        std::string text;
        for (const std::string& line : replay->store) text += line + "\n";
        if (!replay->store.empty()) {
            replayStore.SetStoredFile(dir / engine::KeyValueStore::kFileName, std::move(text));
        }
        devices.store = std::make_unique<engine::KeyValueStore>(dir, replayStore);
    } else {
        devices.store = std::make_unique<engine::KeyValueStore>(
            o.storeDir.empty() ? engine::KeyValueStore::DefaultDirectory()
                               : std::filesystem::path(o.storeDir));
    }
    game::InstallGame(runtime, data, std::move(devices), /*headless=*/true);
    // The window paces its rebuilds by frames; its replay must too.
    if (replay) {
        if (auto* nav = world.GetService<engine::NavSystem>())
            nav->SetFramePacedRebuilds(engine::InputRecording::kNavTilesPerFrame);
    }

    const Players players = AttachPlayers(world, o, seed, std::move(script), std::move(sink));
    game::TraceRecorder& recorder = *players.recorder;
    audio.SetListener([&recorder](std::string_view name) { recorder.RecordSound(name); });
    // In the place the window's player had: its presses, told again.
    game::RecordedPresses* recordedPresses =
        replay ? &recorder.gameObject().AddComponent<game::RecordedPresses>(recorder) : nullptr;
    game::AutoPlayer* player = players.autoPlayer;
    game::ScriptPlayer* scripted = players.script;
    if (!player && !scripted && !o.seconds && !replay) {
        std::fprintf(stderr,
                     "deskbound: nobody presses Play, so nothing will happen: stopping after one "
                     "frame (add --autoplay, --script or --seconds)\n");
    }

    // From here on a stop signal ends the run after its frame, the trace whole.
    CatchStopSignals();
    int status = 0;
    std::optional<engine::InputRecording::FrameReader> frames;
    if (replay) frames.emplace(*replay);
    engine::InputRecording::Frame frame;
    try {
        for (;;) {
            if (frames) {
                // A recording ends where the game it holds ended.
                if (!frames->Next(frame)) break;
                recordedPresses->SetFrame(frame.presses);
                PlayRecordedFrame(runtime, frame);
            } else {
                runtime.RunFrame();
            }
            if (scripted && scripted->error()) {
                std::fprintf(stderr, "deskbound: %s\n", scripted->error()->c_str());
                status = 2;
                break;
            }
            // A run whose trace is lost has lost its point: stop at once.
            if (traceFile && traceFile->failed()) break;
            if (StopSignal() != 0) break;
            // On the run's clock: a paused game still ends at its limit.
            if (o.seconds && world.clock().runTime() + 1e-9 >= *o.seconds) break;
            if (o.days && recorder.dayEnds() >= *o.days) break;
            if (o.untilGameOver && recorder.losses() > 0) break;
            // A player that has stopped for good ends the run: nothing more will happen.
            if (player && player->finished()) break;
            // With no one left to press a button, only a running game still moves:
            // days end there, but never at the menu or after a loss.
            if (!replay && !player && (!scripted || scripted->finished()) && !o.seconds) {
                const auto* router = world.GetService<engine::PointerRouter>();
                // A press or a scene load still on its way counts as movement.
                const bool settling = (router && router->pendingEvents() > 0) ||
                                      world.scenes().pendingLoad().has_value();
                // A game paused for good does not move either.
                const bool gameRunning = world.scenes().activeSceneIndex() == 1 &&
                                         recorder.losses() < recorder.gamesStarted() &&
                                         world.clock().timeScale() > 0.0f;
                if (!settling && (!gameRunning || (!o.days && !o.untilGameOver))) break;
            }
        }
    } catch (const std::bad_alloc&) {
        // Out of memory inside a frame: taking the game apart needs memory
        // too, so the run ends here, its trace written out as far as it got.
        if (traceFile) (void)traceFile->Close();
        std::fflush(stdout);
        std::_Exit(ReportOutOfMemory());
    }
    // Ran, but output was lost: the trace, the summary or the store.
    const auto outputLost = [&status](const std::string& line) {
        std::fprintf(stderr, "deskbound: %s\n", line.c_str());
        if (status == 0) status = kExitOutputLost;
    };
    if (traceFile && !traceFile->Close()) outputLost(traceFile->error());
    // Always one line of JSON: the short form, or with --summary the whole
    // final state with the screen's labels.
    nlohmann::ordered_json summary = game::MakeRunSummary(world, recorder);
    summary["seed"] = seed;
    if (!o.summary) {
        summary.erase("labels");
        summary.erase("panels");
    }
    const auto* store = world.GetService<engine::KeyValueStore>();
    if (store && !store->saved()) {
        // The store has warned already; the summary and the status say it too.
        summary["saveFailed"] = store->lastSaveError();
        if (status == 0) status = kExitOutputLost;
    }
    if (const std::string why = WriteSummaryLine(summary.dump()); !why.empty()) {
        if (!(traceIsStdout && traceFile->failed())) outputLost(why);
        if (status == 0) status = kExitOutputLost;
    }
    if (const int signal = StopSignal(); signal != 0) {
        std::string line = fmt::format("stopped by signal {} ({}) after frame {}", signal,
                                       ::strsignal(signal), world.clock().frameCount());
        if (traceFile && !traceFile->failed()) {
            line += fmt::format("; trace {}: all {} records written", traceFile->path().string(),
                                traceFile->records());
        }
        std::fprintf(stderr, "deskbound: %s\n", engine::OneLine(line).c_str());
        DieOfStopSignal();
    }
    return status;
}
