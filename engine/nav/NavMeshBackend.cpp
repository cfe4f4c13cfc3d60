/*
 * Supplies the default stepped bake: BeginBake wraps the back end's own Bake in a job whose first
 * Step does all the work.
 */
#include "engine/nav/NavMeshBackend.h"

namespace engine {

namespace {

// The whole bake in the first step.
class WholeBake final : public NavMeshBackend::TileBake {
public:
    WholeBake(const NavMeshBackend& backend, const NavTileInput& input)
        : backend_(backend), input_(input) {}
    bool Step() override {
        // done_ marks the end rather than tile_, because null is a valid result.
        if (!done_) tile_ = backend_.Bake(input_);
        done_ = true;
        return true;
    }
    std::unique_ptr<NavMeshBackend::Tile> Take() override { return std::move(tile_); }

private:
    // Only a reference, so the back end must outlive the bake; the input is a copy.
    const NavMeshBackend& backend_;
    NavTileInput input_;
    std::unique_ptr<NavMeshBackend::Tile> tile_;
    bool done_ = false;
};

}  // namespace

std::unique_ptr<NavMeshBackend::TileBake> NavMeshBackend::BeginBake(
    const NavTileInput& input) const {
    return std::make_unique<WholeBake>(*this, input);
}

}  // namespace engine
