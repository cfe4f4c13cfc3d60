/*
 * Turns an animator's state name and time into body angles and sets them on a small tree of
 * transforms. The pose functions are plain arithmetic from a time in 0..1 to a Pose, with no
 * memory between calls. Update reads the animator, works out the current pose, mixes in the
 * previous state's during a cross-fade and hands the result to apply, which alone writes the
 * transforms. Both rely on the child pointers that Awake looks up, so Awake must run first.
 */
#include "game/content/FigurePose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTau = 2.0f * kPi;

// Eases with zero speed at both ends: 0.25 gives 0.0625 * 2.5, about 0.16, and 0.5 gives 0.5. The
// clamp is what lets ramp pass in times outside its span.
float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// 0 before a, 1 after b, eased in between.
float ramp(float t, float a, float b) {
    // a must be below b, since equal ends would divide by zero. ramp(0.3, 0.25, 0.4) is a third of
    // the way in and gives about 0.26.
    return smooth((t - a) / (b - a));
}

float mix(float a, float b, float w) {
    return a + (b - a) * w;
}

using Pose = FigurePose::Pose;

Pose stride(float t, float legs, float arms, float lean, float bob) {
    Pose p;
    // One whole sine per clip, so t = 0 and t = 1 give the same pose and the stride loops without
    // a jump. Each arm swings against the leg on its own side.
    const float s = std::sin(kTau * t);
    p.legForward[0] = legs * s;
    p.legForward[1] = -legs * s;
    p.armForward[0] = -arms * s;
    p.armForward[1] = arms * s;
    p.armOut[0] = p.armOut[1] = 6.0f;
    p.lean = lean;
    // Highest as the legs pass each other, twice a stride.
    p.offset.y = bob * 0.5f * (1.0f + std::cos(2.0f * kTau * t));
    return p;
}

Pose standing() {
    Pose p;
    p.armOut[0] = p.armOut[1] = 5.0f;
    return p;
}

// Looking around, weight shifting.
Pose idleLook(float t) {
    Pose p = standing();
    p.headYaw = 30.0f * std::sin(kTau * t);
    p.headPitch = -4.0f * std::sin(2.0f * kTau * t);
    p.offset.y = 0.006f * std::sin(2.0f * kTau * t);
    p.armForward[0] = p.armForward[1] = 4.0f;
    return p;
}

// A cup held in front, raised to the mouth for a sip.
Pose idleSip(float t) {
    Pose p = standing();
    // The rise times the fall makes a plateau: 0 until 0.25, 1 from 0.4 to 0.6 and 0 again from
    // 0.75, so the clip ends as it began. Only arm 1 moves, the one the cup hangs from.
    const float sip = ramp(t, 0.25f, 0.4f) * (1.0f - ramp(t, 0.6f, 0.75f));
    p.armForward[1] = mix(55.0f, 140.0f, sip);
    p.armOut[1] = mix(-12.0f, -28.0f, sip);
    p.headPitch = mix(4.0f, -14.0f, sip);
    p.offset.y = 0.005f * std::sin(kTau * t);
    return p;
}

// A long stretch, arms up, then hands on the hips.
Pose idleStretch(float t) {
    Pose p = standing();
    const float up = ramp(t, 0.15f, 0.35f) * (1.0f - ramp(t, 0.6f, 0.8f));
    for (int i = 0; i < 2; ++i) {
        p.armForward[i] = mix(-10.0f, 172.0f, up);
        p.armOut[i] = mix(28.0f, 8.0f, up);
    }
    p.lean = -8.0f * up;
    p.headPitch = -12.0f * up;
    p.offset.y = 0.015f * up;
    return p;
}

// Seated at the desk, hands on the keyboard.
Pose typing(float t) {
    Pose p;
    p.offset = {0.0f, -0.06f, 0.06f};
    p.lean = 12.0f;
    p.legForward[0] = p.legForward[1] = 88.0f;
    const float tap = std::sin(4.0f * kTau * t);
    p.armForward[0] = 72.0f + 6.0f * tap;
    p.armForward[1] = 72.0f - 6.0f * tap;
    p.armOut[0] = p.armOut[1] = -10.0f;
    p.headPitch = 10.0f + 3.0f * std::sin(kTau * t);
    return p;
}

