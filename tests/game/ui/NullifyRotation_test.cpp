/*
 * Checks that a NullifyRotation object faces along the line from the camera to it and stays
 * upright under a turning parent, and that it keeps its rotation when no camera is tagged.
 */
#include "game/ui/NullifyRotation.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/app/Runtime.h"
#include "engine/core/Mathf.h"
#include "engine/scene/World.h"

namespace game {
namespace {

// Turns its object about a tilted axis every frame, before the facing runs.
class Spinner final : public engine::Component {
protected:
    void Update() override {
        // The turn builds up frame by frame, so the parent soon carries pitch, yaw and roll
        // together, which the child has to cancel.
        transform().SetLocalRotation(transform().localRotation() *
                                     engine::Mathf::EulerDegrees({7.0f, 23.0f, 11.0f}));
    }
};

TEST(NullifyRotation, FacesTheCameraInEveryFrameUnderASpinningParent) {
    engine::Runtime runtime;
    engine::World& world = runtime.world();
    world.clock().SetFixedStep(1.0 / 60);
    engine::GameObject& camera = world.CreateGameObject("Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition({-12.0f, 15.0f, -9.0f});

    engine::GameObject& parent = world.CreateGameObject("Employee");
    parent.transform().SetPosition({3.0f, 0.0f, 4.0f});
    parent.AddComponent<Spinner>();
    engine::GameObject& bubble = world.CreateGameObject("Bubble", &parent.transform());
    bubble.transform().SetLocalPosition({0.5f, 2.0f, -0.25f});
    bubble.AddComponent<NullifyRotation>();

    for (int frame = 0; frame < 40; ++frame) {
        runtime.RunFrame();
        // Taken again each frame, because the parent's rotation also swings the bubble's position.
        // Facing means that forward points away from the camera, from it towards the bubble.
        const glm::vec3 away =
            glm::normalize(bubble.transform().position() - camera.transform().position());
        EXPECT_NEAR(glm::dot(bubble.transform().forward(), away), 1.0f, 1e-4f) << frame;
        // Upright: no roll, so its right axis stays level.
        EXPECT_NEAR(bubble.transform().right().y, 0.0f, 1e-4f) << frame;
        // An upside-down object has a level right axis too; this rules it out.
        EXPECT_GT(bubble.transform().up().y, 0.0f) << frame;
    }
}

TEST(NullifyRotation, WithoutATaggedCameraLeavesTheObjectAlone) {
    engine::Runtime runtime;
    engine::GameObject& go = runtime.world().CreateGameObject("Sign");
    go.transform().SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
    const glm::quat before = go.transform().rotation();
    go.AddComponent<NullifyRotation>();
    runtime.RunFrame();
    // For unit quaternions a dot product of 1 means the same rotation.
    EXPECT_NEAR(glm::dot(before, go.transform().rotation()), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace game
