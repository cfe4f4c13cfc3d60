/*
 * Walks agents along paths found on a navigation mesh. Calls that take a handle resolve it through
 * Find, and a stale one changes nothing or yields a default answer. A new destination only marks
 * its agent as pending. Update then reattaches the agents if the mesh generation has changed, lets
 * Plan turn a limited number of pending requests into corner lists, and has Advance move the
 * living agents. The agents sit in one vector sized in the constructor, and all planning shares
 * one scratch path.
 */
#include "engine/nav/NavCrowd.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Closer than this counts as the same spot (metres).
constexpr float kSameSpot = 1e-4f;

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The negated comparisons also catch NaN, which fails every ordered test. Speed and stopping
// distance fall back to 0, but acceleration to its default: with 0, the braking limit in Advance
// would be 0 and the agent could never move.
NavAgentParams Sanitised(NavAgentParams p) {
    if (!(p.speed >= 0.0f) || !std::isfinite(p.speed)) p.speed = 0.0f;
    if (!(p.acceleration > 0.0f) || !std::isfinite(p.acceleration))
        p.acceleration = NavAgentParams{}.acceleration;
    if (!(p.stoppingDistance >= 0.0f) || !std::isfinite(p.stoppingDistance))
        p.stoppingDistance = 0.0f;
    return p;
}

}  // namespace

NavCrowd::NavCrowd(NavMesh& mesh, int maxAgents, int maxPathsPerUpdate)
    : mesh_(mesh),
      maxPathsPerUpdate_(std::max(1, maxPathsPerUpdate)),
      meshGeneration_(mesh.Generation()) {
    assert(maxAgents >= 1 && "NavCrowd needs room for at least one agent");
    agents_.resize(static_cast<size_t>(std::max(1, maxAgents)));
    free_.reserve(agents_.size());
    // Pushed from the highest index down, so back() hands out slot 0 first. A removed slot goes on
    // top and is the next one reused.
    for (size_t i = agents_.size(); i-- > 0;) free_.push_back(static_cast<std::uint32_t>(i));
}

NavCrowd::Agent* NavCrowd::Find(NavAgentId id) {
    // This also rejects a default id, whose index is the largest 32-bit value.
    if (id.index >= agents_.size()) return nullptr;
    Agent& agent = agents_[id.index];
    return agent.alive && agent.generation == id.generation ? &agent : nullptr;
}

const NavCrowd::Agent* NavCrowd::Find(NavAgentId id) const {
    return const_cast<NavCrowd*>(this)->Find(id);
}

NavAgentId NavCrowd::AddAgent(glm::vec3 position, const NavAgentParams& params) {
    if (free_.empty() || !Finite(position)) return {};
    const std::uint32_t index = free_.back();
    free_.pop_back();
    Agent& agent = agents_[index];
    inUse_ = std::max<size_t>(inUse_, index + 1);
    // Carried across the reset to Agent{} and raised by one, so old handles stop matching: once
    // slot 4 is reused, an id with generation 1 meets generation 2 and Find returns null.
    const std::uint32_t generation = agent.generation + 1;
    agent = Agent{};
    agent.generation = generation;
    agent.alive = true;
    // Room for the corners of most walks, so that planning one allocates nothing.
    agent.corners.reserve(kCornersKept);
    agent.toEnd.reserve(kCornersKept);
    agent.params = Sanitised(params);
    agent.position = position;
    if (const std::optional<NavPoint> on = mesh_.FindNearest(position)) {
        agent.position = on->position;
        agent.onMesh = true;
    }
    ++count_;
    return {index, generation};
}

void NavCrowd::RemoveAgent(NavAgentId id) {
    Agent* agent = Find(id);
    if (!agent) return;
    agent->alive = false;
    agent->corners.clear();
    agent->toEnd.clear();
    free_.push_back(id.index);
    --count_;
}

bool NavCrowd::IsValid(NavAgentId id) const {
    return Find(id) != nullptr;
}

bool NavCrowd::SetDestination(NavAgentId id, glm::vec3 destination) {
    Agent* agent = Find(id);
    if (!agent || !Finite(destination)) return false;
    agent->requested = destination;
    // Provisional: Plan replaces it with the projected point. The old corners stay, so until then
    // RemainingDistance still measures the old walk.
    agent->goal = destination;
    agent->hasDestination = true;
    agent->pending = true;
    return true;
}

void NavCrowd::ResetPath(NavAgentId id) {
    Agent* agent = Find(id);
    if (!agent) return;
    agent->hasDestination = false;
    agent->pending = false;
    DropPath(*agent);
}

