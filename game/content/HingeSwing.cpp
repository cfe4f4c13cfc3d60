/*
 * Reads the animator's state each frame, finds the pose authored for it and turns the hinge child
 * to the angle that pose gives. The angle is kept between frames, so a state without a pose leaves
 * the hinge where it is.
 */
#include "game/content/HingeSwing.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace game {

namespace {

float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void HingeSwing::Awake() {
    animator_ = gameObject().GetComponent<engine::Animator>();
    hinge_ = transform().Find(hingeName);
}

void HingeSwing::Update() {
    if (!world().presented()) {
        StopUpdating();
        return;
    }
    const engine::Animator* animator = animator_.get();
    if (!animator || !hinge_) return;
    const std::string& state = animator->currentStateName();
    if (state != lastState_) {
        // Taken once per state, so the ease keeps one starting point: from 40 to 100 degrees it is
        // at 70 halfway.
        lastState_ = state;
        startAngle_ = angle_;
    }
    const float t = std::clamp(animator->poseTime(), 0.0f, 1.0f);
    for (const Pose& pose : poses) {
        if (pose.state != state) continue;
        // The swing is widest where pow(t, 0.7) is 0.5, at t of about 0.37, and is back at 0 when
        // t is 1.
        if (pose.outAndBack) {
            // Quick to open, slower to settle shut.
            angle_ = pose.degrees * std::sin(3.14159265f * std::pow(t, 0.7f));
        } else {
            angle_ = startAngle_ + (pose.degrees - startAngle_) * smooth(t);
        }
        break;
    }
    // A shut (or resting) hinge sleeps: nothing to turn while its angle holds.
    if (applied_ && angle_ == appliedAngle_) return;
    hinge_->SetLocalRotation(glm::angleAxis(glm::radians(angle_), glm::normalize(axis)));
    appliedAngle_ = angle_;
    applied_ = true;
}

}  // namespace game
