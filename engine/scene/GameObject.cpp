/*
 * Attaches components to a scene object and carries activity changes down its subtree in two
 * passes. The first recomputes the cached flags and lists the objects that flipped; the second
 * wakes, enables or disables their components, so callbacks find the whole subtree's flags already
 * settled.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : Object(std::move(name)), world_(&world), transform_(*this) {}

GameObject::~GameObject() = default;

Component& GameObject::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // The links are filled in before registration, which hands the component to the world.
    ref.gameObject_ = this;
    ref.transform_ = &transform_;
    ref.world_ = world_;
    ref.SetName(name());
    components_.push_back(std::move(c));
    world_->registerComponent(ref);
    return ref;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    const bool wasActive = activeInHierarchy_;
    activeSelf_ = active;
    hierarchyActivityChanged(wasActive);
}

void GameObject::refreshActivity(bool parentActive, std::vector<GameObject*>& flipped) {
    const bool was = activeInHierarchy_;
    activeInHierarchy_ = activeSelf_ && parentActive;
    // A child with activeSelf_ false stays inactive whatever its parent does, so it is not listed
    // and gets no callbacks.
    if (was != activeInHierarchy_) flipped.push_back(this);
    for (Transform* child : transform_.children()) {
        child->gameObject().refreshActivity(activeInHierarchy_, flipped);
    }
}

void GameObject::hierarchyActivityChanged(bool /*wasActive*/) {
    const Transform* parent = transform_.parent();
    // A callback below may change activity again: each change takes its own list.
    std::vector<GameObject*> flipped;
    if (!world_->spareFlipLists_.empty()) {
        flipped = std::move(world_->spareFlipLists_.back());
        world_->spareFlipLists_.pop_back();
    }
    refreshActivity(parent ? parent->gameObject().activeInHierarchy_ : true, flipped);
    for (GameObject* go : flipped) {
        // A callback may have flipped it back already.
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            // Indexed afresh each round, since a callback that adds a component may reallocate the
            // vector.
            Component& c = *go->components_[i];
            if (go->activeInHierarchy_) {
                world_->awaken(c);
                world_->enable(c);
            } else {
                world_->disable(c);
                world_->routines().StopAll(&c);
            }
        }
    }
    // Clearing keeps the capacity, so a later change can reuse the list without allocating.
    flipped.clear();
    world_->spareFlipLists_.push_back(std::move(flipped));
}

}  // namespace engine