bool NavCrowd::Warp(NavAgentId id, glm::vec3 position) {
    Agent* agent = Find(id);
    if (!agent || !Finite(position)) return false;
    const std::optional<NavPoint> on = mesh_.FindNearest(position);
    if (!on) return false;
    agent->onMesh = true;
    // Returning early keeps the path, speed and pending state, so a repeated warp to the same
    // place does not interrupt a walk.
    if (glm::distance(on->position, agent->position) < kSameSpot) return true;
    agent->position = on->position;
    agent->velocity = glm::vec3(0.0f);
    agent->speed = 0.0f;
    DropPath(*agent);
    // Planned again from the point originally requested, and only if there is one; DropPath leaves
    // hasDestination alone.
    agent->pending = agent->hasDestination;
    return true;
}

void NavCrowd::SetStopped(NavAgentId id, bool stopped) {
    if (Agent* agent = Find(id)) {
        agent->stopped = stopped;
        if (stopped) {
            agent->velocity = glm::vec3(0.0f);
            agent->speed = 0.0f;
        }
    }
}

void NavCrowd::SetSpeed(NavAgentId id, float metresPerSecond) {
    if (Agent* agent = Find(id)) {
        agent->params.speed = metresPerSecond;
        agent->params = Sanitised(agent->params);
    }
}

void NavCrowd::SetAcceleration(NavAgentId id, float metresPerSecond2) {
    if (Agent* agent = Find(id)) {
        agent->params.acceleration = metresPerSecond2;
        agent->params = Sanitised(agent->params);
    }
}

void NavCrowd::SetStoppingDistance(NavAgentId id, float metres) {
    if (Agent* agent = Find(id)) {
        agent->params.stoppingDistance = metres;
        agent->params = Sanitised(agent->params);
    }
}

bool NavCrowd::IsStopped(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent && agent->stopped;
}

NavAgentParams NavCrowd::Params(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent ? agent->params : NavAgentParams{};
}

glm::vec3 NavCrowd::Position(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent ? agent->position : glm::vec3(0.0f);
}

glm::vec3 NavCrowd::Velocity(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent ? agent->velocity : glm::vec3(0.0f);
}

glm::vec3 NavCrowd::Destination(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent ? agent->goal : glm::vec3(0.0f);
}

bool NavCrowd::HasPath(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent && !agent->corners.empty();
}

bool NavCrowd::PathPending(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent && agent->pending;
}

bool NavCrowd::IsPathPartial(NavAgentId id) const {
    return PathStatus(id) == NavPathStatus::Partial;
}

NavPathStatus NavCrowd::PathStatus(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent ? agent->status : NavPathStatus::Invalid;
}

float NavCrowd::RemainingDistance(NavAgentId id) const {
    const Agent* agent = Find(id);
    if (!agent || agent->corners.empty()) return kInfinity;
    // Past the last corner only the gap to the goal is left: 0 for a complete path, above 0 for a
    // partial one that ends short.
    if (agent->next >= agent->corners.size()) return agent->goalGap;
    return glm::distance(agent->position, agent->corners[agent->next]) + agent->toEnd[agent->next] +
           agent->goalGap;
}

bool NavCrowd::IsOnMesh(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent && agent->onMesh;
}

std::span<const glm::vec3> NavCrowd::PathCorners(NavAgentId id) const {
    const Agent* agent = Find(id);
    if (!agent) return {};
    // The span views the agent's own vector, so do not hold it across a replan, a dropped path or
    // the agent's removal.
    return agent->corners;
}

// Leaves goal, hasDestination and pending as they are; the callers decide whether the agent still
// wants to go somewhere.
void NavCrowd::DropPath(Agent& agent) {
    agent.corners.clear();
    agent.toEnd.clear();
    agent.next = 0;
    agent.goalGap = 0.0f;
    agent.status = NavPathStatus::Invalid;
    agent.velocity = glm::vec3(0.0f);
    agent.speed = 0.0f;
}

void NavCrowd::Reattach() {
    // The tiles were swapped: every polygon id is stale. Each agent stays where it
    // stands (on the new mesh) and plans its walk again.
    for (Agent& agent : agents_) {
        if (!agent.alive) continue;
        if (const std::optional<NavPoint> on = mesh_.FindNearest(agent.position)) {
            agent.position = on->position;
            agent.onMesh = true;
        } else {
            agent.onMesh = false;
        }
        // The old corners remain until Plan reaches this agent, which may take several updates,
        // and Advance keeps following them meanwhile.
        if (agent.hasDestination) agent.pending = true;
    }
}

