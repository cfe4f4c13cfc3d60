#pragma once

#include <cstdint>

#include "engine/scene/Object.h"
#include "engine/time/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

// Behaviour attached to a scene object. The world calls, in this order over a
// component's life: Awake (creation step, once, when its object is first
// active), OnEnable, Start (first frame, once), Update (every frame),
// OnDisable, OnDestroy. Overrides are optional.
class Component : public Object {
public:
    ~Component() override;

    [[nodiscard]] GameObject& gameObject() const { return *gameObject_; }
    // Asked many times a frame: kept beside the object, not looked up.
    [[nodiscard]] Transform& transform() const { return *transform_; }
    [[nodiscard]] World& world() const { return *world_; }

    [[nodiscard]] bool enabled() const { return enabled_; }
    // Disabling stops Update and calls OnDisable; routines keep running.
    void SetEnabled(bool enabled);
    [[nodiscard]] bool isActiveAndEnabled() const;

    // Runs the routine's first stretch at once. Routines end when this
    // component's object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    Component() : Object("Component") {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base marks the component as not updating, so one without an
    // override is called once and then skipped.
    virtual void Update() { hasUpdate_ = false; }
    virtual void OnDisable() {}
    // From then on the frame skips this component's Update for good, as it
    // skips a component without one.
    void StopUpdating() { hasUpdate_ = false; }
    virtual void OnDestroy() {}

private:
    friend class World;
    friend class GameObject;

    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // gameObject_'s
    World* world_ = nullptr;          // gameObject_'s
    std::uint64_t creationIndex_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool hasUpdate_ = true;
    bool destroyQueued_ = false;
    bool inBatch_ = false;  // created in a construction batch that has not ended
    bool removed_ = false;
};

}  // namespace engine
