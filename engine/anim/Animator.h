#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

// A state machine of named animation states, each playing a clip. The first
// state added is the default one and plays from its start. Time advances in
// Update by the frame time times speed().
//
// Clip events fire once per pass of their state, at their time, even when a
// long frame steps over them (each pass it crosses fires them, in time
// order); an event at 0 fires as a pass begins. A non-looping clip holds its
// last pose and fires its events once. Events go to the AnimationEventReceiver
// components of the same object; if a receiver switches the state, the old
// state's remaining events of that frame are dropped.
//
// In a world nobody sees (World::presented() false), a state with no events
// holds its time while it plays with no fade under way: only the look reads
// that time.
class Animator final : public Component {
public:
    // Events of at most this many passes fire in one frame; the time of any
    // further passes is skipped over silently, so a tiny clip at a huge speed
    // cannot stall the frame.
    static constexpr int kMaxPassesPerUpdate = 64;

    // name: not empty and not yet used, else throws std::invalid_argument.
    void AddState(std::string name, AnimationClip clip);
    [[nodiscard]] bool HasState(std::string_view name) const;

    // Switches to `state` from its start. Asking for the state that is
    // playing changes nothing: it plays on from where it is.
    // normalizedTransitionDuration: fraction (>= 0; NaN reads as 0) of the
    // current state's length over which the renderer blends out the old pose;
    // 0 switches the pose at once too. Game time, events and the current state
    // switch at once either way. An unknown state logs a warning and returns false.
    bool CrossFade(std::string_view state, float normalizedTransitionDuration = 0.0f);
    // Starts `state` at normalizedTime (0..1, clamped) even if it is playing.
    bool Play(std::string_view state, float normalizedTime = 0.0f);

    // Empty before any state is added.
    [[nodiscard]] const std::string& currentStateName() const;
    [[nodiscard]] bool IsInState(std::string_view name) const { return currentStateName() == name; }
    // Passes completed plus the fraction of the current one; a non-looping
    // state stops at 1.
    [[nodiscard]] float normalizedTime() const;
    // The fraction of the current pass, 0..1: what the pose is drawn from.
    [[nodiscard]] float poseTime() const;
    // A non-looping state that has reached its end.
    [[nodiscard]] bool isFinished() const { return finished_; }

    // Multiplies the clip time of every state but those of fixed pace;
    // 0..100, clamped (NaN keeps the old speed).
    [[nodiscard]] float speed() const { return speed_; }
    void SetSpeed(float speed);
    // Whether the speed times any event: some state follows it and has
    // events. Otherwise it shapes only the look.
    [[nodiscard]] bool speedTimesEvents() const { return speedTimesEvents_; }

    // Blending after a cross-fade with a duration: the old state, its pose
    // time, and the weight of the new pose (1 when no blend is running).
    [[nodiscard]] const std::string& previousStateName() const;
    [[nodiscard]] float previousPoseTime() const;
    [[nodiscard]] float transitionWeight() const;

protected:
    void Update() override;

private:
    struct State {
        std::string name;
        AnimationClip clip;
    };

    int find(std::string_view name) const;
    void enter(int index, double seconds);
    void advance(double seconds);
    // False when a receiver switched the state meanwhile.
    bool fireBetween(double from, double to, bool includeFrom);
    void dispatch(const std::string& function);

    std::vector<State> states_;
    int current_ = -1;
    std::uint64_t pass_ = 0;
    double passTime_ = 0.0;  // seconds into the current pass
    bool includeStart_ = true;
    bool finished_ = false;
    std::uint64_t generation_ = 0;
    float speed_ = 1.0f;
    bool speedTimesEvents_ = false;

    int previous_ = -1;
    double previousTime_ = 0.0;
    double blendLength_ = 0.0;
    double blendElapsed_ = 0.0;

    std::vector<std::string> warnedMissing_;
    std::vector<Ref<Component>> spareReceivers_;
};

}  // namespace engine
