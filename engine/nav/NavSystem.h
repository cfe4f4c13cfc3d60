#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildSettings.h"

namespace engine {

class NavMeshAgent;

// The navigation service of a world: one mesh and the agents walking on it.
// The runtime's navigation step calls Step once per frame.
class NavSystem {
public:
    explicit NavSystem(const NavMeshBuildSettings& settings = {})
        : mesh_(std::make_unique<NavMesh>(settings)), crowd_(std::make_unique<NavCrowd>(*mesh_)) {}

    [[nodiscard]] NavMesh& mesh() { return *mesh_; }

    // Asks for a rebuild from new geometry. Spread over frames on a worker
    // thread, unless rebuilds are synchronous: then it is done inside this
    // call, so that a headless run does not depend on how fast a thread is.
    void RequestRebuild(const NavGeometry& geometry) {
        if (synchronous_) {
            mesh_->Rebuild(geometry);
        } else {
            mesh_->BeginRebuild(geometry);
        }
    }
    void SetSynchronousRebuilds(bool synchronous) {
        synchronous_ = synchronous;
        tilesPerFrame_ = 0;
    }
    // Rebuilds spread over frames a fixed number of tiles at a time instead of
    // a time budget, so a windowed game and its replay swap in the same frames.
    void SetFramePacedRebuilds(int tilesPerFrame) {  // [Limit: >= 1]
        synchronous_ = false;
        tilesPerFrame_ = std::max(1, tilesPerFrame);
    }
    [[nodiscard]] NavCrowd& crowd() { return *crowd_; }

    // The frame's navigation step: swaps in finished tiles within the budget,
    // warps agents whose objects were moved by hand, moves every agent and
    // writes the result back to its object. deltaSeconds >= 0;
    // budgetMicroseconds >= 0 of main-thread time.
    void Step(float deltaSeconds, int budgetMicroseconds = 2000);

private:
    friend class NavMeshAgent;
    void attach(NavMeshAgent& agent) { agents_.push_back(&agent); }
    void detach(NavMeshAgent& agent) { std::erase(agents_, &agent); }

    // Enabled agents; each removes itself when disabled or destroyed.
    std::vector<NavMeshAgent*> agents_;
    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    bool synchronous_ = false;
    int tilesPerFrame_ = 0;  // 0: swapped within the frame's time budget
};

}  // namespace engine
