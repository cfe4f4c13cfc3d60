#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/app/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

using engine::Camera;

namespace {

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        world().SetService(std::make_unique<engine::Screen>(1920, 1080));
        camera = &world().CreateGameObject("Camera").AddComponent<Camera>();
        camera->SetOrthographicSize(5.0f);
    }
    engine::World& world() { return runtime.world(); }

    engine::Runtime runtime;
    Camera* camera = nullptr;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, ScreenIsPixelsFromTheTopLeftWithWorldRightOnTheRight) {
    camera->transform().SetPosition({1, 2, -10});
    // Looking along +z: the camera's position is the screen centre, world +x
    // is to the right and world +y is up (smaller y in pixels).
    ExpectNear(camera->WorldToScreenPoint({1, 2, 0}), {960, 540, 10});
    const float halfWidth = 5.0f * 1920.0f / 1080.0f;
    ExpectNear(camera->WorldToScreenPoint({1 + halfWidth, 2 + 5, 3}), {1920, 0, 13});
    ExpectNear(camera->WorldToScreenPoint({1 - halfWidth, 2 - 5, 0}), {0, 1080, 10});
    camera->SetOrthographicSize(10.0f);
    ExpectNear(camera->WorldToScreenPoint({1, 2 + 5, 0}), {960, 270, 10});
}

// A box covers the pixels of its outline whatever its depth.
TEST_F(CameraTest, ABoxCoversTheRectangleOfItsOutline) {
    camera->transform().SetPosition({1, 2, -10});
    // 108 pixels a world unit: 1080 pixels for the size's 2 x 5 units.
    const engine::Rect r =
        camera->WorldToScreenRect(engine::Bounds::FromMinMax({0, 1, -3}, {2, 4, 6}));
    EXPECT_NEAR(r.x, 960.0f - 108.0f, 1e-2f);
    EXPECT_NEAR(r.y, 540.0f - 2.0f * 108.0f, 1e-2f);
    EXPECT_NEAR(r.width, 2.0f * 108.0f, 1e-2f);
    EXPECT_NEAR(r.height, 3.0f * 108.0f, 1e-2f);
}

// Screen to world and back, for the office's tilted view and others.
TEST_F(CameraTest, ScreenAndWorldRoundTripAndAgreeWithTheMatrices) {
    const glm::vec3 eyes[] = {{0, 0, -10}, {6, 8, -6}, {-3, 12, 4}};
    const glm::vec3 points[] = {{0, 0, 0}, {1.5f, 0, 2.5f}, {-2, 1, 3}};
    for (const glm::vec3& eye : eyes) {
        camera->transform().SetPosition(eye);
        camera->transform().LookAt({0, 0, 0});
        const glm::mat4 clip = camera->projectionMatrix() * camera->viewMatrix();
        for (const glm::vec3& p : points) {
            const glm::vec3 s = camera->WorldToScreenPoint(p);
            ExpectNear(camera->ScreenToWorldPoint(s), p);
            // The GL matrices put the point on the same pixel.
            const glm::vec4 c = clip * glm::vec4(p, 1.0f);
            EXPECT_NEAR((c.x / c.w * 0.5f + 0.5f) * 1920.0f, s.x, 1e-2f);
            EXPECT_NEAR((0.5f - c.y / c.w * 0.5f) * 1080.0f, s.y, 1e-2f);
            // The ray through the pixel passes through the point.
            const engine::Ray ray = camera->ScreenPointToRay(glm::vec2(s));
            ExpectNear(ray.GetPoint(s.z - camera->nearClipPlane()), p);
            ExpectNear(ray.direction, camera->transform().forward());
        }
    }
}

TEST_F(CameraTest, SizesAreValidatedAtTheEdge) {
    camera->SetOrthographicSize(-1.0f);
    EXPECT_EQ(camera->orthographicSize(), Camera::kMinOrthographicSize);
    EXPECT_THROW(camera->SetClipPlanes(5.0f, 5.0f), std::invalid_argument);
    EXPECT_THROW(camera->SetClipPlanes(-1.0f, 5.0f), std::invalid_argument);
    camera->SetClipPlanes(0.0f, 50.0f);
    EXPECT_EQ(camera->farClipPlane(), 50.0f);
    // Without a Screen service the default screen is used.
    engine::Runtime bare;
    Camera& c = bare.world().CreateGameObject("C").AddComponent<Camera>();
    EXPECT_EQ(c.pixelWidth(), engine::Screen::kDefaultWidth);
    EXPECT_EQ(c.pixelHeight(), engine::Screen::kDefaultHeight);
}

