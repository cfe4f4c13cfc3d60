#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/Options.h"
#include "game/play/Script.h"
#include "game/play/Trace.h"

namespace engine {
class World;
}
namespace game {
class AutoPlayer;
class ScriptPlayer;
class TraceRecorder;
}  // namespace game

// Reads and parses --script; throws ScriptError (one line) for a bad file.
[[nodiscard]] std::optional<game::Script> LoadScriptOption(const Options& options);

// The run's own objects, alive across every scene load: the trace recorder
// (it also counts days and losses) and the player the options ask for.
struct Players {
    game::TraceRecorder* recorder = nullptr;
    game::AutoPlayer* autoPlayer = nullptr;
    game::ScriptPlayer* script = nullptr;
};
Players AttachPlayers(engine::World& world, const Options& options, std::uint64_t seed,
                      std::optional<game::Script> script, game::Trace::Sink sink);
