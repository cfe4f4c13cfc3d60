/*
 * Works out world placement from local placement by walking up the parent chain, and back again.
 * World position and rotation are kept once asked for, while world scale, the matrix and point
 * conversions are computed afresh on each call. A setter that really changes a local field takes a
 * new version and clears what was kept at and below the transform. That clearing skips unflagged
 * branches, so a kept value must have the flag set on every transform above it.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"

namespace engine {

glm::vec3 Transform::localEulerAngles() const {
    return Mathf::ToEulerDegrees(localRotation_);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    set(localRotation_, Mathf::EulerDegrees(degrees));
}

// Going only into flagged children still reaches every kept value, because kept() flags the path
// up to the root and SetParent clears a branch as it hangs it under a new parent.
void Transform::forget() {
    cachedBelow_ = false;
    hasWorldPosition_ = false;
    hasWorldRotation_ = false;
    for (Transform* child : children_) {
        if (child->cachedBelow_) child->forget();
    }
}

// Stops at the first flagged transform, since everything above that one is flagged already.
void Transform::kept() const {
    for (const Transform* t = this; t && !t->cachedBelow_; t = t->parent_) t->cachedBelow_ = true;
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::vec3 Transform::worldPosition() const {
    if (!hasWorldPosition_) {
        worldPosition_ = parent_->TransformPoint(localPosition_);
        hasWorldPosition_ = true;
        kept();
    }
    return worldPosition_;
}

void Transform::SetPosition(const glm::vec3& world) {
    set(localPosition_, parent_ ? parent_->InverseTransformPoint(world) : world);
}

glm::quat Transform::worldRotation() const {
    if (!hasWorldRotation_) {
        worldRotation_ = parent_->rotation() * localRotation_;
        hasWorldRotation_ = true;
        kept();
    }
    return worldRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
    set(localRotation_,
        glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world));
}

glm::vec3 Transform::eulerAngles() const {
    return Mathf::ToEulerDegrees(rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(Mathf::EulerDegrees(degrees));
}

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    const glm::vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint from the root down: position, then rotation, then scale. With position 10,
// scale 2 and no rotation, local 3 maps to 16 and comes back as (16 - 10) / 2 = 3. An axis scaled
// to 0 can't be undone and gives 0.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    const glm::vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const glm::vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    // This is a squared length: a target closer than about 1e-6 units gives no usable direction,
    // so the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(Mathf::LookRotation(dir, worldUp));
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
    changed();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    assert((!parent || !parent->IsChildOf(*this)) && "SetParent would make a cycle");
    // World values have to be read while the old parent is still linked.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    const bool wasActive = gameObject_->activeInHierarchy();
    detachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    changed();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // The world scale is divided by the new parent's: 6 under a parent of 2 becomes 3. Under a
        // parent of 0 the world value is taken as it is.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                       safeDiv(worldScale.z, ps.z)};
        changed();
    }
    gameObject_->hierarchyActivityChanged(wasActive);
}

Transform& Transform::GetChild(int index) const {
    assert(index >= 0 && index < childCount() && "GetChild index out of range");
    return *children_[static_cast<std::size_t>(index)];
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// A transform counts as a child of itself, so the assert in SetParent also refuses a transform as
// its own parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

// Takes the first child of the right name at each step and never backs up: with two children "A"
// of which only the second has "B", "A/B" gives null. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* c : at->children_) {
            if (c->gameObject().name() == name) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        // npos + 1 wraps to 0, so without the test the last name would be looked up again below
        // itself.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

}  // namespace engine
