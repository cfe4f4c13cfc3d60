#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Renderer.h"
#include "engine/app/Runtime.h"
#include "engine/core/ScopedLogCapture.h"
#include "engine/scene/World.h"
#include "game/content/FigurePose.h"
#include "game/content/HingeSwing.h"
#include "game/content/OfficeTemplates.h"
#include "game/play/GameSetup.h"

namespace game {
namespace {

float degreesOf(const engine::Transform& t) {
    return glm::degrees(glm::angle(t.localRotation()));
}

class LookAnimation : public testing::Test {
protected:
    LookAnimation() { world().clock().SetFixedStep(1.0 / 50.0); }
    engine::World& world() { return runtime.world(); }
    void Seconds(double s) {
        const double end = world().clock().time() + s;
        while (world().clock().time() < end) runtime.RunFrame();
    }

    engine::ScopedLogCapture quiet;
    engine::Runtime runtime;
};

// The sash swings out on "Open" and back on "Close"; the door leaf swings in
// and shut over one "Door" pass.
TEST_F(LookAnimation, WindowSashAndDoorLeafFollowTheirAnimators) {
    const OfficeTemplates office = OfficeTemplates::Make();
    engine::GameObject& wall = world().Instantiate(*office.wallWindow);
    engine::Transform& window = *wall.transform().Find("Window");
    auto* animator = window.gameObject().GetComponent<engine::Animator>();
    const engine::Transform& sash = *window.Find("Hinge");
    Seconds(0.5);
    EXPECT_NEAR(degreesOf(sash), 0.0f, 0.5f);
    animator->CrossFade("Open");
    Seconds(0.6);
    EXPECT_NEAR(degreesOf(sash), 75.0f, 0.5f);
    // Out of the room: the sash's far edge is outside the wall (local -x).
    EXPECT_LT((sash.localRotation() * glm::vec3(0, 0, 1)).x, -0.5f);
    animator->CrossFade("Close");
    Seconds(0.6);
    EXPECT_NEAR(degreesOf(sash), 0.0f, 0.5f);

    engine::GameObject& door = world().Instantiate(*office.door);
    engine::Transform& panel = *door.transform().Find("DoorPanel");
    const engine::Transform& leaf = *panel.Find("Hinge");
    panel.gameObject().GetComponent<engine::Animator>()->CrossFade("Door");
    Seconds(0.4);
    EXPECT_GT(degreesOf(leaf), 45.0f);
    EXPECT_GT((leaf.localRotation() * glm::vec3(0, 0, 1)).x, 0.5f);
    Seconds(1.0);
    EXPECT_NEAR(degreesOf(leaf), 0.0f, 1.0f);
}

// The game hides only the first renderer of a figure on holidays; the rest
// goes with it. Sipping shows the cup, smashing keeps the smoke going.
TEST_F(LookAnimation, TheFigureHidesWholeAndShowsItsProps) {
    const GameData data = LoadGameData(DESKBOUND_TEST_DATA_DIR);
    ASSERT_FALSE(data.content->employees.empty());
    engine::GameObject& employee = world().Instantiate(*data.content->employees.front());
    Seconds(0.1);
    auto* first = employee.GetComponentInChildren<engine::Renderer>(true);
    const auto parts = employee.transform()
                           .Find("Figure")
                           ->gameObject()
                           .GetComponentsInChildren<engine::Renderer>();
    ASSERT_GT(parts.size(), 8u);
    first->SetEnabled(false);
    Seconds(0.05);
    for (const engine::Renderer* r : parts) EXPECT_FALSE(r->visible()) << r->gameObject().name();
    first->SetEnabled(true);
    Seconds(0.05);
    for (const engine::Renderer* r : parts) EXPECT_TRUE(r->visible()) << r->gameObject().name();

    auto* animator = employee.GetComponent<engine::Animator>();
    const engine::GameObject& cup =
        employee.transform().Find("Figure/Upper/ArmR/Cup")->gameObject();
    animator->Play("Idle2");
    Seconds(0.1);
    EXPECT_TRUE(cup.activeSelf());
    auto* smoke = employee.transform()
                      .Find("SmashParticles/Smoke")
                      ->gameObject()
                      .GetComponent<engine::ParticleSystem>();
    animator->Play("Destroy");
    Seconds(0.5);
    EXPECT_FALSE(cup.activeSelf());
    EXPECT_TRUE(smoke->isEmitting());
    animator->Play("Idle");
    Seconds(0.1);
    EXPECT_FALSE(smoke->isEmitting());
}

// Poses stay where the office lets them: seated low at the desk, up on the
// sill and then out past the wall when jumping.
TEST(FigurePoses, SittingJumpingAndBlending) {
    EXPECT_LT(FigurePose::PoseOf("Working", 0.3f).offset.y, -0.03f);
    EXPECT_GT(FigurePose::PoseOf("Working", 0.3f).legForward[0], 80.0f);
    const FigurePose::Pose onSill = FigurePose::PoseOf("Jump", 0.4f);
    EXPECT_NEAR(onSill.offset.y, 0.32f, 0.02f);
    EXPECT_GT(onSill.armOut[0], 60.0f);
    const FigurePose::Pose gone = FigurePose::PoseOf("Jump", 1.0f);
    EXPECT_GT(gone.offset.z, 0.9f);
    EXPECT_LT(gone.offset.y, -0.8f);
    // A walking stride swings the legs both ways.
    EXPECT_GT(FigurePose::PoseOf("Walking", 0.25f).legForward[0], 20.0f);
    EXPECT_LT(FigurePose::PoseOf("Walking", 0.75f).legForward[0], -20.0f);
    const FigurePose::Pose half = FigurePose::Blend(FigurePose::PoseOf("Idle", 0.0f),
                                                    FigurePose::PoseOf("Working", 0.0f), 0.5f);
    EXPECT_NEAR(half.legForward[0], FigurePose::PoseOf("Working", 0.0f).legForward[0] * 0.5f,
                1e-3f);
}

}  // namespace
}  // namespace game
