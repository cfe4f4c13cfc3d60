/*
 * Plays one named state at a time, turning frame time into clip time, events and a fading old
 * pose. Update scales the frame time and hands it to advance, which cuts it into stretches that
 * end at a pass boundary; fireBetween picks the events within a stretch and dispatch delivers
 * them. A receiver may call Play or CrossFade from inside an event, so passTime_ and finished_ are
 * set before events fire, and a changed generation_ tells the loops to stop.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// The name accessors return references, so the "no state" answer needs a string that outlives the
// call.
const std::string kNoState;

}  // namespace

// Both checks come before any member changes, so a throw leaves the animator as it was. Unique
// names let find stop at the first match.
void Animator::AddState(std::string name, AnimationClip clip) {
    if (name.empty())
        throw std::invalid_argument("Animator '" + this->name() + "': empty state name");
    if (find(name) >= 0) {
        throw std::invalid_argument("Animator '" + this->name() + "': state '" + name +
                                    "' added twice");
    }
    // Stays true once set: a single state that follows the speed and has events is enough.
    speedTimesEvents_ = speedTimesEvents_ || (!clip.fixedPace() && !clip.events().empty());
    // Room for an event's receivers, made with the animator, not at its first event.
    if (!clip.events().empty()) spareReceivers_.reserve(4);
    states_.push_back(State{std::move(name), std::move(clip)});
    if (current_ < 0) enter(0, 0.0);
}

int Animator::find(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

bool Animator::HasState(std::string_view name) const {
    return find(name) >= 0;
}

// Every switch or restart comes through here. The new generation_ marks even a restart of the same
// state, which comparing current_ would miss. previous_ is left alone, so callers set up or cancel
// the blend themselves.
void Animator::enter(int index, double seconds) {
    current_ = index;
    pass_ = 0;
    passTime_ = seconds;
    includeStart_ = true;
    finished_ = false;
    ++generation_;
}

bool Animator::CrossFade(std::string_view state, float normalizedTransitionDuration) {
    // Asked again every frame for the state already playing; names are unique.
    if (current_ >= 0 && states_[static_cast<std::size_t>(current_)].name == state) return true;
    const int index = find(state);
    if (index < 0) {
        Log::Warning("Animator '" + name() + "': no state '" + std::string(state) + "'");
        return false;
    }
    if (index == current_) return true;
    const float fade = std::isnan(normalizedTransitionDuration)
                           ? 0.0f
                           : std::max(0.0f, normalizedTransitionDuration);
    // The old state keeps its pass time and moves on only as a pose; its events no longer fire. A
    // fade of 0.25 from a 2 s clip blends for 0.5 s. A fade begun during another replaces
    // previous_, so at most two poses are ever mixed.
    if (fade > 0.0f && current_ >= 0) {
        previous_ = current_;
        previousTime_ = passTime_;
        blendLength_ = fade * states_[current_].clip.length();
        blendElapsed_ = 0.0;
    } else {
        previous_ = -1;
    }
    enter(index, 0.0);
    return true;
}

bool Animator::Play(std::string_view state, float normalizedTime) {
    const int index = find(state);
    if (index < 0) {
        Log::Warning("Animator '" + name() + "': no state '" + std::string(state) + "'");
        return false;
    }
    const float t = std::isnan(normalizedTime) ? 0.0f : std::clamp(normalizedTime, 0.0f, 1.0f);
    previous_ = -1;
    const double length = states_[index].clip.length();
    // An event exactly at the starting time still fires, since enter sets includeStart_ and
    // fireBetween computes an event's time by the same product.
    enter(index, t * length);
    // Has to follow enter, which clears finished_. Started at its end, a non-looping state fires
    // no events, because advance's loop does not run.
    if (t >= 1.0f && !states_[index].clip.loop()) finished_ = true;
    return true;
}

const std::string& Animator::currentStateName() const {
    return current_ >= 0 ? states_[current_].name : kNoState;
}

// With 2 passes done and 0.15 s into a 0.5 s clip this gives 2.3, while poseTime gives 0.3.
// poseTime leaves pass_ out, so its precision does not suffer as passes add up.
float Animator::normalizedTime() const {
    if (current_ < 0) return 0.0f;
    const double length = states_[current_].clip.length();
    return static_cast<float>(static_cast<double>(pass_) + passTime_ / length);
}

float Animator::poseTime() const {
    if (current_ < 0) return 0.0f;
    return static_cast<float>(passTime_ / states_[current_].clip.length());
}

void Animator::SetSpeed(float speed) {
    if (std::isnan(speed)) return;
    speed_ = std::clamp(speed, 0.0f, 100.0f);
}

// The reference points into states_, so a later AddState may invalidate it.
const std::string& Animator::previousStateName() const {
    return previous_ >= 0 ? states_[previous_].name : kNoState;
}

float Animator::previousPoseTime() const {
    if (previous_ < 0) return 0.0f;
    return static_cast<float>(previousTime_ / states_[previous_].clip.length());
}

float Animator::transitionWeight() const {
    if (previous_ < 0 || blendLength_ <= 0.0) return 1.0f;
    return static_cast<float>(std::min(1.0, blendElapsed_ / blendLength_));
}

void Animator::Update() {
    // Unseen, a state without events keeps time for the look alone, which
    // nobody sees: it waits where it is. Events (and so the rules) keep theirs.
    if (!world().presented() && previous_ < 0 && current_ >= 0 &&
        states_[static_cast<std::size_t>(current_)].clip.events().empty()) {
        return;
    }
    // The current state's pace also drives the blend and the old pose, as advance gets a single
    // step for all three.
    const bool fixed = current_ >= 0 && states_[current_].clip.fixedPace();
    advance(static_cast<double>(world().clock().deltaTime()) * (fixed ? 1.0 : double{speed_}));
}

void Animator::advance(double seconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // steps.
    if (current_ < 0 || !(seconds > 0.0)) return;

    if (previous_ >= 0) {
        blendElapsed_ += seconds;
        const AnimationClip& old = states_[previous_].clip;
        // A looping old pose wraps round while a non-looping one holds at its end, as they would
        // if still current.
        previousTime_ = old.loop() ? std::fmod(previousTime_ + seconds, old.length())
                                   : std::min(previousTime_ + seconds, double{old.length()});
        if (blendElapsed_ >= blendLength_) previous_ = -1;
    }

    const AnimationClip& clip = states_[current_].clip;
    const double length = clip.length();
    double remaining = seconds;
    int passes = 0;
    // Each turn plays to the end of the pass or of the step. For a 0.5 s loop at 0.4 s, a step of
    // 0.75 s plays 0.1 s, then a whole pass, then 0.15 s, leaving pass_ two higher and passTime_
    // at 0.15.
    while (remaining > 0.0 && !finished_) {
        const double start = passTime_;
        const double end = start + remaining;
        const bool wraps = end >= length;
        const double stop = wraps ? length : end;
        const bool fromStart = includeStart_;
        // Cleared before events fire, because a receiver that switches state sets it again through
        // enter, and that value must survive.
        includeStart_ = false;
        // Time moves before the events, so a receiver reads the new time.
        passTime_ = stop;
        if (wraps && !clip.loop()) finished_ = true;
        // On false, the fields may already belong to a newly entered state, so nothing more is
        // written and the rest of the step is dropped.
        if (!fireBetween(start, stop, fromStart)) return;
        if (!wraps || !clip.loop()) return;

        remaining -= length - start;
        passTime_ = 0.0;
        ++pass_;
        // If the step ends exactly on the boundary, the flag waits for the next advance, which
        // then fires the events at 0.
        includeStart_ = true;
        if (++passes >= kMaxPassesPerUpdate && remaining > 0.0) {
            // With 1.7 s left of a 0.5 s clip, three passes are counted without events and the
            // clip stands at 0.2 s. Landing exactly on 0 keeps includeStart_ set, as that pass's
            // opening events have not fired.
            const double skipped = std::floor(remaining / length);
            pass_ += static_cast<std::uint64_t>(skipped);
            passTime_ = remaining - skipped * length;
            includeStart_ = passTime_ == 0.0;
            return;
        }
    }
}

// Covers the times after `from` up to and including `to`, so an event on the seam between two
// frames fires once. `from` itself counts only when a pass or state has just begun there.
bool Animator::fireBetween(double from, double to, bool includeFrom) {
    const AnimationClip& clip = states_[current_].clip;
    if (clip.events().empty()) return true;
    const std::uint64_t generation = generation_;
    const double length = clip.length();
    for (const AnimationEvent& e : clip.events()) {
        const double at = static_cast<double>(e.normalizedTime) * length;
        // Events are sorted by time, so none after this one can be due.
        if (at > to) break;
        if (at < from || (at == from && !includeFrom)) continue;
        dispatch(e.function);
        // Also stops when a receiver disabled this animator or deactivated its object.
        if (generation != generation_ || !isActiveAndEnabled()) return false;
    }
    return true;
}

void Animator::dispatch(const std::string& function) {
    // The receivers present now; one may add or remove components. The
    // list's memory is kept for the next event; one dispatched from inside
    // this one takes a list of its own.
    std::vector<Ref<Component>> receivers = std::move(spareReceivers_);
    receivers.clear();
    for (const auto& c : gameObject().components()) {
        if (dynamic_cast<AnimationEventReceiver*>(c.get())) receivers.emplace_back(c.get());
    }
    bool delivered = false;
    for (const Ref<Component>& r : receivers) {
        Component* c = r.get();
        // Checked again for each receiver, as an earlier one may have removed or disabled it.
        if (!c || !c->enabled()) continue;
        delivered = true;
        dynamic_cast<AnimationEventReceiver*>(c)->OnAnimationEvent(function);
    }
    receivers.clear();
    spareReceivers_ = std::move(receivers);
    // A missing receiver is reported once per function name, or a looping clip would log it on
    // every pass.
    if (!delivered &&
        std::find(warnedMissing_.begin(), warnedMissing_.end(), function) == warnedMissing_.end()) {
        warnedMissing_.push_back(function);
        Log::Warning("Animator '" + name() + "': no receiver for event '" + function + "'");
    }
}

}  // namespace engine
