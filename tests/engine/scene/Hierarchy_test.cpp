/*
 * Checks transforms and object lookups on small hierarchies built in a bare World, with no runtime
 * or frames. The transform tests set local or world values, change the parents and compare what is
 * reported with hand-worked numbers or with the object's own matrix. The lookup tests switch
 * objects off and on the same tree ask again, so their expectations depend on the order of the
 * calls.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/scene/World.h"

using engine::GameObject;

namespace {

// Compares by component with an absolute tolerance, since rotations leave small rounding errors in
// values that should be 0 or 1.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, SetParentKeepsWorldPlacement) {
    engine::World world;
    GameObject& parent = world.CreateGameObject("p");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = world.CreateGameObject("c");
    child.transform().SetPosition({10, 0, 5});
    child.transform().SetParent(&parent.transform());
    ExpectNear(child.transform().position(), {10, 0, 5});
    // The child lies 5 units along world +z from the parent. Under a yaw of 90 that direction is
    // the parent's -x, and the scale of 2 halves the distance: -5 / 2 = -2.5.
    ExpectNear(child.transform().localPosition(), {-2.5f, 0, 0});
    ExpectNear(child.transform().lossyScale(), {1, 1, 1});
    // Yaw 90 turns forward (+z) to +x.
    ExpectNear(parent.transform().forward(), {1, 0, 0});
}

TEST(Transform, EulerAnglesRoundTripThroughTheTransform) {
    engine::World world;
    engine::Transform& t = world.CreateGameObject().transform();
    // Angles are read back from 0 up to 360, so 270 must return as 270 and not as -90. The pitches
    // stay well below 90, where different angle triples can describe the same rotation.
    const glm::vec3 cases[] = {{0, 0, 0}, {0, 90, 0}, {0, 270, 0}, {30, 45, 60}, {10, 200, 350}};
    for (const glm::vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        t.SetEulerAngles(e);
        ExpectNear(t.eulerAngles(), e);
    }
}

// World values are kept between questions: every change above a transform,
// and every move to another parent, must show in what it reports next.
TEST(Transform, WorldPlacementFollowsEveryChangeAbove) {
    engine::World world;
    engine::Transform& top = world.CreateGameObject("top").transform();
    engine::Transform& mid = world.CreateGameObject("mid", &top).transform();
    engine::Transform& leaf = world.CreateGameObject("leaf", &mid).transform();
    engine::Transform& other = world.CreateGameObject("other").transform();
    mid.SetLocalPosition({1, 2, 3});
    // The leaf sits away from mid's origin so that turning or scaling an ancestor moves it; at the
    // origin such changes would not show in its position.
    leaf.SetLocalPosition({0, 0, 4});
    other.SetLocalPosition({-7, 0, 0});
    struct Change {
        const char* what;
        void (*apply)(engine::Transform& top, engine::Transform& mid, engine::Transform& leaf,
                      engine::Transform& other);
    };
    // The changes build on one another, so their order matters. Moving other reaches the leaf only
    // because mid was put under it just before, and the last turn of top reaches it because the
    // leaf was hung there directly.
    const Change changes[] = {
        {"top moves",
         [](auto& t, auto&, auto&, auto&) {
             t.SetLocalPosition({5, 0, 0});
         }},
        {"top turns",
         [](auto& t, auto&, auto&, auto&) {
             t.SetLocalEulerAngles({0, 90, 0});
         }},
        {"top grows",
         [](auto& t, auto&, auto&, auto&) {
             t.SetLocalScale({2, 2, 2});
         }},
        {"mid placed",
         [](auto&, auto& m, auto&, auto&) {
             m.SetPosition({0, 1, 0});
         }},
        {"mid rotated",
         [](auto&, auto& m, auto&, auto&) {
             m.SetRotation({0, 0, 1, 0});
         }},
        {"mid tilted",
         [](auto&, auto& m, auto&, auto&) {
             m.SetEulerAngles({30, 0, 0});
         }},
        {"mid looks",
         [](auto&, auto& m, auto&, auto&) {
             m.LookAt({9, 9, 9});
         }},
        {"mid re-parented", [](auto&, auto& m, auto&, auto& o) { m.SetParent(&o, false); }},
        {"other moves",
         [](auto&, auto&, auto&, auto& o) {
             o.SetLocalPosition({0, 0, 3});
         }},
        {"mid to the root", [](auto&, auto& m, auto&, auto&) { m.SetParent(nullptr); }},
        {"leaf re-parented", [](auto& t, auto&, auto& l, auto&) { l.SetParent(&t, false); }},
        {"top turns again",
         [](auto& t, auto&, auto&, auto&) {
             t.SetLocalEulerAngles({0, 0, 45});
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        (void)leaf.position();  // asked before the change, and kept
        (void)leaf.rotation();
        c.apply(top, mid, leaf, other);
        // The matrix is the yardstick: column 3 holds the position, column 2 the forward axis and
        // column 1 the up axis. The axes are normalized because the columns also carry the scale
        // from above.
        const glm::mat4 m = leaf.localToWorldMatrix();
        ExpectNear(leaf.position(), glm::vec3(m[3]));
        ExpectNear(leaf.forward(), glm::normalize(glm::vec3(m[2])));
        ExpectNear(leaf.up(), glm::normalize(glm::vec3(m[1])));
    }
}

struct Marker : engine::Component {
    int id = 0;
};

TEST(GameObject, LookupInChildrenIsDepthFirstInChildOrderAndSkipsInactive) {
    engine::World world;
    GameObject& root = world.CreateGameObject("root");
    GameObject& a = world.CreateGameObject("a", &root.transform());
    GameObject& a1 = world.CreateGameObject("a1", &a.transform());
    GameObject& b = world.CreateGameObject("b", &root.transform());
    a1.AddComponent<Marker>().id = 1;
    b.AddComponent<Marker>().id = 2;
    // The walk goes down through a to a1 before it looks at b, so id 1 wins although b is nearer
    // to the root.
    EXPECT_EQ(root.GetComponentInChildren<Marker>()->id, 1);
    // Turning a off hides a1 from the default lookups, leaving id 2. Passing true includes
    // inactive objects and brings id 1 back.
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Marker>()->id, 2);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true)->id, 1);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 2u);
    // The upward search starts at the object itself, so a1 finds its own marker.
    EXPECT_EQ(a1.GetComponentInParent<Marker>(), a1.GetComponent<Marker>());
    EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_FALSE(a1.activeInHierarchy());
    // a1's own flag is untouched by its parent; only its state in the hierarchy changes.
    EXPECT_TRUE(a1.activeSelf());
}

TEST(GameObject, FindWithTagSeesActiveObjectsOnly) {
    engine::World world;
    GameObject& cam = world.CreateGameObject("cam");
    cam.SetTag("MainCamera");
    EXPECT_EQ(world.FindWithTag("MainCamera"), &cam);
    cam.SetActive(false);
    EXPECT_EQ(world.FindWithTag("MainCamera"), nullptr);
}

}  // namespace