// Both fists up over the head, then down on the computer.
Pose smash(float t) {
    Pose p;
    const float raise = ramp(t, 0.0f, 0.55f);
    const float slam = ramp(t, 0.6f, 0.72f);
    // The outer mix takes over from the inner one: the arms go from 60 to 178 by 0.55, wait until
    // 0.6 and are down at 55 by 0.72. slam has to start after raise has ended, or the blow would
    // begin before the fists are up.
    const float arm = mix(mix(60.0f, 178.0f, raise), 55.0f, slam);
    p.armForward[0] = p.armForward[1] = arm;
    p.armOut[0] = p.armOut[1] = -6.0f;
    p.lean = mix(mix(6.0f, -10.0f, raise), 24.0f, slam);
    p.offset = {0.0f, 0.03f * std::sin(kPi * raise) * (1.0f - slam), 0.04f};
    p.legForward[0] = 10.0f;
    p.legForward[1] = -8.0f;
    p.headPitch = mix(-10.0f, 18.0f, slam);
    return p;
}

// Up on the sill, a scream with arms flung out, and out through the window.
// The sill is kClimb up and kReach ahead; the leap carries the figure past
// the wall and down behind it.
Pose jump(float t) {
    constexpr float kClimb = 0.32f;
    constexpr float kReach = 0.24f;
    Pose p;
    const float climb = ramp(t, 0.0f, 0.22f);
    const float leap = ramp(t, 0.55f, 1.0f);
    const float scream = ramp(t, 0.22f, 0.3f) * (1.0f - ramp(t, 0.5f, 0.58f));
    const float shake = std::sin(t * 90.0f);
    p.offset.z = mix(0.0f, kReach, climb) + 0.9f * leap;
    // At the end the height is 0.32 + 0 - 1.6 = -1.28, below where the figure started, and z is
    // 0.24 + 0.9 = 1.14. The sine term adds an arc only between the two ends of the leap.
    p.offset.y = mix(0.0f, kClimb, climb) + 0.25f * std::sin(kPi * leap) - 1.6f * leap * leap;
    // Crouched under the window's top while up there.
    p.lean = mix(0.0f, 42.0f, climb) * (1.0f - 0.3f * scream) + 20.0f * leap;
    // climb * (1 - climb) * 4 is 0 at both ends and 1 halfway, so this leg lifts to 35 degrees
    // mid-climb and hangs straight again on the sill.
    p.legForward[0] = mix(0.0f, 35.0f, climb * (1.0f - climb) * 4.0f) + 30.0f * leap;
    p.legForward[1] = -20.0f * leap;
    for (int i = 0; i < 2; ++i) {
        p.armForward[i] = mix(mix(20.0f, 40.0f, climb), 150.0f, leap);
        p.armOut[i] = mix(8.0f, 80.0f + 8.0f * shake, scream);
    }
    p.headPitch = mix(0.0f, -25.0f, scream);
    return p;
}

}  // namespace

Pose FigurePose::PoseOf(std::string_view state, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (state == "Walking") return stride(t, 28.0f, 24.0f, 4.0f, 0.02f);
    if (state == "Run") return stride(t, 45.0f, 48.0f, 12.0f, 0.035f);
    if (state == "Idle") return idleLook(t);
    if (state == "Idle2") return idleSip(t);
    if (state == "Idle3") return idleStretch(t);
    if (state == "Working") return typing(t);
    if (state == "Destroy") return smash(t);
    if (state == "Jump") return jump(t);
    return standing();
}

// Mixes each angle as a plain number, not as a rotation: an arm going from 172 to -10 passes 81 at
// half weight, so it comes down in front of the body.
Pose FigurePose::Blend(const Pose& from, const Pose& to, float weight) {
    const float w = std::clamp(weight, 0.0f, 1.0f);
    Pose p;
    p.offset = from.offset + (to.offset - from.offset) * w;
    p.lean = mix(from.lean, to.lean, w);
    p.headPitch = mix(from.headPitch, to.headPitch, w);
    p.headYaw = mix(from.headYaw, to.headYaw, w);
    for (int i = 0; i < 2; ++i) {
        p.armForward[i] = mix(from.armForward[i], to.armForward[i], w);
        p.armOut[i] = mix(from.armOut[i], to.armOut[i], w);
        p.legForward[i] = mix(from.legForward[i], to.legForward[i], w);
    }
    return p;
}

