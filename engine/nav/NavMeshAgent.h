#pragma once

#include <glm/vec3.hpp>

#include "engine/nav/NavCrowd.h"
#include "engine/scene/Component.h"

namespace engine {

class NavSystem;

// Moves its object over the world's navigation mesh. The agent joins the
// mesh where its object stands when enabled and leaves it when disabled;
// moving the object by hand warps the agent there. Needs a NavSystem service.
class NavMeshAgent : public Component {
public:
    // Settings; changes apply at once.
    void SetSpeed(float metresPerSecond);          // [Limit: >= 0]
    void SetAcceleration(float metresPerSecond2);  // [Limit: > 0]
    void SetStoppingDistance(float metres);        // [Limit: >= 0]
    [[nodiscard]] float speed() const { return params_.speed; }
    [[nodiscard]] float acceleration() const { return params_.acceleration; }
    [[nodiscard]] float stoppingDistance() const { return params_.stoppingDistance; }

    // Whether the agent turns its object towards where it walks.
    bool updateRotation = true;
    // Degrees per second of that turning, [Limit: > 0].
    float angularSpeed = 720.0f;

    // Asks for a walk; the path is found during the next navigation step.
    bool SetDestination(const glm::vec3& destination);
    // The goal as projected on the mesh.
    [[nodiscard]] glm::vec3 destination() const;
    void ResetPath();
    bool Warp(const glm::vec3& position);

    [[nodiscard]] bool isStopped() const { return stopped_; }
    void SetStopped(bool stopped);
    [[nodiscard]] bool pathPending() const;
    [[nodiscard]] bool hasPath() const;
    [[nodiscard]] bool isPathPartial() const;
    // Metres along the path; infinity while there is no path.
    [[nodiscard]] float remainingDistance() const;
    [[nodiscard]] glm::vec3 velocity() const;
    [[nodiscard]] bool isOnNavMesh() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavSystem;
    // Called by the NavSystem around each crowd update.
    void pushMovedTransform();
    void pullFromCrowd(float deltaSeconds);

    [[nodiscard]] NavCrowd* crowd() const;

    NavSystem* system_ = nullptr;
    NavAgentId id_{};
    NavAgentParams params_{};
    glm::vec3 lastSynced_{0.0f};     // where the object was left after the last step
    glm::vec3 crowdPosition_{0.0f};  // where the crowd had the agent then
    bool joined_ = false;
    bool stopped_ = false;
};

}  // namespace engine
