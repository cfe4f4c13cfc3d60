#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

// Turns a hinged part (a window sash, a door leaf) from the animator state of
// its object: a state either eases the part from wherever it was to a fixed
// angle, or swings it out and back once over its clip. Only the look: what
// the states mean stays with the animation components.
class HingeSwing : public engine::Component {
public:
    struct Pose {
        std::string state;
        float degrees = 0.0f;
        // false: ease to `degrees` over the clip; true: out to `degrees`
        // and back to closed over the clip.
        bool outAndBack = false;
    };

    // Authored: the child turned (by name, below this object), the axis in
    // this object's space and the state poses. States without a pose hold.
    std::string hingeName = "Hinge";
    glm::vec3 axis{0.0f, 1.0f, 0.0f};
    std::vector<Pose> poses;

    [[nodiscard]] float angle() const { return angle_; }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Animator> animator_;
    engine::Transform* hinge_ = nullptr;
    std::string lastState_;
    float angle_ = 0.0f;
    float startAngle_ = 0.0f;
    float appliedAngle_ = 0.0f;  // what the hinge was last turned to
    bool applied_ = false;
};

}  // namespace game
