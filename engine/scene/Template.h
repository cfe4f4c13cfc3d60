#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

// Describes an object tree to clone: each node's name, tag, placement, active
// flag and components (added and configured in order), and its children.
// Cloning builds the whole tree first, then runs `link` on the root, then the
// creation step of every component in tree order, then enable.
struct Template {
    std::string name = "Object";
    std::string tag;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::vector<std::function<void(GameObject&)>> components;
    std::vector<Template> children;
    // Wires references across the built tree (the authored fields that point
    // at children), before any creation step runs.
    std::function<void(GameObject& root)> link;

    // Adds a component of type T, configured by `configure(T&)`.
    template <class T, class F>
    Template& With(F configure);
    template <class T>
    Template& With();
    Template& Child(Template child) {
        children.push_back(std::move(child));
        return *this;
    }
};

// Templates are authored once and shared read-only.
using TemplatePtr = std::shared_ptr<const Template>;

}  // namespace engine

#include "engine/scene/GameObject.h"

namespace engine {

template <class T, class F>
Template& Template::With(F configure) {
    components.emplace_back([configure](GameObject& go) { configure(go.AddComponent<T>()); });
    return *this;
}

template <class T>
Template& Template::With() {
    components.emplace_back([](GameObject& go) { go.AddComponent<T>(); });
    return *this;
}

}  // namespace engine