// The lens: scale and margin set the half height; a screen narrower than
// minAspect widens it so that the width seen stays the same.
TEST_F(CameraTest, LensScalesAddsItsMarginAndKeepsTheWidthOnNarrowScreens) {
    camera->SetViewScale(0.5f, 1.5f);
    camera->SetViewMargin(1.0f);
    EXPECT_FLOAT_EQ(camera->viewHalfHeight(), 5.0f * 0.5f + 1.0f);
    camera->transform().SetPosition({0, 0, -10});
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 3.5f, 0}).y, 0.0f, 1e-3f);
    // Portrait: half width stays 3.5 x 1.5 at any narrower aspect.
    world().GetService<engine::Screen>()->SetSize(720, 1280);
    EXPECT_FLOAT_EQ(camera->viewHalfHeight() * camera->aspect(), 3.5f * 1.5f);
    EXPECT_NEAR(camera->WorldToScreenPoint({3.5f * 1.5f, 0, 0}).x, 720.0f, 1e-2f);
    camera->SetViewMargin(-2.0f);
    EXPECT_EQ(camera->viewMargin(), 0.0f);
    camera->SetViewMargin(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(camera->viewMargin(), 0.0f);
}

// The frame: the lens describes a part of the screen, whose centre shows
// the camera's axis; the rest of the screen shows what lies around it.
TEST_F(CameraTest, TheLensFramesAPartOfTheScreenAndTheRestShowsAroundIt) {
    camera->transform().SetPosition({0, 0, -10});
    camera->SetViewScale(1.0f, 1.25f);
    const glm::vec3 points[] = {{0, 0, 0}, {2, -1, 0}, {-7, 4, 3}};
    // The whole screen is the lens as it always was, to the bit.
    std::vector<glm::vec3> before;
    for (const glm::vec3& p : points) before.push_back(camera->WorldToScreenPoint(p));
    const glm::mat4 clipBefore = camera->projectionMatrix();
    camera->SetFrame({0.0f, 0.0f, 1.0f, 1.0f});
    for (std::size_t i = 0; i < std::size(points); ++i) {
        EXPECT_EQ(camera->WorldToScreenPoint(points[i]), before[i]);
    }
    EXPECT_EQ(camera->projectionMatrix(), clipBefore);

    // The lower half of a portrait screen, 720 x 640 pixels: narrower than
    // 1.25, so widened to 6.25 across; with a width floor of 7.5, wider still.
    world().GetService<engine::Screen>()->SetSize(720, 1280);
    camera->SetFrame({0.0f, 0.5f, 1.0f, 0.5f});
    const float frameAspect = 720.0f / 640.0f;
    EXPECT_FLOAT_EQ(camera->viewHalfHeight(), 5.0f * 1.25f / frameAspect / 0.5f);
    camera->SetViewWidth(1.5f, 0.0f);
    EXPECT_FLOAT_EQ(camera->viewHalfHeight(), 7.5f / frameAspect / 0.5f);
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {360, 960, 10});
    ExpectNear(camera->WorldToScreenPoint({7.5f, 0, 0}), {720, 960, 10});
    ExpectNear(camera->WorldToScreenPoint({0, 7.5f / frameAspect, 0}), {360, 640, 10});
    // Screen to world, the ray and the GL matrices agree with it.
    const glm::mat4 clip = camera->projectionMatrix() * camera->viewMatrix();
    for (const glm::vec3& p : points) {
        const glm::vec3 sp = camera->WorldToScreenPoint(p);
        ExpectNear(camera->ScreenToWorldPoint(sp), p);
        const glm::vec4 c = clip * glm::vec4(p, 1.0f);
        EXPECT_NEAR((c.x / c.w * 0.5f + 0.5f) * 720.0f, sp.x, 1e-2f);
        EXPECT_NEAR((0.5f - c.y / c.w * 0.5f) * 1280.0f, sp.y, 1e-2f);
        ExpectNear(camera->ScreenPointToRay(glm::vec2(sp)).GetPoint(sp.z - camera->nearClipPlane()),
                   p);
    }
    // Shifted, the frame's centre shows what lies that far above the axis.
    camera->SetViewShift(1.5f);
    ExpectNear(camera->WorldToScreenPoint({0, 1.5f, 0}), {360, 960, 10});
    const glm::mat4 shifted = camera->projectionMatrix() * camera->viewMatrix();
    const glm::vec4 c = shifted * glm::vec4(0, 1.5f, 0, 1);
    EXPECT_NEAR((0.5f - c.y / c.w * 0.5f) * 1280.0f, 960.0f, 1e-2f);
    ExpectNear(camera->ScreenToWorldPoint({360, 960, 10}), {0, 1.5f, 0});
    camera->SetViewShift(std::numeric_limits<float>::infinity());
    EXPECT_EQ(camera->viewShift(), 0.0f);
    // Frames are kept on the screen and never vanish.
    camera->SetFrame({0.9f, -1.0f, 0.0f, 3.0f});
    EXPECT_EQ(camera->frame(), (engine::Rect{0.9f, 0.0f, 0.05f, 1.0f}));
    camera->SetFrame({std::numeric_limits<float>::quiet_NaN(), 0, 1, 1});
    EXPECT_EQ(camera->frame(), (engine::Rect{0.0f, 0.0f, 1.0f, 1.0f}));
}

}  // namespace
