#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Random.h"
#include "engine/scene/Component.h"

namespace engine {

// A particle effect: while playing it emits particles from its object's
// position, in a cone around the object's up axis, for `duration` seconds
// (over and over when looping); each particle flies, falls under gravity,
// shifts colour and size over its life and dies. Particles live in world
// space, so a moving emitter leaves them behind. The renderer draws
// particles().
//
// Every draw comes from the system's own seeded Random, never the world's
// shared one, so effects cannot change the outcome of a game.
class ParticleSystem final : public Component {
public:
    struct Particle {
        glm::vec3 position{0.0f};  // world units
        glm::vec3 velocity{0.0f};  // world units per second
        float age = 0.0f;          // seconds
        float lifetime = 1.0f;     // seconds, > 0
        float startSize = 0.1f;    // world units
        float size = 0.1f;         // world units, now
        Color color;               // now
    };

    // Ranges are [min, max] and drawn uniformly; min above max is swapped.
    struct Settings {
        float duration = 1.0f;  // seconds per cycle, >= 0.01
        bool loop = false;
        float rateOverTime = 50.0f;  // particles per second, 0..10000
        int burst = 0;               // particles at the start of each cycle, 0..maxParticles
        float lifetimeMin = 0.5f;    // seconds, >= 0.01
        float lifetimeMax = 1.0f;
        float speedMin = 1.0f;  // world units per second
        float speedMax = 2.0f;
        float sizeMin = 0.05f;  // world units, >= 0
        float sizeMax = 0.1f;
        float endSizeFactor = 1.0f;  // size at death relative to birth, >= 0
        Color startColor = Color::white;
        Color endColor = Color::white;
        glm::vec3 gravity{0.0f, -9.81f, 0.0f};  // world units per second squared
        float coneAngle = 25.0f;                // degrees from the up axis, 0..180
        float radius = 0.0f;                    // world units, emission disc radius, >= 0
        int maxParticles = 200;                 // 1..100000; emission waits while full
        std::uint64_t seed = 0;                 // 0: derived from the object's identity
        bool playOnEnable = false;
    };

    // Values outside the stated limits are clamped into them.
    void SetSettings(const Settings& settings);
    [[nodiscard]] const Settings& settings() const { return settings_; }

    // Starts emitting from the start of a cycle. A system that is playing
    // keeps running as it is.
    void Play();
    // Stops emitting; the particles alive live out their lives unless
    // `clear`, which removes them at once.
    void Stop(bool clear = false);
    // Playing from Play until Stop, or, not looping, until the cycle has
    // ended and its last particle has died.
    [[nodiscard]] bool isPlaying() const { return playing_; }
    [[nodiscard]] bool isEmitting() const;
    // Seconds into the current cycle.
    [[nodiscard]] float time() const { return static_cast<float>(time_); }

    [[nodiscard]] std::span<const Particle> particles() const { return particles_; }
    [[nodiscard]] std::size_t particleCount() const { return particles_.size(); }

    // Advances by `seconds` (>= 0) of frame time; Update does this each frame.
    void Simulate(float seconds);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void emit(int count);
    void seedIfNeeded();

    Settings settings_;
    std::vector<Particle> particles_;
    Random random_;
    double time_ = 0.0;
    double owed_ = 0.0;  // fraction of a particle carried to the next step
    bool playing_ = false;
    bool emitting_ = false;
    bool seeded_ = false;
};

}  // namespace engine
