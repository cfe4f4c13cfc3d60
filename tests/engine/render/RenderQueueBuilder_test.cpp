/*
 * Fills small worlds with renderers, particles and canvases, builds a render queue from them and
 * checks what would be drawn and in which order. The fixture keeps one world, one builder and one
 * queue; each Build writes into that same queue, so a reference from an earlier call shows the
 * latest result and values to compare must be copied first. Mesh instances are judged by culling,
 * caster order, the light's box and the outline on screen, UI by its vertices and painting order.
 * The static shadow version is compared from one build to the next, so those builds must share a
 * builder and a queue.
 */
#include "engine/render/RenderQueueBuilder.h"

#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Renderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/FixedGlyphSource.h"

namespace {

using Mesh = engine::Renderer::Mesh;

// Gives every test a world with an 800 x 600 Screen but no camera, since canvases on the screen
// are also built without one. A test that needs meshes in view calls AddCamera first, then Add for
// its things, then Build.
class RenderQueueBuilderTest : public ::testing::Test {
protected:
    RenderQueueBuilderTest() : builder_(glyphs_) {
        world_.SetService(std::make_unique<engine::Screen>(800, 600));
    }

    // A camera at the origin looking along +z, seeing x in -8..8 and y in -6..6.
    engine::Camera& AddCamera() {
        auto& go = world_.CreateGameObject("Camera");
        auto& camera = go.AddComponent<engine::Camera>();
        // The size is half the height seen: 6 up and down, and 6 x 800 / 600 = 8 to either side.
        // The culling cases and the grid of things below are laid out against these edges.
        camera.SetOrthographicSize(6.0f);
        camera.SetClipPlanes(0.1f, 100.0f);
        return camera;
    }

    // The position is local, so with a parent it is an offset from it. The renderer comes back so
    // that a test can change it or destroy its object later.
    engine::Renderer& Add(Mesh mesh, const glm::vec3& at,
                          engine::Color color = engine::Color::white,
                          engine::Transform* parent = nullptr) {
        auto& go = world_.CreateGameObject("Thing", parent);
        go.transform().SetLocalPosition(at);
        return go.AddComponent<engine::Renderer>(mesh, color);
    }

    engine::RenderQueue& Build() {
        builder_.Build(world_, queue_);
        return queue_;
    }

