#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <limits>
#include <span>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace engine {

// A checked handle: the slot and the slot's use count when the agent was added,
// so a handle to a removed agent reads as invalid instead of naming a new one.
struct NavAgentId {
    std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t generation = 0;
    friend bool operator==(NavAgentId, NavAgentId) = default;
};

struct NavAgentParams {
    float speed = 3.5f;             // [Limit: >= 0] m/s, top walking speed
    float acceleration = 8.0f;      // [Limit: > 0] m/s², for starting and braking
    float stoppingDistance = 0.0f;  // [Limit: >= 0] m; stops this far along the path before the end
};

// Agents walking over a NavMesh. Each follows the straight path (the corners of
// its polygon corridor) to its destination, speeding up and braking with its
// acceleration, and ends exactly on the path's end. Agents do not avoid or push
// one another: the office's walkers pass through each other, and every one of
// them reaches its spot.
//
// Destinations are projected onto the mesh within the settings' search box; the
// remaining distance is measured along the path to that projected point, so a
// spot inside a wall's thickness is still reached. A destination with no mesh
// in that box is walked towards through the mesh point nearest to it (wider
// fallback box), and that path is partial. For a partial path the remaining
// distance is the path still to walk plus the straight distance from the path's
// end to the goal, so an agent that cannot get there never reads as arrived.
//
// Main thread only. One Update per frame, after the owners have set their
// destinations.
class NavCrowd {
public:
    // [Limit: maxAgents >= 1]; [Limit: maxPathsPerUpdate >= 1] path searches one Update
    // may run; agents beyond it keep their pending state for the next frame.
    explicit NavCrowd(NavMesh& mesh, int maxAgents = 256, int maxPathsPerUpdate = 32);
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Places an agent at the mesh point nearest to `position`, or exactly there
    // when no mesh is near (it then cannot move until a rebuild brings mesh under
    // it). An invalid id when all slots are used.
    [[nodiscard]] NavAgentId AddAgent(glm::vec3 position, const NavAgentParams& params = {});
    void RemoveAgent(NavAgentId id);
    [[nodiscard]] bool IsValid(NavAgentId id) const;
    [[nodiscard]] int AgentCount() const { return count_; }

    // Asks for a walk; the path is found in the next Update, until then the agent
    // reports a pending path and goes on along its old path, if any. False for an
    // invalid id or a non-finite point.
    bool SetDestination(NavAgentId id, glm::vec3 destination);
    // Forgets the destination and the path; the agent stands still.
    void ResetPath(NavAgentId id);
    // Moves the agent to the mesh point nearest to `position`, dropping its speed;
    // a held destination is planned again. False, and nothing moves, when no mesh
    // is near. Warping to where the agent already stands changes nothing.
    bool Warp(NavAgentId id, glm::vec3 position);

    void SetStopped(NavAgentId id,
                    bool stopped);  // a stopped agent keeps its path but does not move
    void SetSpeed(NavAgentId id, float metresPerSecond);          // [Limit: >= 0]
    void SetAcceleration(NavAgentId id, float metresPerSecond2);  // [Limit: > 0]
    void SetStoppingDistance(NavAgentId id, float metres);        // [Limit: >= 0]

    [[nodiscard]] bool IsStopped(NavAgentId id) const;
    [[nodiscard]] NavAgentParams Params(NavAgentId id) const;
    [[nodiscard]] glm::vec3 Position(NavAgentId id) const;
    [[nodiscard]] glm::vec3 Velocity(NavAgentId id) const;  // m/s; zero while standing
    // The goal as projected on the mesh (the requested point while unplanned, or
    // when it has no mesh near it).
    [[nodiscard]] glm::vec3 Destination(NavAgentId id) const;
    [[nodiscard]] bool HasPath(NavAgentId id) const;
    [[nodiscard]] bool PathPending(NavAgentId id) const;
    [[nodiscard]] bool IsPathPartial(NavAgentId id) const;
    [[nodiscard]] NavPathStatus PathStatus(NavAgentId id) const;
    // Metres along the path to the goal; infinity while the agent has no path.
    [[nodiscard]] float RemainingDistance(NavAgentId id) const;
    [[nodiscard]] bool IsOnMesh(NavAgentId id) const;
    [[nodiscard]] std::span<const glm::vec3> PathCorners(NavAgentId id) const;

    // Re-attaches every agent after a completed rebuild, finds pending paths,
    // then moves the agents by `deltaSeconds` ([Limit: >= 0] s; others are ignored).
    void Update(float deltaSeconds);

private:
    struct Agent {
        std::uint32_t generation = 0;
        bool alive = false;
        NavAgentParams params;
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float speed = 0.0f;  // current, along the path
        bool stopped = false;
        bool onMesh = false;
        bool hasDestination = false;
        bool pending = false;
        glm::vec3 requested{0.0f};  // as asked
        glm::vec3 goal{0.0f};       // projected, or as asked when nothing is near
        std::vector<glm::vec3> corners;
        std::vector<float> toEnd;  // path length from each corner to the last
        size_t next = 0;           // the corner being walked to
        float goalGap = 0.0f;      // from the path's end to the goal; 0 unless partial
        NavPathStatus status = NavPathStatus::Invalid;
    };

    [[nodiscard]] Agent* Find(NavAgentId id);
    [[nodiscard]] const Agent* Find(NavAgentId id) const;
    void Reattach();
    void Plan(Agent& agent);
    static void DropPath(Agent& agent);
    static void Advance(Agent& agent, float dt);

    static constexpr std::size_t kCornersKept = 32;

    NavMesh& mesh_;
    std::vector<Agent> agents_;
    std::vector<std::uint32_t> free_;
    int count_ = 0;
    int maxPathsPerUpdate_;
    size_t planCursor_ = 0;
    size_t inUse_ = 0;  // slots ever handed out: those above were never alive
    std::uint64_t meshGeneration_;
    NavPath plan_;  // the path being planned, kept so that planning allocates nothing
};

}  // namespace engine
