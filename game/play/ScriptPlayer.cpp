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
    if (!due) {
        // Days end only in a running game, and only this script can start
        // one: waiting at the menu or after a loss would never end.
        const auto* router = w.GetService<engine::PointerRouter>();
        const bool settling =
            (router && router->pendingEvents() > 0) || w.scenes().pendingLoad().has_value();
        // Held (paused, or a first game's hint up), the clock stands still:
        // with nobody at the screen to let it go, this line would never come.
        if (!settling && !w.presented() && w.clock().timeScale() == 0.0f) {
            error_ = fmt::format(
                "{}:{}: {} can never come: the game is held at {:.2f} s (press pause-resume or "
                "hint at or before that)",
                script_.name, a.line,
                a.onDay ? fmt::format("day {}", a.day) : fmt::format("{} s", a.seconds),
                w.clock().time());
            return;
        }
        const bool gameRunning =
            w.scenes().activeSceneIndex() == 1 && trace_.losses() < trace_.gamesStarted();
        if (a.onDay && !settling && !gameRunning) {
            error_ = fmt::format("{}:{}: day {} can never come: {}", script_.name, a.line, a.day,
                                 trace_.gamesStarted() == 0
                                     ? "no game is running (press play first)"
                                     : "the game was lost and days no longer pass");
        }
        return;
    }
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
