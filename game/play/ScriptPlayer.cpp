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
    // Moments count on the run's clock, which a pause does not stop, so a
    // line after a pause still comes and can resume the game.
    const bool due = a.onDay ? trace_.dayEnds() >= a.day : w.clock().runTime() + 1e-9 >= a.seconds;
    if (!due) {
        // Days end only in a running game, and only this script can start
        // one: waiting at the menu or after a loss would never end.
        const auto* router = w.GetService<engine::PointerRouter>();
        const bool settling =
            (router && router->pendingEvents() > 0) || w.scenes().pendingLoad().has_value();
        const bool gameRunning =
            w.scenes().activeSceneIndex() == 1 && trace_.losses() < trace_.gamesStarted();
        // Nor while the game is paused: only a later line could resume it.
        const bool gamePaused = w.clock().timeScale() <= 0.0f;
        if (a.onDay && !settling && (!gameRunning || gamePaused)) {
            error_ = fmt::format(
                "{}:{}: day {} can never come: {}", script_.name, a.line, a.day,
                !gameRunning && trace_.gamesStarted() == 0 ? "no game is running (press play first)"
                : !gameRunning ? "the game was lost and days no longer pass"
                               : "the game is paused and no earlier line resumes it");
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
