/*
 * Runs particle systems through whole Runtime frames and checks their emission, life cycle,
 * repeatability and looks, then the bounds of a Renderer. Each particle test adjusts a common set
 * of settings, hands it to Make, calls Play and steps a known number of frames; 64 of them are one
 * second. A system that does not loop stops emitting after its duration but counts as playing
 * until its last particle dies, whereas Stop ends playing at once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Renderer.h"
#include "engine/app/Runtime.h"
#include "engine/core/Random.h"

using engine::ParticleSystem;

namespace {

// Frames of 1/64 s, exact in binary, so emission counts are exact.
class ParticleTest : public ::testing::Test {
protected:
    ParticleTest() { runtime.world().clock().SetFixedStep(1.0 / 64.0); }

    ParticleSystem& Make(ParticleSystem::Settings s, std::string name = "Sparks") {
        auto& ps = runtime.world().CreateGameObject(std::move(name)).AddComponent<ParticleSystem>();
        // The settings go in before the caller's Play, which sends out the burst at once. They are
        // taken by value, so a test can alter its own copy and make a second system from it.
        ps.SetSettings(s);
        return ps;
    }
    static ParticleSystem::Settings OneSecondOfSparks() {
        ParticleSystem::Settings s;
        s.duration = 1.0f;
        s.rateOverTime = 100.0f;
        s.lifetimeMin = s.lifetimeMax = 0.5f;
        s.maxParticles = 1000;
        return s;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) runtime.RunFrame();
    }

    engine::Runtime runtime;
};

TEST_F(ParticleTest, PlayWhilePlayingKeepsTheSystemRunning) {
    ParticleSystem& ps = Make(OneSecondOfSparks());
    ps.Play();
    Run(32);
    const float time = ps.time();
    const std::size_t count = ps.particleCount();
    // Asked to play every frame, as a smashing employee does.
    for (int i = 0; i < 8; ++i) {
        ps.Play();
        Run(1);
    }
    EXPECT_EQ(ps.time(), time + 8.0f / 64.0f);
    // Half a second at 100 per second, with lives of half a second, gives about 50 particles.
    // Restarting on every Play would leave just a frame's worth.
    EXPECT_GT(ps.particleCount(), count - 10);
}

TEST_F(ParticleTest, AOnceOnlySystemEmitsItsDurationThenEndsWhenTheLastParticleDies) {
    auto s = OneSecondOfSparks();
    s.burst = 10;
    ParticleSystem& ps = Make(s);
    ps.Play();
    EXPECT_EQ(ps.particleCount(), 10u);  // the burst, at once
    // 64 frames use up the 1 s duration. The last particles, born near its end, live until about
    // 1.5 s, and the 40 frames after this reach 1.625 s.
    Run(64);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());  // particles still alive
    Run(40);                      // past the last lifetime
    EXPECT_EQ(ps.particleCount(), 0u);
    EXPECT_FALSE(ps.isPlaying());
    // Finished, it plays again from the start.
    ps.Play();
    EXPECT_TRUE(ps.isEmitting());
    EXPECT_EQ(ps.particleCount(), 10u);
}

TEST_F(ParticleTest, EmissionFollowsTheRateAndTheCap) {
    auto s = OneSecondOfSparks();
    s.lifetimeMin = s.lifetimeMax = 5.0f;
    ParticleSystem& ps = Make(s);
    ps.Play();
    Run(64);
    // Each frame owes 100/64 = 1.5625 particles, so the fraction has to carry over to the next
    // one; dropping it would give 64. Lives of 5 s mean that none has died yet.
    EXPECT_EQ(ps.particleCount(), 100u);

    s.maxParticles = 30;
    s.loop = true;
    ParticleSystem& capped = Make(s, "Capped");
    capped.Play();
    // Two seconds would emit 200 particles, none of them old enough to die, so the cap alone holds
    // the count at 30.
    Run(128);
    EXPECT_EQ(capped.particleCount(), 30u);
    EXPECT_TRUE(capped.isPlaying());
}

TEST_F(ParticleTest, StopEndsEmissionAndClearRemovesTheParticles) {
    auto s = OneSecondOfSparks();
    s.loop = true;
    ParticleSystem& ps = Make(s);
    ps.Play();
    // A quarter second is shorter than the 0.5 s lives, so the particles are still there when
    // emission stops.
    Run(16);
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    const std::size_t alive = ps.particleCount();
    EXPECT_GT(alive, 0u);
    Run(1);
    EXPECT_LE(ps.particleCount(), alive);  // live out, none new
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0u);
}

TEST_F(ParticleTest, EffectsAreDeterministicAndLeaveTheSharedRandomAlone) {
    auto s = OneSecondOfSparks();
    s.seed = 42;
    s.speedMin = 1.0f;
    s.speedMax = 3.0f;
    ParticleSystem& a = Make(s, "A");
    ParticleSystem& b = Make(s, "B");
    a.Play();
    b.Play();
    Run(20);
    // An assertion that ends the test, because the loop indexes b's particles by a's count.
    ASSERT_EQ(a.particleCount(), b.particleCount());
    for (std::size_t i = 0; i < a.particleCount(); ++i) {
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
        EXPECT_EQ(a.particles()[i].lifetime, b.particles()[i].lifetime);
    }
    engine::Random fresh(1);  // the runtime's default seed
    // The next number of the world's generator equals the first of a fresh one with the same seed,
    // so neither system drew from it.
    EXPECT_EQ(runtime.world().random().NextU32(), fresh.NextU32());
}

TEST_F(ParticleTest, ParticlesFlyFromTheEmitterAndAgeTheirLooks) {
    auto s = OneSecondOfSparks();
    s.rateOverTime = 0.0f;
    s.burst = 1;
    s.coneAngle = 0.0f;
    // Equal minimum and maximum, a closed cone and no gravity take chance out of the result. In
    // 0.25 s at speed 2 the particle rises 0.5, and at half its life the size has gone from 0.2 to
    // 0.1 and alpha from 1 to 0.5.
    s.speedMin = s.speedMax = 2.0f;
    s.gravity = glm::vec3(0.0f);
    s.sizeMin = s.sizeMax = 0.2f;
    s.endSizeFactor = 0.0f;
    s.startColor = engine::Color::white;
    s.endColor = engine::Color::clear;
    ParticleSystem& ps = Make(s);
    ps.transform().SetPosition({1, 0, 0});
    ps.Play();
    Run(16);  // a quarter second of a half-second life
    ASSERT_EQ(ps.particleCount(), 1u);
    const auto& p = ps.particles()[0];
    EXPECT_NEAR(p.position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.position.y, 0.5f, 1e-5f);  // straight up the emitter's axis
    EXPECT_NEAR(p.size, 0.1f, 1e-5f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
}

TEST(Renderer, WorldBoundsFollowTheTransform) {
    engine::Runtime runtime;
    auto& r = runtime.world().CreateGameObject("Desk").AddComponent<engine::Renderer>(
        engine::Renderer::Mesh::Box, engine::Color::gray);
    r.transform().SetPosition({2, 0.5f, 3});
    r.transform().SetLocalScale({2, 1, 1});
    // A quarter turn about y swaps the x and z extents, so the scaled size 2, 1, 1 has world
    // bounds 1, 1, 2.
    r.transform().SetLocalEulerAngles({0, 90, 0});
    const engine::Bounds b = r.worldBounds();
    EXPECT_NEAR(b.center.x, 2.0f, 1e-5f);
    EXPECT_NEAR(b.size.x, 1.0f, 1e-5f);  // the long side turned onto z
    EXPECT_NEAR(b.size.z, 2.0f, 1e-5f);
    EXPECT_TRUE(r.visible());
    r.SetEnabled(false);
    EXPECT_FALSE(r.visible());
    r.SetMesh(engine::Renderer::Mesh::Quad);
    EXPECT_EQ(r.localBounds().size, glm::vec3(1, 1, 0));
}

}  // namespace
