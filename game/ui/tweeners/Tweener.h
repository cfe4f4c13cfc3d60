#pragma once

#include <functional>

#include "engine/core/Curve.h"
#include "engine/scene/Component.h"
#include "game/ui/tweeners/TweenerType.h"

namespace game::Utils::UI {

// Drives one visual property of its own object along a curve over a fixed
// duration, after an optional delay, once or in a loop. Each pass writes
// curve(0) first and curve(1) last, then calls the finished callback.
class Tweener : public engine::Component {
public:
    using Callback = std::function<void()>;

    Tweener();

    // Authored settings.
    // Start a pass every time the component is enabled.
    bool playOnStart = false;
    // Deactivate the own object when a Once pass ends.
    bool disableOnFinished = false;
    // Value as a function of the time fraction 0..1.
    engine::Curve tweenerCurve;
    TweenerType tweenerType = TweenerType::Once;
    // Seconds waited at the start of every pass; <= 0 means none.
    float startDelay = 0.0f;
    // Seconds of a pass, delay not counted; <= 0 makes a pass jump to its end.
    // A Loop tweener needs duration > 0 or startDelay > 0.
    float duration = 0.0f;

    // Seconds into the running pass.
    [[nodiscard]] float currentTime() const { return currentTime_; }

    // Starts a new pass; a running one is not stopped.
    void PlayTweener();
    // Writes the initial value (raw 0) at once; a running pass goes on.
    void ResetTweener();
    // The one callback called at the end of every pass, replacing the old one.
    void AddOnFinishedCallback(Callback callback);
    void RemoveOnFinishedCallback();

    // Writes the property for one curve value.
    virtual void UpdateTransform(float curveValue) = 0;

protected:
    void OnEnable() override;

private:
    engine::Routine EvaluateTweener();

    float currentTime_ = 0.0f;
    Callback onFinishedCallback;
};

}  // namespace game::Utils::UI
