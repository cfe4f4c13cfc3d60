/*
 * Times whole runtime frames of a world filled with animators and looping particle systems. Each
 * animator shares its object with a Steps component that can receive the clips' events. A fixed
 * clock step and 120 untimed frames come before the measured loop.
 */
#include <benchmark/benchmark.h>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/app/Runtime.h"

namespace {

class Steps : public engine::Component, public engine::AnimationEventReceiver {
public:
    void OnAnimationEvent(std::string_view) override { ++count; }
    long count = 0;
};

// One frame of a big office's animation: 200 employees' animators (with
// clip events) and 20 effects of 200 live particles each.
void BM_AnimationFrame(benchmark::State& state) {
    engine::Runtime runtime;
    engine::World& w = runtime.world();
    w.clock().SetFixedStep(1.0 / 60.0);
    for (int i = 0; i < 200; ++i) {
        engine::GameObject& go = w.CreateGameObject("Employee");
        auto& a = go.AddComponent<engine::Animator>();
        a.AddState("Working",
                   engine::AnimationClip(0.8f, true, {{0.25f, "Step"}, {0.75f, "Step"}}));
        a.AddState("Walking", engine::AnimationClip(0.6f, true, {{0.5f, "Step"}}));
        a.AddState("Idle", engine::AnimationClip(2.0f, true));
        // Clips repeat every 3 objects and speeds every 5, so all 15 pairings occur, at speeds
        // from 0.5 to 2.5.
        a.CrossFade(i % 3 == 0 ? "Walking" : (i % 3 == 1 ? "Idle" : "Working"));
        a.SetSpeed(0.5f + static_cast<float>(i % 5) * 0.5f);
        go.AddComponent<Steps>();
    }
    for (int i = 0; i < 20; ++i) {
        auto& ps = w.CreateGameObject("Sparks").AddComponent<engine::ParticleSystem>();
        engine::ParticleSystem::Settings s;
        s.loop = true;
        // At 400 a second and at least 0.6 s of life, 240 would be alive, above the cap of 200.
        s.rateOverTime = 400.0f;
        s.lifetimeMin = 0.6f;
        s.lifetimeMax = 1.0f;
        s.maxParticles = 200;
        ps.SetSettings(s);
        ps.Play();
    }
    for (int i = 0; i < 120; ++i) runtime.RunFrame();  // particles at their cap
    for (auto _ : state) runtime.RunFrame();
    // Read from one system, so the counter is per effect, not the total of all 20.
    state.counters["particles"] =
        static_cast<double>(w.FindObjectOfType<engine::ParticleSystem>()->particleCount());
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMillisecond);

}  // namespace
