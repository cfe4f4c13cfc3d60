#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Lifetime.h"

namespace engine {

// Base of everything that lives in a scene. Objects are neither copied nor
// moved: references to them are handed out as Ref<T>, which notice destruction.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    [[nodiscard]] const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Unique over the whole run; never reused.
    [[nodiscard]] std::uint64_t instanceId() const { return instanceId_; }

    [[nodiscard]] const LifetimeHandle& lifetime() const { return life_; }
    [[nodiscard]] bool IsAlive() const { return life_->alive; }

protected:
    explicit Object(std::string name);

    // Called by the world when the object is really removed.
    void markDead() { life_->alive = false; }

private:
    std::string name_;
    std::uint64_t instanceId_;
    LifetimeHandle life_ = std::make_shared<Lifetime>();
};

}  // namespace engine
