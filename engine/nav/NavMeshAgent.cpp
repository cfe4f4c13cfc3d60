/*
 * Ties a scene object to one agent in the NavSystem's crowd. OnEnable joins the crowd; before that
 * and after OnDisable crowd() gives null, so settings are only stored and queries answer with a
 * neutral value. Positions flow both ways around a crowd update: pushMovedTransform sends a
 * hand-moved object to the crowd, pullFromCrowd copies the agent's walk back. lastSynced_ and
 * crowdPosition_ remember the two sides, so each direction acts only on a change.
 */
#include "engine/nav/NavMeshAgent.h"

#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/nav/NavSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

NavCrowd* NavMeshAgent::crowd() const {
    return joined_ ? &system_->crowd() : nullptr;
}

void NavMeshAgent::OnEnable() {
    system_ = world().GetService<NavSystem>();
    if (!system_) return;
    lastSynced_ = transform().position();
    id_ = system_->crowd().AddAgent(lastSynced_, params_);
    joined_ = system_->crowd().IsValid(id_);
    if (!joined_) return;
    // Read back because the crowd may place the agent off the object's own position; otherwise the
    // first pullFromCrowd would take that gap for a walk and move the object.
    crowdPosition_ = system_->crowd().Position(id_);
    // AddAgent gets params_ only, so a stop requested before joining has to be sent separately.
    system_->crowd().SetStopped(id_, stopped_);
    system_->attach(*this);
}

void NavMeshAgent::OnDisable() {
    if (!joined_) return;
    system_->detach(*this);
    system_->crowd().RemoveAgent(id_);
    // From here crowd() gives null, which keeps the removed id_ from being used again.
    joined_ = false;
}

void NavMeshAgent::SetSpeed(float v) {
    // NaN becomes 0 as well as negatives, since std::max returns its first argument when the
    // comparison fails.
    params_.speed = std::max(0.0f, v);
    if (NavCrowd* c = crowd()) c->SetSpeed(id_, params_.speed);
}

void NavMeshAgent::SetAcceleration(float v) {
    if (!(v > 0.0f)) return;
    params_.acceleration = v;
    if (NavCrowd* c = crowd()) c->SetAcceleration(id_, v);
}

void NavMeshAgent::SetStoppingDistance(float v) {
    params_.stoppingDistance = std::max(0.0f, v);
    if (NavCrowd* c = crowd()) c->SetStoppingDistance(id_, params_.stoppingDistance);
}

bool NavMeshAgent::SetDestination(const glm::vec3& destination) {
    NavCrowd* c = crowd();
    return c && c->SetDestination(id_, destination);
}

glm::vec3 NavMeshAgent::destination() const {
    NavCrowd* c = crowd();
    return c ? c->Destination(id_) : transform().position();
}

void NavMeshAgent::ResetPath() {
    if (NavCrowd* c = crowd()) c->ResetPath(id_);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    NavCrowd* c = crowd();
    if (!c || !c->Warp(id_, position)) return false;
    // Both take the position the crowd settled on, not the requested one, so the next push and
    // pull see nothing to do.
    lastSynced_ = crowdPosition_ = c->Position(id_);
    transform().SetPosition(lastSynced_);
    return true;
}

void NavMeshAgent::SetStopped(bool stopped) {
    stopped_ = stopped;
    if (NavCrowd* c = crowd()) c->SetStopped(id_, stopped);
}

bool NavMeshAgent::pathPending() const {
    NavCrowd* c = crowd();
    return c && c->PathPending(id_);
}

bool NavMeshAgent::hasPath() const {
    NavCrowd* c = crowd();
    return c && c->HasPath(id_);
}

bool NavMeshAgent::isPathPartial() const {
    NavCrowd* c = crowd();
    return c && c->IsPathPartial(id_);
}

float NavMeshAgent::remainingDistance() const {
    NavCrowd* c = crowd();
    return c ? c->RemainingDistance(id_) : std::numeric_limits<float>::infinity();
}

glm::vec3 NavMeshAgent::velocity() const {
    NavCrowd* c = crowd();
    return c ? c->Velocity(id_) : glm::vec3(0.0f);
}

bool NavMeshAgent::isOnNavMesh() const {
    NavCrowd* c = crowd();
    return c && c->IsOnMesh(id_);
}

void NavMeshAgent::pushMovedTransform() {
    const glm::vec3 p = transform().position();
    if (p == lastSynced_) return;
    // Moved by hand (a spawn, a snap onto a spot): the agent follows, and the
    // object stays exactly where it was put until the agent itself moves.
    NavCrowd& c = system_->crowd();
    c.Warp(id_, p);
    lastSynced_ = p;
    crowdPosition_ = c.Position(id_);
}

void NavMeshAgent::pullFromCrowd(float deltaSeconds) {
    NavCrowd& c = system_->crowd();
    const glm::vec3 now = c.Position(id_);
    // Compared with the crowd's last position, not the object's: an object put at y 0.45 over an
    // agent at y 0 keeps its height while the agent stands still.
    if (now == crowdPosition_) return;
    crowdPosition_ = now;
    lastSynced_ = now;
    transform().SetPosition(now);
    if (!updateRotation) return;
    const glm::vec3 v = c.Velocity(id_);
    // Below 0.001 m/s across the ground the heading means nothing, so the object keeps its
    // rotation.
    if (v.x * v.x + v.z * v.z < 1e-6f) return;
    // Yaw 0 faces +Z, hence x before z: a velocity of (1, 0, 0) gives 90 degrees.
    const float targetYaw = std::atan2(v.x, v.z);
    const glm::quat target = glm::angleAxis(targetYaw, glm::vec3(0, 1, 0));
    const glm::quat current = transform().rotation();
    const float angle = glm::angle(glm::inverse(current) * target);
    const float maxStep = glm::radians(angularSpeed) * deltaSeconds;
    // The share of the turn that fits in this step: 720 degrees per second over 1/60 s allows 12
    // degrees, so a 90 degree turn gets t = 0.13, and one of 12 or less finishes at once.
    const float t = angle > maxStep && angle > 0.0f ? maxStep / angle : 1.0f;
    transform().SetRotation(glm::slerp(current, target, t));
}

}  // namespace engine
