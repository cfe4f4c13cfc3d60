#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleSystem;
}

namespace game {

// Starts the two effects of a rage. Either effect may be absent.
class EmployeeParticlesController : public engine::Component {
public:
    // Authored.
    engine::Ref<engine::ParticleSystem> destroyComputerParticles;
    engine::Ref<engine::GameObject> windowParticles;

    // Plays the smash effect; one already playing runs on.
    void PlayDestroyComputerParticles();
    // Activates the window-jump effect.
    void PlayWindowParticles();
};

}  // namespace game
