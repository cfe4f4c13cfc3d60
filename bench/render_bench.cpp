// CPU cost of one drawn frame (scene traversal, culling, instance lists, UI
// batching; not the GPU) and the draws it asks for, as the office grows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/app/Runtime.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderQueueBuilder.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/window/TestOffice.h"

namespace {

// A HUD like the game's: a few panels, bars and labels on a scaled canvas.
void AddHud(engine::World& world) {
    engine::GameObject& root = world.CreateGameObject("Hud");
    root.AddComponent<engine::RectTransform>();
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.SetScaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
    // Panel i hangs under the canvas root and carries one label child, so the loop adds 16
    // objects, 8 of them with an image and 8 with text.
    for (int i = 0; i < 8; ++i) {
        engine::GameObject& panel = world.CreateGameObject("Panel", &root.transform());
        auto& rt = panel.AddComponent<engine::RectTransform>();
        // Steps of 110 for panels 100 wide leave gaps of 10: x runs from -400 at i = 0 to 370 at i
        // = 7.
        rt.SetAnchoredPosition({-400.0f + 110.0f * static_cast<float>(i), 800.0f});
        rt.SetSizeDelta({100.0f, 60.0f});
        auto& image = panel.AddComponent<engine::Image>();
        // Every bar gets its own partial fill, from 0.3 up to 0.86 at i = 7.
        image.SetFillAmount(0.3f + 0.08f * static_cast<float>(i));
        engine::GameObject& label = world.CreateGameObject("Label", &panel.transform());
        label.AddComponent<engine::RectTransform>().SetSizeDelta({100.0f, 60.0f});
        auto& text = label.AddComponent<engine::Text>();
        text.SetText("$ " + std::to_string(1000 * (i + 1)));
        text.SetFontSize(28.0f);
        text.SetAlignment(engine::Text::Alignment::MiddleCenter);
    }
}

void BM_RenderQueueBuild(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const int employees = static_cast<int>(state.range(1));
    engine::Runtime runtime;
    engine::World& world = runtime.world();
    world.SetService(std::make_unique<engine::Screen>(1280, 720));
    test_office::Build(world, size, employees);
    AddHud(world);
    // One frame runs before the first build, so Start and the first updates stay out of the
    // timing.
    runtime.RunFrame(1.0 / 60.0);
    std::string why;
    auto atlas = engine::FontAtlas::Load(DESKBOUND_FONT_FILE, 1024, &why);
    // Without a font there is nothing to build with: the run is reported as failed, with the
    // loader's reason, and the timed loop is never entered.
    if (!atlas) {
        state.SkipWithError(why.c_str());
        return;
    }
    engine::RenderQueueBuilder builder(*atlas);
    engine::RenderQueue queue;
    builder.Build(world, queue);  // glyphs are cached from the second frame on, as in play
    for (auto _ : state) {
        // No frame runs between builds, so each iteration walks the same unchanged scene.
        builder.Build(world, queue);
        benchmark::DoNotOptimize(queue.meshes[0].data());
    }
    // Plain counters are not divided by the iterations: they describe the queue as the last build
    // left it.
    state.counters["draw_calls"] = queue.DrawCalls();
    state.counters["instances"] = static_cast<double>(queue.InstanceCount());
    state.counters["renderers"] = static_cast<double>(queue.renderersSeen);
}

}  // namespace

// Each Args pair is read by position: range(0) is the office size, range(1) the employees.
BENCHMARK(BM_RenderQueueBuild)
    ->ArgNames({"office", "employees"})
    ->Args({12, 100})
    ->Args({30, 300})
    ->Unit(benchmark::kMillisecond);