void FigurePose::Awake() {
    animator_ = gameObject().GetComponent<engine::Animator>();
    const engine::Transform& self = transform();
    figure_ = self.Find("Figure");
    upper_ = self.Find("Figure/Upper");
    head_ = self.Find("Figure/Upper/Head");
    arms_[0] = self.Find("Figure/Upper/ArmL");
    arms_[1] = self.Find("Figure/Upper/ArmR");
    legs_[0] = self.Find("Figure/LegL");
    legs_[1] = self.Find("Figure/LegR");
    if (upper_) upperRest_ = upper_->localPosition();
    if (engine::Transform* cup = self.Find("Figure/Upper/ArmR/Cup")) cup_ = &cup->gameObject();
    for (engine::ParticleSystem* p :
         gameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) {
        if (p->gameObject().name() == "Smoke") smoke_ = p;
    }
    // The renderer the game hides on holidays is the object's first one.
    master_ = gameObject().GetComponentInChildren<engine::Renderer>(true);
    if (figure_) parts_ = figure_->gameObject().GetComponentsInChildren<engine::Renderer>(true);
}

void FigurePose::Update() {
    // Poses are only looked at; unseen, the figure may stand still.
    if (!world().presented()) {
        StopUpdating();
        return;
    }
    const engine::Animator* animator = animator_.get();
    // apply uses figure_ without a check, so this return guards it; the other parts are tested
    // there one by one.
    if (!animator || !figure_) return;
    const std::string& state = animator->currentStateName();
    Pose pose = PoseOf(state, animator->poseTime());
    if (animator->transitionWeight() < 1.0f) {
        pose = Blend(PoseOf(animator->previousStateName(), animator->previousPoseTime()), pose,
                     animator->transitionWeight());
    }
    apply(pose);

    if (cup_) {
        const bool sipping = state == "Idle2";
        if (cup_->activeSelf() != sipping) cup_->SetActive(sipping);
    }
    if (smoke_) {
        const bool smashing = state == "Destroy";
        if (smashing && !smoke_->isPlaying()) smoke_->Play();
        if (!smashing && smoke_->isEmitting()) smoke_->Stop();
    }
    // Walks the parts only on a change. master_ may be among them itself; it then gets the value
    // just read from it, so the loop can't flip its state.
    if (master_ && master_->enabled() != shown_) {
        shown_ = master_->enabled();
        for (engine::Renderer* r : parts_) r->SetEnabled(shown_);
    }
}

void FigurePose::apply(const Pose& pose) {
    const glm::vec3 right(1.0f, 0.0f, 0.0f);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 forward(0.0f, 0.0f, 1.0f);
    // Turning about +x by a positive angle swings a hanging limb backwards.
    auto pitch = [&](float forwardDegrees) {
        return glm::angleAxis(glm::radians(-forwardDegrees), right);
    };
    figure_->SetLocalPosition(pose.offset);
    if (upper_) {
        upper_->SetLocalPosition(upperRest_);
        upper_->SetLocalRotation(glm::angleAxis(glm::radians(pose.lean), right));
    }
    if (head_) {
        // The nod is applied first and the turn after it, so the head nods in the direction it
        // faces; swapped, a turned head would tilt sideways.
        head_->SetLocalRotation(glm::angleAxis(glm::radians(pose.headYaw), up) *
                                glm::angleAxis(glm::radians(pose.headPitch), right));
    }
    for (int i = 0; i < 2; ++i) {
        // Out to the side is away from the body: -z turn for the left arm.
        const float side = i == 0 ? -1.0f : 1.0f;
        if (arms_[i]) {
            // The sideways turn is applied first; the swing about x then leaves the arm's sideways
            // reach as it is.
            arms_[i]->SetLocalRotation(
                pitch(pose.armForward[i]) *
                glm::angleAxis(glm::radians(side * pose.armOut[i]), forward));
        }
        if (legs_[i]) legs_[i]->SetLocalRotation(pitch(pose.legForward[i]));
    }
}

}  // namespace game
