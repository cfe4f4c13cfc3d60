#include <cmath>

#include <gtest/gtest.h>

#include "engine/scene/World.h"

using engine::GameObject;

namespace {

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
    ExpectNear(child.transform().localPosition(), {-2.5f, 0, 0});
    ExpectNear(child.transform().lossyScale(), {1, 1, 1});
    // Yaw 90 turns forward (+z) to +x.
    ExpectNear(parent.transform().forward(), {1, 0, 0});
}

TEST(Transform, EulerAnglesRoundTripThroughTheTransform) {
    engine::World world;
    engine::Transform& t = world.CreateGameObject().transform();
    const glm::vec3 cases[] = {{0, 0, 0}, {0, 90, 0}, {0, 270, 0}, {30, 45, 60}, {10, 200, 350}};
    for (const glm::vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        t.SetEulerAngles(e);
        ExpectNear(t.eulerAngles(), e);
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
    EXPECT_EQ(root.GetComponentInChildren<Marker>()->id, 1);
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Marker>()->id, 2);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true)->id, 1);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 2u);
    EXPECT_EQ(a1.GetComponentInParent<Marker>(), a1.GetComponent<Marker>());
    EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_FALSE(a1.activeInHierarchy());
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
