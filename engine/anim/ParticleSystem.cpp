/*
 * Turns cleaned settings into moving particles. Simulate first ages and moves those already alive,
 * then walks the same stretch of time through the emission cycles, so a new particle stays at its
 * birthplace until the next step. Play starts the first cycle with its burst, and Simulate does
 * the same for each looped cycle it begins. All random draws happen in emit, which is reached only
 * after Play has made sure of the seed.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Needed ahead of the limits below: std::clamp hands a NaN back unchanged, and std::max would let
// infinity through.
float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

void Order(float& lo, float& hi) {
    if (lo > hi) std::swap(lo, hi);
}

}  // namespace

void ParticleSystem::SetSettings(const Settings& in) {
    Settings s = in;
    s.duration = std::max(0.01f, Finite(s.duration, 1.0f));
    s.rateOverTime = std::clamp(Finite(s.rateOverTime, 0.0f), 0.0f, 10000.0f);
    s.maxParticles = std::clamp(s.maxParticles, 1, 100000);
    // Must follow the clamp of maxParticles, its upper bound: a burst of 50 with maxParticles 0
    // ends as 1 and 1.
    s.burst = std::clamp(s.burst, 0, s.maxParticles);
    s.lifetimeMin = std::max(0.01f, Finite(s.lifetimeMin, 1.0f));
    s.lifetimeMax = std::max(0.01f, Finite(s.lifetimeMax, 1.0f));
    Order(s.lifetimeMin, s.lifetimeMax);
    s.speedMin = Finite(s.speedMin, 0.0f);
    s.speedMax = Finite(s.speedMax, 0.0f);
    Order(s.speedMin, s.speedMax);
    s.sizeMin = std::max(0.0f, Finite(s.sizeMin, 0.0f));
    s.sizeMax = std::max(0.0f, Finite(s.sizeMax, 0.0f));
    Order(s.sizeMin, s.sizeMax);
    s.endSizeFactor = std::max(0.0f, Finite(s.endSizeFactor, 1.0f));
    s.coneAngle = std::clamp(Finite(s.coneAngle, 0.0f), 0.0f, 180.0f);
    s.radius = std::max(0.0f, Finite(s.radius, 0.0f));
    for (float* g : {&s.gravity.x, &s.gravity.y, &s.gravity.z}) *g = Finite(*g, 0.0f);
    const bool reseed = s.seed != settings_.seed;
    settings_ = s;
    // A running effect goes on with its old sequence; the new seed is taken up by the next Play
    // that starts the system.
    if (reseed) seeded_ = false;
    // Emission appends and Simulate keeps the order, so the particles cut off here are the
    // youngest.
    if (particles_.size() > static_cast<std::size_t>(s.maxParticles)) {
        particles_.resize(static_cast<std::size_t>(s.maxParticles));
    }
}

void ParticleSystem::seedIfNeeded() {
    if (seeded_) return;
    seeded_ = true;
    // Instance ids follow creation order, so the default seed is the same
    // on every run of the same game.
    random_.Seed(settings_.seed != 0 ? settings_.seed : 0x9E3779B97F4A7C15ull ^ instanceId());
}

void ParticleSystem::Awake() {
    seedIfNeeded();
}

void ParticleSystem::OnEnable() {
    if (settings_.playOnEnable) Play();
}

void ParticleSystem::Play() {
    // A one-shot effect still counts as playing while its last particles live, so Play does
    // nothing until they are gone or Stop was called.
    if (playing_) return;
    seedIfNeeded();
    playing_ = true;
    emitting_ = true;
    time_ = 0.0;
    owed_ = 0.0;
    emit(settings_.burst);
}

void ParticleSystem::Stop(bool clear) {
    // Simulate does not look at playing_, so particles left alive keep moving and ageing after
    // this.
    playing_ = false;
    emitting_ = false;
    if (clear) particles_.clear();
}

bool ParticleSystem::isEmitting() const {
    return emitting_;
}

void ParticleSystem::Update() {
    // Particles are only looked at, and draw from their own random numbers:
    // unseen, they need not move.
    if (!world().presented()) {
        StopUpdating();
        return;
    }
    Simulate(world().clock().deltaTime());
}

void ParticleSystem::Simulate(float seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0f)) return;
    const float dt = seconds;

    // Age and move what is alive; the dead go, keeping the others' order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        // Velocity changes before position, so gravity already counts in this step's movement.
        p.velocity += settings_.gravity * dt;
        p.position += p.velocity * dt;
        const float t = p.age / p.lifetime;
        // Linear from 1 at birth to endSizeFactor at death: with a factor of 0.5, a particle
        // halfway through its life has 0.75 of its start size.
        p.size = p.startSize * (1.0f + (settings_.endSizeFactor - 1.0f) * t);
        p.color = Color::Lerp(settings_.startColor, settings_.endColor, t);
        // kept never passes i, so this overwrites only slots already read.
        particles_[kept++] = p;
    }
    particles_.resize(kept);

    if (emitting_) {
        const double duration = settings_.duration;
        double step = dt;
        int cycles = 0;
        // Cuts the step at cycle ends. With a looping duration of 1, time_ at 0.75 and a step of
        // 0.5, it emits for 0.25, restarts with a burst, then emits for the other 0.25. The end is
        // tested before the remaining step, so a cycle that ends exactly with the step still wraps
        // or stops in this call.
        while (emitting_) {
            if (time_ >= duration) {
                if (!settings_.loop) {
                    emitting_ = false;
                    break;
                }
                // A frame spanning many short cycles emits for a few of
                // them only, so it stays bounded.
                if (++cycles > 4) break;
                time_ = 0.0;
                emit(settings_.burst);
            }
            if (step <= 0.0) break;
            const double until = std::min(step, duration - time_);
            // At 50 per second and 1/60 s steps, the first step owes 0.83 and emits none; the
            // second reaches 1.67, emits one and carries 0.67.
            owed_ += until * settings_.rateOverTime;
            const double whole = std::floor(owed_);
            owed_ -= whole;
            // Whole particles have already left owed_, so those that find no room in emit are
            // dropped and do not pile up.
            emit(static_cast<int>(std::min(whole, 1e6)));
            time_ += until;
            step -= until;
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::emit(int count) {
    const int room = settings_.maxParticles - static_cast<int>(particles_.size());
    count = std::min(count, room);
    if (count <= 0) return;
    const Transform& t = transform();
    const glm::vec3 origin = t.position();
    const glm::quat rotation = t.rotation();
    const float cone = settings_.coneAngle * Mathf::kDeg2Rad;
    for (int i = 0; i < count; ++i) {
        // A direction within the cone around local up, uniform over the cap.
        const float cosMax = std::cos(cone);
        // Equal ranges of the cosine cover equal areas of a sphere, hence the draw on the cosine
        // and not the angle. A cone of 0 gives straight up, 90 the upper half, 180 the whole
        // sphere.
        const float cosTheta = random_.Range(cosMax, 1.0f);
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = random_.Range(0.0f, 2.0f * Mathf::kPi);
        const glm::vec3 localDir(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
        // A point on the disc around the origin, uniform over its area.
        const float r = settings_.radius * std::sqrt(random_.Value());
        const float a = random_.Range(0.0f, 2.0f * Mathf::kPi);
        const glm::vec3 localPos(r * std::cos(a), 0.0f, r * std::sin(a));

        Particle p;
        p.position = origin + rotation * localPos;
        p.velocity = rotation * localDir * random_.Range(settings_.speedMin, settings_.speedMax);
        p.lifetime = random_.Range(settings_.lifetimeMin, settings_.lifetimeMax);
        p.startSize = random_.Range(settings_.sizeMin, settings_.sizeMax);
        p.size = p.startSize;
        p.color = settings_.startColor;
        particles_.push_back(p);
    }
}

}  // namespace engine
