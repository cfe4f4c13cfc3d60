#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Gives the world's AdClient service its frame time every frame, so loads
// finish and report on the main thread. Exactly one per run, on an object of
// its own that survives loads (a second would advance the service twice);
// with no AdClient service it does nothing.
class AdClientDriver final : public Component {
protected:
    void Update() override;
};

}  // namespace engine