void NavCrowd::Plan(Agent& agent) {
    agent.pending = false;
    const NavMeshBuildSettings& settings = mesh_.Settings();
    const std::optional<NavPoint> start = mesh_.FindNearest(agent.position);
    agent.onMesh = start.has_value();

    // The normal search box comes first. Only if it finds nothing is the wider one tried, and then
    // the goal stays the requested point, so the gap to it can be measured below.
    std::optional<NavPoint> target = mesh_.FindNearest(agent.requested);
    const bool offMesh = !target;
    if (offMesh) target = mesh_.FindNearest(agent.requested, settings.fallbackHalfExtents);
    agent.goal = offMesh || !target ? agent.requested : target->position;

    NavPath& path = plan_;
    path.Clear();
    if (start && target) mesh_.FindPath(*start, *target, path);
    if (path.status == NavPathStatus::Invalid) {
        DropPath(agent);  // stays where it is, with no path
        return;
    }

    const float keptSpeed = agent.speed;
    agent.position = start->position;
    agent.corners.assign(path.points.begin(), path.points.end());
    agent.toEnd.assign(agent.corners.size(), 0.0f);
    // Sums the legs backwards from the last corner, whose entry stays 0. Corners 3 m and then 4 m
    // apart give 7, 4, 0. The path must hold at least one point, or size() - 1 would wrap around.
    for (size_t i = agent.corners.size() - 1; i-- > 0;)
        agent.toEnd[i] = agent.toEnd[i + 1] + glm::distance(agent.corners[i], agent.corners[i + 1]);
    // Corner 0 is where the walk starts, so the first target is corner 1. A path of a single
    // corner counts as walked already.
    agent.next = agent.corners.size() > 1 ? 1 : agent.corners.size();
    // A complete path to a fallback point is still partial, since it does not lead to the
    // requested spot.
    const bool partial = path.partial || offMesh;
    agent.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    agent.goalGap = partial ? glm::distance(agent.corners.back(), agent.goal) : 0.0f;
    agent.speed = keptSpeed;  // a new plan mid-walk does not stop the walker
}

void NavCrowd::Advance(Agent& agent, float dt) {
    agent.velocity = glm::vec3(0.0f);
    if (agent.stopped || agent.next >= agent.corners.size()) {
        agent.speed = 0.0f;
        return;
    }
    const float pathLeft =
        glm::distance(agent.position, agent.corners[agent.next]) + agent.toEnd[agent.next];
    const float toStop = pathLeft - agent.params.stoppingDistance;
    if (toStop <= 0.0f) {
        agent.speed = 0.0f;
        return;
    }
    // Speed up to the top speed, but never faster than lets it brake to rest at the stop.
    const float a = agent.params.acceleration;
    // The root is the highest speed that can still brake to rest within toStop, from v² = 2as.
    // With an acceleration of 8 and 0.25 m left it is 2 m/s, so a walker at 3.5 m/s begins to slow
    // about 0.77 m before its stop.
    const float speed =
        std::min({agent.params.speed, agent.speed + a * dt, std::sqrt(2.0f * a * toStop)});
    // Capped at toStop, so a long frame cannot carry the agent past its stopping point.
    float left = std::min(speed * dt, toStop);
    const glm::vec3 before = agent.position;
    // One step may pass several corners: with 0.5 m to go and a corner 0.2 m away, the agent takes
    // the corner and spends the other 0.3 m on the next leg. In the else branch d exceeds left, so
    // the division is never by zero.
    while (left > 0.0f && agent.next < agent.corners.size()) {
        const glm::vec3 corner = agent.corners[agent.next];
        const float d = glm::distance(agent.position, corner);
        if (d <= left) {
            agent.position = corner;
            left -= d;
            ++agent.next;
        } else {
            agent.position += (corner - agent.position) * (left / d);
            left = 0.0f;
        }
    }
    agent.speed = speed;
    // Net displacement over time, so in a step that rounds a corner it is shorter than speed.
    // Update guarantees that dt is above 0.
    agent.velocity = (agent.position - before) / dt;
}

void NavCrowd::Update(float deltaSeconds) {
    if (mesh_.Generation() != meshGeneration_) {
        meshGeneration_ = mesh_.Generation();
        Reattach();
    }

    // Round-robin, so a crowd sent off at once is served over a few frames,
    // fairly. Slots are handed out lowest first, so only those ever used are
    // walked: the order among the living is the same as over every slot.
    int planned = 0;
    size_t at = planCursor_ < inUse_ ? planCursor_ : 0;
    for (size_t n = 0; n < inUse_ && planned < maxPathsPerUpdate_; ++n) {
        Agent& agent = agents_[at];
        const size_t here = at;
        at = at + 1 == inUse_ ? 0 : at + 1;
        if (!agent.alive || !agent.pending) continue;
        Plan(agent);
        ++planned;
        // The cursor moves only when the budget runs out; otherwise every pending agent was
        // served. With 100 requests and a budget of 32, successive updates plan 32, 32, 32 and 4.
        if (planned == maxPathsPerUpdate_) planCursor_ = (here + 1) % agents_.size();
    }

    // Checked after planning, so an update with a zero delta still finds paths but moves nobody.
    if (!(deltaSeconds > 0.0f) || !std::isfinite(deltaSeconds)) return;
    for (size_t i = 0; i < inUse_; ++i) {
        if (agents_[i].alive) Advance(agents_[i], deltaSeconds);
    }
}

}  // namespace engine
