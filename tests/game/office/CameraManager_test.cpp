/*
 * Checks how the camera pivot moves to the middle of the office when a scene starts and after an
 * expansion. Framing builds a game of a given size and finds the camera manager and the pivot,
 * which is the parent of the tagged main camera. The tests trigger a framing and step frames while
 * reading the pivot. Where they change the delay, duration or curve, they first let the scene run
 * for a second.
 */
#include "game/office/CameraManager.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "tests/game/office/GameTestScene.h"

namespace game {
namespace {

using test::GameTestScene;

struct Framing {
    explicit Framing(int size) : scene(withSize(size)) {
        camera = scene.world().FindObjectOfType<CameraManager>();
        pivot = &scene.world().FindWithTag("MainCamera")->transform().parent()->gameObject();
    }
    static TuningRecords withSize(int size) {
        TuningRecords t = test::QuietTuning();
        t.Game.OfficeInitialSize = size;
        return t;
    }
    glm::vec3 Pivot() const { return pivot->transform().localPosition(); }

    GameTestScene scene;
    CameraManager* camera = nullptr;
    engine::GameObject* pivot = nullptr;
};

TEST(CameraManager, FramesSizeFiveThenSixAfterAnExpansion) {
    Framing f(5);
    f.scene.RunSeconds(f.camera->startDelay + 0.05);
    // Half the office size gives the pivot's x and z as well as the orthographic size: 5 gives 2.5
    // and 6 gives 3.
    EXPECT_EQ(f.Pivot(), glm::vec3(2.5f, 0.0f, 2.5f));
    ASSERT_NE(f.camera->Camera(), nullptr);
    EXPECT_FLOAT_EQ(f.camera->Camera()->orthographicSize(), 2.5f);
    f.scene.office().TryExpand();
    f.scene.RunSeconds(f.camera->startDelay + f.camera->duration + 0.1);
    EXPECT_EQ(f.Pivot(), glm::vec3(3.0f, 0.0f, 3.0f));
    EXPECT_FLOAT_EQ(f.camera->Camera()->orthographicSize(), 3.0f);
}

TEST(CameraManager, UnanimatedFramingJumpsOnceTheDelayHasPassed) {
    Framing f(4);
    f.scene.RunSeconds(1.0);
    f.camera->startDelay = 0.25f;
    // This curve is 0 at time 0, so the evaluation made at once leaves the pivot where the test
    // has put it.
    f.camera->positionCurve = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    f.pivot->transform().SetLocalPosition({0.0f, 5.0f, 0.0f});
    const double start = f.scene.world().clock().time();
    f.camera->CenterCamOnOffice(false);
    EXPECT_EQ(f.Pivot(), glm::vec3(0.0f, 5.0f, 0.0f));  // t = 0 at once
    while (f.scene.world().clock().time() - start < 0.5) {
        f.scene.runtime.RunFrame();
        const bool due = f.scene.world().clock().time() - start >= 0.25;
        EXPECT_EQ(f.Pivot(), due ? glm::vec3(2.0f, 0.0f, 2.0f) : glm::vec3(0.0f, 5.0f, 0.0f));
    }
}

TEST(CameraManager, AnimatedFramingEndsExactlyOnTargetAndNeverOvershoots) {
    Framing f(5);
    f.scene.RunSeconds(1.0);
    f.camera->startDelay = 0.0f;
    f.camera->duration = 0.3f;  // not a whole number of 1/64 s frames
    // Past t = 1 this curve climbs on: any t above 1 would overshoot.
    f.camera->positionCurve = engine::Curve(
        {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {2.0f, 5.0f, 4.0f, 4.0f}});
    f.scene.office().TryExpand();
    // Frame 19 falls at t = 0.99 and frame 20 at 1.04, so t has to be capped at 1 for the pivot to
    // land on 3 exactly.
    for (int i = 0; i < 64; ++i) {
        f.scene.runtime.RunFrame();
        EXPECT_LE(f.Pivot().x, 3.0f);
        EXPECT_GE(f.Pivot().x, 2.5f);
    }
    EXPECT_EQ(f.Pivot(), glm::vec3(3.0f, 0.0f, 3.0f));
}

TEST(CameraManager, ASecondExpansionTakesOverFromWhereTheFirstGot) {
    Framing f(5);
    f.scene.RunSeconds(1.0);
    f.camera->startDelay = 0.0f;
    f.camera->duration = 1.0f;
    f.camera->positionCurve = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    f.scene.office().TryExpand();
    f.scene.RunSeconds(0.5);
    const glm::vec3 midway = f.Pivot();
    EXPECT_GT(midway.x, 2.5f);
    EXPECT_LT(midway.x, 3.0f);

    f.scene.office().TryExpand();
    EXPECT_EQ(f.Pivot(), midway);  // the new framing starts from the pose it found
    float last = midway.x;
    // 96 frames are 1.5 s, longer than the duration of 1 s. If the first framing were still
    // running, its writes towards 3 would pull x back once the second had gone further.
    for (int i = 0; i < 96; ++i) {
        f.scene.runtime.RunFrame();
        EXPECT_GE(f.Pivot().x, last);  // one framing only: no tug back towards 3
        last = f.Pivot().x;
    }
    EXPECT_EQ(f.Pivot(), glm::vec3(3.5f, 0.0f, 3.5f));
}

}  // namespace
}  // namespace game
