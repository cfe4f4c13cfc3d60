#pragma once

#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class GameObject;
class ParticleSystem;
class Renderer;
class Transform;
}  // namespace engine

namespace game {

// Poses an employee's figure from its animator: the state's name and time
// turn the hips, the upper body, the head, the arms and the legs. Blends out
// of the previous state while the animator cross-fades. Keeps the whole
// figure hidden while its first renderer is (the game hides only that one on
// holidays), shows the coffee cup while sipping and keeps the smoke going
// while the computer is being smashed.
//
// Expects below its object: Figure / Upper / {Head, ArmL, ArmR} and
// Figure / {LegL, LegR}, optionally ArmR / Cup and a "Smoke" particle system.
class FigurePose : public engine::Component {
public:
    // Degrees and world units; forward is the figure's +z.
    struct Pose {
        glm::vec3 offset{0.0f};  // of the whole figure from its object
        float lean = 0.0f;       // upper body, forward
        float headPitch = 0.0f;  // down
        float headYaw = 0.0f;
        float armForward[2] = {0.0f, 0.0f};  // left, right: swung forward
        float armOut[2] = {0.0f, 0.0f};      // raised out to the side
        float legForward[2] = {0.0f, 0.0f};
    };

    // The pose of a state at its pose time (0..1); unknown states stand still.
    [[nodiscard]] static Pose PoseOf(std::string_view state, float t);
    [[nodiscard]] static Pose Blend(const Pose& from, const Pose& to, float weight);

protected:
    void Awake() override;
    void Update() override;

private:
    void apply(const Pose& pose);

    engine::Ref<engine::Animator> animator_;
    engine::Transform* figure_ = nullptr;
    engine::Transform* upper_ = nullptr;
    engine::Transform* head_ = nullptr;
    engine::Transform* arms_[2] = {nullptr, nullptr};
    engine::Transform* legs_[2] = {nullptr, nullptr};
    glm::vec3 upperRest_{0.0f};
    engine::GameObject* cup_ = nullptr;
    engine::ParticleSystem* smoke_ = nullptr;
    engine::Renderer* master_ = nullptr;
    std::vector<engine::Renderer*> parts_;
    bool shown_ = true;
};

}  // namespace game
