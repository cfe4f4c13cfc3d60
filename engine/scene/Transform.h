#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

// Placement of a scene object relative to its parent. The world is y-up with
// +z as forward. The world position and rotation are worked out from the
// parent chain when first asked for and kept until this transform or one
// above it changes: most objects stand still while many things ask where
// they are.
class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] GameObject& gameObject() const { return *gameObject_; }

    // Local placement.
    [[nodiscard]] const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) { set(localPosition_, p); }
    [[nodiscard]] const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) { set(localRotation_, glm::normalize(q)); }
    [[nodiscard]] const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) { set(localScale_, s); }
    // Degrees, applied z, then x, then y.
    [[nodiscard]] glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World placement.
    [[nodiscard]] glm::vec3 position() const { return parent_ ? worldPosition() : localPosition_; }
    void SetPosition(const glm::vec3& world);
    [[nodiscard]] glm::quat rotation() const { return parent_ ? worldRotation() : localRotation_; }
    void SetRotation(const glm::quat& world);
    [[nodiscard]] glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    // Product of the scales up the chain; exact only without skew.
    [[nodiscard]] glm::vec3 lossyScale() const;

    [[nodiscard]] glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    [[nodiscard]] glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    [[nodiscard]] glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    [[nodiscard]] glm::mat4 localToWorldMatrix() const;
    [[nodiscard]] glm::vec3 TransformPoint(const glm::vec3& local) const;
    [[nodiscard]] glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    // Turns so that forward points at `target` (world space).
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    // Hierarchy. With worldPositionStays the world placement is kept and the
    // local one recomputed; otherwise the local placement is kept.
    [[nodiscard]] Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] int childCount() const { return static_cast<int>(children_.size()); }
    // 0 <= index < childCount().
    [[nodiscard]] Transform& GetChild(int index) const;
    [[nodiscard]] const std::vector<Transform*>& children() const { return children_; }
    [[nodiscard]] Transform& root();
    [[nodiscard]] bool IsChildOf(const Transform& other) const;
    // Finds a descendant by a slash-separated path of names ("Panel/Label").
    [[nodiscard]] Transform* Find(std::string_view path) const;

    // Changes with this transform's own placement and parent: the same
    // version, the same local placement under the same parent. Versions are
    // never handed out twice, to this or any other transform or layout.
    [[nodiscard]] std::uint64_t version() const { return version_; }
    // A version no one has had yet. The scene is used from one thread only.
    [[nodiscard]] static std::uint64_t NextVersion() { return ++lastVersion_; }

private:
    friend class World;
    // position() and rotation() of a child, through its parent, kept.
    [[nodiscard]] glm::vec3 worldPosition() const;
    [[nodiscard]] glm::quat worldRotation() const;
    void detachFromParent();
    // After a local change: what was kept here and below is stale.
    void changed() {
        version_ = NextVersion();
        if (cachedBelow_) forget();
    }
    // Setting a value to the very bits it has changes nothing.
    template <class T>
    void set(T& field, const T& value) {
        if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
        field = value;
        changed();
    }
    void forget();
    // A world value was kept here: this and every transform above know that
    // something at or below them keeps one.
    void kept() const;

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};

    static inline std::uint64_t lastVersion_ = 0;
    std::uint64_t version_ = NextVersion();
    mutable glm::vec3 worldPosition_{0.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool hasWorldPosition_ = false;
    mutable bool hasWorldRotation_ = false;
    // Set while this transform or one below it keeps a world value.
    mutable bool cachedBelow_ = false;
};

}  // namespace engine
