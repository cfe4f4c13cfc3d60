#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

class World;

// A node of the scene: a transform, a tag, an active flag and components.
// Created and owned by the World; reach one across frames through Ref<GameObject>.
class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    [[nodiscard]] Transform& transform() { return transform_; }
    [[nodiscard]] const Transform& transform() const { return transform_; }
    [[nodiscard]] World& world() const { return *world_; }

    [[nodiscard]] const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs creation steps and OnEnable below; deactivating runs
    // OnDisable and ends the routines of this object and its children.
    void SetActive(bool active);

    // Adds a component. Outside of a template clone it is created (Awake) and
    // enabled at once when the object is active.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const;
    // This object first, then its children depth-first in child order.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its parents.
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const;

    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const {
        return components_;
    }

    [[nodiscard]] bool destroyQueued() const { return destroyQueued_; }

private:
    friend class World;
    friend class Transform;

    // dynamic_cast, but a final class is only ever itself: its type is
    // compared at once, without walking the class tree (looked up often).
    template <class T>
    static T* componentCast(Component* c) {
        if constexpr (std::is_final_v<T>) {
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }

    Component& attach(std::unique_ptr<Component> c);
    // Called after anything that may change activeInHierarchy below this object.
    void hierarchyActivityChanged(bool wasActive);
    void refreshActivity(bool parentActive, std::vector<GameObject*>& flipped);

    template <class T>
    static void collectInChildren(const GameObject& go, bool includeInactive, std::vector<T*>& out);

    World* world_;
    Transform transform_;
    std::string tag_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // cached: activeSelf here and up the chain
    bool survivesLoads_ = false;
    bool removed_ = false;
    bool destroyQueued_ = false;
    int sceneIndex_ = -1;
};

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* t = componentCast<T>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* t = componentCast<T>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const Transform* child : transform_.children()) {
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::collectInChildren(const GameObject& go, bool includeInactive,
                                   std::vector<T*>& out) {
    if (!includeInactive && !go.activeInHierarchy()) return;
    for (T* t : go.GetComponents<T>()) out.push_back(t);
    for (const Transform* child : go.transform_.children()) {
        collectInChildren<T>(child->gameObject(), includeInactive, out);
    }
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren<T>(*this, includeInactive, out);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
}

}  // namespace engine
