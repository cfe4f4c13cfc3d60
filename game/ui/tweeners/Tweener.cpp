/*
 * Plays a curve over time as a coroutine: OnEnable or PlayTweener starts EvaluateTweener, which
 * hands curve values to the subclass's UpdateTransform frame by frame.
 */
#include "game/ui/tweeners/Tweener.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace game::Utils::UI {
namespace {

// Stands in until a callback is added; removing one leaves null instead, hence the test before the
// call.
const Tweener::Callback& NoCallback() {
    static const Tweener::Callback none = [] {};
    return none;
}

}  // namespace

Tweener::Tweener() : onFinishedCallback(NoCallback()) {}

void Tweener::OnEnable() {
    if (playOnStart) PlayTweener();
}

void Tweener::PlayTweener() {
    // A loop that never waits would spin inside this call for ever.
    if (tweenerType == TweenerType::Loop && duration <= 0.0f && startDelay <= 0.0f) {
        engine::Log::Error("tweener on \"" + gameObject().name() +
                           "\": a Loop needs a duration or a start delay above 0; not played");
        return;
    }
    StartRoutine(EvaluateTweener());
}

void Tweener::ResetTweener() {
    UpdateTransform(0.0f);
}

void Tweener::AddOnFinishedCallback(Callback callback) {
    onFinishedCallback = std::move(callback);
}

void Tweener::RemoveOnFinishedCallback() {
    onFinishedCallback = nullptr;
}

engine::Routine Tweener::EvaluateTweener() {
    for (;;) {
        // Written before the delay, so the object waits in its starting state.
        UpdateTransform(tweenerCurve.Evaluate(0.0f));
        if (startDelay > 0.0f) {
            co_await engine::WaitForSeconds{startDelay};
        }
        currentTime_ = 0.0f;
        // With a duration of 1 and frames of 0.4 this writes the fractions 0, 0.4 and 0.8; the
        // write after the loop supplies the exact 1. A duration of 0 skips the loop and so the
        // division.
        while (currentTime_ < duration) {
            UpdateTransform(tweenerCurve.Evaluate(currentTime_ / duration));
            currentTime_ += world().clock().deltaTime();
            co_await engine::WaitForFrame{};
        }
        UpdateTransform(tweenerCurve.Evaluate(1.0f));
        if (onFinishedCallback) {
            // The callback may replace itself; call a copy.
            const Callback callback = onFinishedCallback;
            callback();
        }
        // A callback that hid the object has ended the pass.
        if (!gameObject().activeInHierarchy()) co_return;
        // Read after each pass, so switching a Loop to Once lets the current pass finish.
        if (tweenerType != TweenerType::Loop) break;
    }
    if (disableOnFinished) gameObject().SetActive(false);
}

}  // namespace game::Utils::UI