    engine::World world_;
    // Declared before the builder, which is constructed with a reference to it, and so also
    // destroyed after it.
    FixedGlyphSource glyphs_;
    engine::RenderQueueBuilder builder_;
    engine::RenderQueue queue_;
};

TEST_F(RenderQueueBuilderTest, DrawsGrowWithMeshKindsNotWithCounts) {
    AddCamera();
    int previous = -1;
    for (int count : {1, 40, 400}) {
        SCOPED_TRACE(count);
        for (int i = 0; i < count; ++i) {
            // Twenty columns from -7 to 7 and rows half a unit apart: 400 things fill 20 rows from
            // -5 to 4.5. With half a unit of mesh around each centre that stays within 8 and 6, so
            // none may be culled.
            const glm::vec3 at(-7.0f + 14.0f * static_cast<float>(i % 20) / 19.0f,
                               -5.0f + static_cast<float>(i / 20) * 0.5f, 10.0f);
            // The first thing, i = 0, is a sphere, so a count of 1 has a single kind and 2 draws;
            // from 40 on both kinds are there and give 4.
            Add(i % 2 ? Mesh::Box : Mesh::Sphere, at);
        }
        const auto& q = Build();
        EXPECT_EQ(q.meshes[static_cast<int>(Mesh::Box)].size() +
                      q.meshes[static_cast<int>(Mesh::Sphere)].size(),
                  q.renderersSeen);
        EXPECT_EQ(q.renderersCulled, 0u);
        // Shadow and frame pass for each of the two kinds.
        EXPECT_EQ(q.DrawCalls(), count == 1 ? 2 : 4);
        // The previous round had 40 things: ten times as many must cost the same number of draws.
        if (count == 400) {
            EXPECT_EQ(q.DrawCalls(), previous);
        }
        previous = q.DrawCalls();
        // Destroyed objects are taken out before the next round, or they would add to its counts.
        for (auto* r : world_.FindObjectsOfType<engine::Renderer>())
            world_.Destroy(r->gameObject());
        world_.RemoveDestroyed();
    }
}

TEST_F(RenderQueueBuilderTest, LeavesOutWhatCannotBeSeen) {
    AddCamera();
    struct Case {
        const char* name;
        glm::vec3 at;
        bool drawn;
    };
    // A box reaches half a unit from its centre. At x = 8.3 it starts at 7.8, inside the edge at
    // 8, and is drawn; at 9.0 it starts at 8.5 and is not. Likewise 7.0 starts at 6.5, above the
    // top at 6, and 101 at 100.5, past the far plane at 100.
    const Case cases[] = {{"centre", {0, 0, 10}, true},
                          {"half over the right edge", {8.3f, 0, 10}, true},
                          {"past the right edge", {9.0f, 0, 10}, false},
                          {"above the top", {0, 7.0f, 10}, false},
                          {"behind the camera", {0, 0, -5}, false},
                          {"beyond the far plane", {0, 0, 101}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& r = Add(Mesh::Box, c.at);
        const auto& q = Build();
        EXPECT_EQ(q.InstanceCount(), c.drawn ? 1u : 0u);
        EXPECT_EQ(q.renderersCulled, c.drawn ? 0u : 1u);
        world_.Destroy(r.gameObject());
        world_.RemoveDestroyed();
    }

    // These three stand where the centre case was drawn, so a count of zero comes from their state
    // and not from their place.
    auto& disabled = Add(Mesh::Box, {0, 0, 10});
    disabled.SetEnabled(false);
    Add(Mesh::Box, {0, 0, 10}).gameObject().SetActive(false);
    Add(Mesh::Box, {0, 0, 10}).SetCustomMesh(3, engine::Bounds{{}, glm::vec3(1.0f)});
    EXPECT_EQ(Build().InstanceCount(), 0u);
}

TEST_F(RenderQueueBuilderTest, InstancesCarryWorldPlacementAndColourCastersFirst) {
    AddCamera();
    auto& parent = world_.CreateGameObject("Desk");
    parent.transform().SetPosition({1.0f, 2.0f, 10.0f});
    const engine::Color floor{0.2f, 0.3f, 0.4f, 1.0f};
    // Added first yet expected last, which shows that casters are moved to the front. Its box
    // spans z from -0.5 to 0.5 and so crosses the near plane at 0.1, which keeps it in view.
    Add(Mesh::Box, {0, 0, 0}, floor).SetCastShadows(false);
    Add(Mesh::Box, {0.5f, 0, 0}, engine::Color::red, &parent.transform());
    Add(Mesh::Box, {-0.5f, 0, 0}, engine::Color::green, &parent.transform());
    const auto& q = Build();
    const auto& boxes = q.meshes[static_cast<int>(Mesh::Box)];
    ASSERT_EQ(boxes.size(), 3u);
    // The number of casters is also where they end in the list: a shadow pass can draw the first 2
    // instances and leave out the floor at index 2.
    EXPECT_EQ(q.shadowCasters[static_cast<int>(Mesh::Box)], 2u);
    EXPECT_EQ(boxes[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(boxes[1].color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(boxes[2].color, glm::vec4(0.2f, 0.3f, 0.4f, 1.0f));
    // Column 3 of a model matrix is its translation: the desk's x of 1 plus the local 0.5 gives
    // 1.5.
    EXPECT_EQ(glm::vec3(boxes[0].model[3]), glm::vec3(1.5f, 2.0f, 10.0f));
    // Everything seen lies inside the sun's shadow box.
    for (const auto& i : boxes) {
        const glm::vec4 p = q.lightViewProjection * i.model[3];
        EXPECT_LE(glm::abs(p.x / p.w), 1.0f);
        EXPECT_LE(glm::abs(p.y / p.w), 1.0f);
        EXPECT_LE(glm::abs(p.z / p.w), 1.0f);
    }
}

// Static casters' shadows are kept by the renderer while the version stays:
// it must change with anything that moves them or the light's box, and only then.
TEST_F(RenderQueueBuilderTest, StaticShadowsChangeVersionOnlyWhenTheyOrTheLightBoxChange) {
    AddCamera();
    auto& figure = Add(Mesh::Box, {0, 0, 10});
    auto& desk = Add(Mesh::Box, {2, 0, 10});
    desk.SetStatic(true);
    auto& wall = Add(Mesh::Box, {-2, 0, 10}, engine::Color::green);
    wall.SetStatic(true);
    Add(Mesh::Box, {0, -2, 10}).SetCastShadows(false);  // the floor

    const auto& first = Build();
    const int box = static_cast<int>(Mesh::Box);
    ASSERT_EQ(first.meshes[box].size(), 4u);
    // The list has three runs: static casters at 0 and 1, the moving caster at 2, the floor at 3.
    // Both counts are measured from the start, so the 3 shadow casters include the 2 static ones.
    EXPECT_EQ(first.staticCasters[box], 2u);
    EXPECT_EQ(first.shadowCasters[box], 3u);
    EXPECT_EQ(glm::vec3(first.meshes[box][2].model[3]), glm::vec3(0, 0, 10));   // the figure
    EXPECT_EQ(glm::vec3(first.meshes[box][3].model[3]), glm::vec3(0, -2, 10));  // the floor
    // Copied, because the next Build overwrites the queue that first refers to.
    std::uint64_t last = first.staticShadowVersion;
    glm::mat4 light = first.lightViewProjection;

    // The steps run in order on one world, each starting from what the last one left, so moving or
    // removing one changes what the later ones mean.
    struct Step {
        const char* name;
        std::function<void()> change;
        bool newVersion;
    };
    const Step steps[] = {
        {"nothing", [] {}, false},
        {"the figure walks inside the box",
         [&] {
             figure.transform().SetPosition({1, -1, 10});
         },
         false},
        {"a static one changes colour", [&] { wall.SetColor(engine::Color::red); }, false},
        {"a static one moves",
         [&] {
             desk.transform().SetPosition({2, 1, 10});
         },
         true},
        {"a static one is hidden", [&] { wall.SetEnabled(false); }, true},
        {"it shows again", [&] { wall.SetEnabled(true); }, true},
        {"a static one comes",
         [&] {
             Add(Mesh::Sphere, {1, -1, 10}).SetStatic(true);
         },
         true},
        {"the figure leaves the box",
         [&] {
             // No static thing moves here, but the figure now stands far outside the others, so
             // the light's box has to grow and the kept shadows no longer match it.
             figure.transform().SetPosition({6, 4, 10});
         },
         true},
        {"and comes back a little",
         [&] {
             // The scene shrinks by just 0.2 units, and the box is kept rather than fitted again.
             // Small movements at the edge thus do not redraw the static shadows each frame; the
             // larger return in the next step does.
             figure.transform().SetPosition({5.8f, 3.8f, 10});
         },
         false},
        {"and all the way",
         [&] {
             figure.transform().SetPosition({0, 0, 10});
         },
         true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const auto& q = Build();
        EXPECT_EQ(q.staticShadowVersion != last, step.newVersion);
        // A kept box: the light sees the scene exactly as before.
        if (!step.newVersion) {
            // Compared exactly: kept shadows were drawn with this matrix, and even a slight drift
            // would shift them against the things that cast them.
            EXPECT_EQ(q.lightViewProjection, light);
        }
        last = q.staticShadowVersion;
        light = q.lightViewProjection;
    }
}

TEST_F(RenderQueueBuilderTest, TheSceneOutlineHoldsEverythingSeenAndNothingWithoutIt) {
    AddCamera();
    EXPECT_EQ(Build().sceneOutlineSize, 0u);
    // Seen from the camera these reach at most x = 4.5 of 8 and y = 1.5 of 6, about 0.56 and 0.25
    // on a screen running from -1 to 1, which leaves the upper right corner free.
    Add(Mesh::Box, {-3, 1, 10});
    Add(Mesh::Sphere, {4, -2, 12});
    const auto& q = Build();
    ASSERT_GE(q.sceneOutlineSize, 3u);
    // Convex and counter-clockwise: every point on the left of every side.
    auto inside = [&](const glm::vec2& p) {
        for (std::size_t i = 0; i < q.sceneOutlineSize; ++i) {
            const glm::vec2 a = q.sceneOutline[i];
            const glm::vec2 b = q.sceneOutline[(i + 1) % q.sceneOutlineSize];
            // The cross product of the side and the way to the point is negative when the point
            // lies on the right. The small slack lets points on the outline itself pass despite
            // rounding.
            if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < -1e-5f) return false;
        }
        return true;
    };
    for (const auto& list : q.meshes) {
        for (const auto& instance : list) {
            for (int c = 0; c < 8; ++c) {
                // The three bits of c pick a corner of the unit cube: c = 5 gives (0.5, -0.5,
                // 0.5).
                const glm::vec4 corner((c & 1) - 0.5f, ((c >> 1) & 1) - 0.5f, (c >> 2) - 0.5f, 1);
                const glm::vec4 clip = q.viewProjection * instance.model * corner;
                EXPECT_TRUE(inside(glm::vec2(clip) / clip.w));
            }
        }
    }
    // Well inside the screen: the outline does not just cover all of it.
    EXPECT_FALSE(inside({0.9f, 0.9f}));
}

TEST_F(RenderQueueBuilderTest, ParticlesAreSortedFarToNearAndInvisibleOnesDropped) {
    AddCamera();
    auto& ps = world_.CreateGameObject("Sparks").AddComponent<engine::ParticleSystem>();
    engine::ParticleSystem::Settings s;
    // One burst with no rate and no loop, so the particles come from a single moment; the spread
    // of speeds and the wide cone give them different depths to sort.
    s.burst = 30;
    s.rateOverTime = 0.0f;
    s.loop = false;
    s.speedMin = 1.0f;
    s.speedMax = 5.0f;
    s.coneAngle = 90.0f;
    ps.SetSettings(s);
    ps.transform().SetPosition({0, 0, 10});
    ps.Play();
    ps.Simulate(0.1f);
    const auto& q = Build();
    ASSERT_FALSE(q.particles.empty());
    EXPECT_LE(q.particles.size(), ps.particleCount());
    for (std::size_t i = 1; i < q.particles.size(); ++i) {
        // The camera looks along +z, so a larger z is farther away; equal depths may come in
        // either order.
        EXPECT_GE(q.particles[i - 1].position.z, q.particles[i].position.z);
    }
    EXPECT_EQ(q.DrawCalls(), 1);
}

TEST_F(RenderQueueBuilderTest, ScreenCanvasesDrawInPixelsWithoutACamera) {
    auto& root = world_.CreateGameObject("Hud");
    root.AddComponent<engine::RectTransform>();
    root.AddComponent<engine::Canvas>().SetConstantScaleFactor(2.0f);
    auto& panel = world_.CreateGameObject("Panel", &root.transform());
    auto& rt = panel.AddComponent<engine::RectTransform>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition({10.0f, 20.0f});
    rt.SetSizeDelta({100.0f, 50.0f});
    panel.AddComponent<engine::Image>();
    auto& hidden = world_.CreateGameObject("Hidden", &root.transform());
    hidden.AddComponent<engine::RectTransform>();
    hidden.AddComponent<engine::Image>();
    hidden.SetActive(false);

    const auto& q = Build();
    EXPECT_FALSE(q.hasCamera);
    // One image is two triangles, 6 vertices; the inactive one must add none.
    ASSERT_EQ(q.screenUi.size(), 6u);
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& v : q.screenUi) {
        lo = glm::min(lo, glm::vec2(v.position));
        hi = glm::max(hi, glm::vec2(v.position));
    }
    // Bottom-left anchored, scaled 2x, y measured down from the top of a 600 px screen.
    EXPECT_EQ(lo, glm::vec2(20.0f, 600.0f - 140.0f));
    // The far corner is (10 + 100) x 2 = 220 across. The panel's lower edge, 20 x 2 = 40 above the
    // bottom, has the largest y because y runs downwards.
    EXPECT_EQ(hi, glm::vec2(220.0f, 600.0f - 40.0f));
    EXPECT_EQ(q.DrawCalls(), 1);
}

// Two world canvases of one sort order, each with a plain part and a raised
// one: every plain part is painted before any raised part, the far canvas
// before the near one within a layer; another sort order keeps its own turn.
TEST_F(RenderQueueBuilderTest, RaisedLayersArePaintedOverEveryCanvasOfTheirSortOrder) {
    AddCamera();
    auto canvas = [this](const char* name, float z, int order) -> engine::GameObject& {
        auto& go = world_.CreateGameObject(name);
        go.transform().SetPosition({0.0f, 0.0f, z});
        // Scales the canvas from 200 units to 2 world units, which fits in the camera's view.
        go.transform().SetLocalScale(glm::vec3(0.01f));
        go.AddComponent<engine::RectTransform>().SetSizeDelta({200.0f, 200.0f});
        auto& c = go.AddComponent<engine::Canvas>();
        c.SetRenderMode(engine::Canvas::RenderMode::WorldSpace);
        c.SetSortingOrder(order);
        return go;
    };
    auto part = [this](engine::GameObject& parent, const char* name,
                       int layer) -> engine::RectTransform& {
        auto& go = world_.CreateGameObject(name, &parent.transform());
        auto& rt = go.AddComponent<engine::RectTransform>();
        rt.SetDrawLayer(layer);
        go.AddComponent<engine::Image>();
        return rt;
    };
    engine::GameObject& near = canvas("Near", 5.0f, 0);
    engine::GameObject& far = canvas("Far", 20.0f, 0);
    // The farthest canvas of all, but with a higher sort order: it must still be painted last, so
    // sort order counts before depth.
    engine::GameObject& above = canvas("Above", 30.0f, 1);
    // Near parts are made before far ones and the raised before the plain, so the expected order
    // cannot come about by order of creation.
    engine::RectTransform& nearRaised = part(near, "Raised", 1);
    // A child of a raised part is raised with it unless it says otherwise.
    auto& nearRaisedChild = world_.CreateGameObject("Child", &nearRaised.transform());
    const engine::RectTransform& inherited = nearRaisedChild.AddComponent<engine::RectTransform>();
    nearRaisedChild.AddComponent<engine::Image>();
    const engine::RectTransform& nearPlain =
        part(near, "Plain", engine::RectTransform::kInheritLayer);
    const engine::RectTransform& farRaised = part(far, "Raised", 1);
    const engine::RectTransform& farPlain = part(far, "Plain", 0);
    const engine::RectTransform& aboveRaised = part(above, "Raised", 3);
    const engine::RectTransform& abovePlain = part(above, "Plain", 0);

    // Set before Build, which records the span of vertices of each element while it writes them.
    queue_.recordUiElements = true;
    const auto& q = Build();
    std::vector<const void*> painted;
    for (const auto& span : q.uiElements) {
        EXPECT_FALSE(span.screenSpace);
        EXPECT_EQ(span.count, 6u);
        painted.push_back(span.element);
    }
    // Sort order decides first, then layer, then depth from far to near, and a child follows its
    // parent. The part that inherits with no raised parent counts as plain, and layer 3 of the
    // later canvas does not lift it out of its turn.
    const std::vector<const void*> expected{&farPlain,  &nearPlain,  &farRaised,  &nearRaised,
                                            &inherited, &abovePlain, &aboveRaised};
    EXPECT_EQ(painted, expected);
    EXPECT_EQ(q.worldUi.size(), 7u * 6u);
}

TEST_F(RenderQueueBuilderTest, AFullGlyphAtlasIsStartedAfreshAndTheTextStillDrawn) {
    // Room for 4 glyphs: "abc" takes 3, then x takes the last place and y finds none. After one
    // Clear, x, y and z fit again.
    FixedGlyphSource small(4);
    engine::RenderQueueBuilder builder(small);
    auto& root = world_.CreateGameObject("Hud");
    root.AddComponent<engine::RectTransform>();
    root.AddComponent<engine::Canvas>();
    auto& label = world_.CreateGameObject("Label", &root.transform());
    label.AddComponent<engine::RectTransform>().SetSizeDelta({400.0f, 50.0f});
    auto& text = label.AddComponent<engine::Text>();
    text.SetText("abc");
    builder.Build(world_, queue_);
    EXPECT_EQ(small.clears, 0);
    text.SetText("xyz");
    builder.Build(world_, queue_);
    EXPECT_EQ(small.clears, 1);
    // Exactly three letters of 6 vertices: what was laid out before the atlas filled up must not
    // stay in the queue beside the second attempt.
    EXPECT_EQ(queue_.screenUi.size(), 3u * 6u);
}

}  // namespace
