#include "app/Players.h"

#include <fstream>
#include <sstream>

#include "engine/scene/World.h"
#include "game/play/AutoPlayer.h"
#include "game/play/ScriptPlayer.h"
#include "game/play/TraceRecorder.h"

std::optional<game::Script> LoadScriptOption(const Options& o) {
    if (o.script.empty()) return std::nullopt;
    std::ifstream in(o.script, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) throw game::ScriptError(o.script + ": cannot read the script");
    return game::ParseScript(text.str(), o.script);
}

Players AttachPlayers(engine::World& world, const Options& o, std::uint64_t seed,
                      std::optional<game::Script> script, game::Trace::Sink sink) {
    engine::GameObject& driver = world.CreateGameObject("RunDriver");
    world.DontDestroyOnLoad(driver);
    Players p;
    p.recorder = &driver.AddComponent<game::TraceRecorder>(std::move(sink));
    const bool hasLimit = o.seconds || o.days;
    if (!o.autoplay.empty()) {
        p.autoPlayer = &driver.AddComponent<game::AutoPlayer>(
            *game::AutoPlayer::PolicyNamed(o.autoplay), seed, hasLimit, p.recorder);
    } else if (script) {
        p.script = &driver.AddComponent<game::ScriptPlayer>(std::move(*script), *p.recorder);
    }
    return p;
}
