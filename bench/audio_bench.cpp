// Start-up cost of the game's sounds: every clip is synthesised when the
// game opens, so this is time the player waits. Target: MakeAll under 100 ms.
#include <benchmark/benchmark.h>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/Synthesiser.h"

namespace {

void BM_SynthesiseAllSounds(benchmark::State& state) {
    for (auto _ : state) {
        auto clips = engine::Synthesiser::MakeAll();
        benchmark::DoNotOptimize(clips);
    }
    state.SetLabel("target < 100 ms");
}
BENCHMARK(BM_SynthesiseAllSounds)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One sound at a time, to see which one to work on when the total grows.
void BM_SynthesiseOneSound(benchmark::State& state) {
    const auto name = static_cast<engine::SoundName>(state.range(0));
    for (auto _ : state) {
        auto clip = engine::Synthesiser::Make(name);
        benchmark::DoNotOptimize(clip);
    }
    state.SetLabel(std::string(engine::SoundNameText(name)));
}
BENCHMARK(BM_SynthesiseOneSound)
    ->DenseRange(0, static_cast<int>(engine::kSoundNameCount) - 1)
    ->Unit(benchmark::kMillisecond);

// The frame cost of the headless mixer with the ambient loops and a handful
// of one-shots going.
void BM_NullDeviceFrame(benchmark::State& state) {
    engine::NullAudioDevice device;
    auto clips = engine::Synthesiser::MakeAll();
    for (auto& clip : clips) device.Play(clip, engine::AudioGroup::Effects, 1.0f, true);
    for (auto _ : state) {
        device.Update(1.0 / 60.0);
        benchmark::DoNotOptimize(device.PlayingCount());
    }
}
BENCHMARK(BM_NullDeviceFrame);

}  // namespace
