#include "game/play/ScriptPlayer.h"

#include <fmt/core.h>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerRouter.h"
#include "game/play/TraceRecorder.h"

namespace game {

ScriptPlayer::ScriptPlayer(Script script, TraceRecorder& trace)
    : script_(std::move(script)), trace_(trace) {}

void ScriptPlayer::Update() {
    engine::World& w = world();
    if (w.scenes().loadCount() != seenLoads_) {
        seenLoads_ = w.scenes().loadCount();
        buttons_.Refresh(w);
    }
    if (finished()) return;
    const ScriptAction& a = script_.actions[next_];
    const bool due = a.onDay ? trace_.dayEnds() >= a.day : w.clock().time() + 1e-9 >= a.seconds;
    if (!due) return;
    engine::Button* button = buttons_.Find(a.target);
    auto* router = w.GetService<engine::PointerRouter>();
    if (!button || !router || !router->Press(*button)) {
        error_ = fmt::format("{}:{}: button '{}' is not visible", script_.name, a.line, a.target);
        return;
    }
    trace_.RecordPress(a.target);
    ++next_;
}

}  // namespace game
