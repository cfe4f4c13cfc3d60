#pragma once

#include <functional>
#include <memory>

#include "engine/scene/World.h"

namespace engine {

// Runs frames in the order the game's rules are written against:
//   1. scene load asked for last frame   5. navigation agents move
//   2. input (clicks run here)           6. routines resume
//   3. start                             7. render (windowed only)
//   4. update                            8. removal of destroyed objects
// The input, navigation and render steps are hooks that the front ends fill.
class Runtime {
public:
    using Hook = std::function<void()>;

    explicit Runtime(std::uint64_t seed = 1) : world_(std::make_unique<World>(seed)) {}

    [[nodiscard]] World& world() { return *world_; }

    void SetInputHook(Hook hook) { input_ = std::move(hook); }
    void SetNavigationHook(Hook hook) { navigation_ = std::move(hook); }
    void SetRenderHook(Hook hook) { render_ = std::move(hook); }

    // realSeconds: wall time since the last frame; ignored with a fixed step.
    void RunFrame(double realSeconds = 0.0);

private:
    std::unique_ptr<World> world_;
    Hook input_;
    Hook navigation_;
    Hook render_;
};

}  // namespace engine
