/*
 * Loads the script named by the options and puts a recorder, plus at most one player, on a single
 * object in the world. The caller hands the loaded script back in.
 */
#include "app/Players.h"

#include <fmt/core.h>

#include "engine/core/OneLine.h"
#include "engine/core/PosixFileSystem.h"

#include "engine/scene/World.h"
#include "game/play/AutoPlayer.h"
#include "game/play/ScriptPlayer.h"
#include "game/play/TraceRecorder.h"

std::optional<game::Script> LoadScriptOption(const Options& o) {
    if (o.script.empty()) return std::nullopt;
    std::string text;
    engine::PosixFileSystem disk;
    if (const std::error_code ec = disk.Read(o.script, text, game::Script::kMaxBytes)) {
        const std::string why = ec == std::errc::invalid_argument ? "not a regular file"
                                : ec == std::errc::file_too_large
                                    ? fmt::format("larger than {} bytes", game::Script::kMaxBytes)
                                    : ec.message();
        throw game::ScriptError(
            engine::OneLine(fmt::format("{}: cannot read the script ({})", o.script, why)));
    }
    return game::ParseScript(text, o.script);
}

Players AttachPlayers(engine::World& world, const Options& o, std::uint64_t seed,
                      std::optional<game::Script> script, game::Trace::Sink sink) {
    engine::GameObject& driver = world.CreateGameObject("RunDriver");
    // Without this the recorder and player would go with the first scene change, and their counts
    // with them.
    world.DontDestroyOnLoad(driver);
    Players p;
    // Added first, because either player is given it.
    p.recorder = &driver.AddComponent<game::TraceRecorder>(std::move(sink));
    // --until-game-over does not count as a limit here.
    const bool hasLimit = o.seconds || o.days;
    if (!o.autoplay.empty()) {
        // PolicyNamed's result is dereferenced untested, so the name must be one ParseOptions
        // accepted. Autoplay wins if a script came too.
        p.autoPlayer = &driver.AddComponent<game::AutoPlayer>(
            *game::AutoPlayer::PolicyNamed(o.autoplay), seed, hasLimit, p.recorder);
    } else if (script) {
        p.script = &driver.AddComponent<game::ScriptPlayer>(std::move(*script), *p.recorder);
    }
    return p;
}
