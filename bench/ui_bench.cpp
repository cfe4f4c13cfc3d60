#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/app/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

RectTransform& Element(engine::World& world, GameObject& parent, glm::vec2 at, glm::vec2 size) {
    GameObject& go = world.CreateGameObject("E", &parent.transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition(at);
    rt.SetSizeDelta(size);
    return rt;
}

// A phone screen with 500 UI elements: 100 cards, each a panel holding two
// buttons with a label each, laid out in a grid over a 1080 x 1920 canvas.
// With `bubbles`, 50 world-space bubbles of 3 elements float in the office
// too, as over a full staff.
struct BigUi {
    explicit BigUi(bool bubbles) {
        engine::World& w = runtime.world();
        w.SetService(std::make_unique<engine::Screen>(1080, 1920));
        router = &w.SetService(std::make_unique<engine::PointerRouter>(w));
        GameObject& canvasObject = w.CreateGameObject("Hud");
        canvasObject.AddComponent<RectTransform>();
        canvasObject.AddComponent<engine::Canvas>();
        for (int i = 0; i < 100; ++i) {
            const glm::vec2 at(static_cast<float>(i % 10) * 108.0f,
                               static_cast<float>(i / 10) * 192.0f);
            RectTransform& card = Element(w, canvasObject, at, {100, 180});
            card.gameObject().AddComponent<engine::Image>();
            for (int b = 0; b < 2; ++b) {
                RectTransform& button =
                    Element(w, card.gameObject(), {5, 5 + 90.0f * static_cast<float>(b)}, {90, 80});
                button.gameObject().AddComponent<engine::Image>();
                auto& bt = button.gameObject().AddComponent<engine::Button>();
                bt.onClick().Add([this] { ++clicks; });
                RectTransform& label = Element(w, button.gameObject(), {5, 5}, {80, 70});
                label.gameObject().AddComponent<engine::Text>().SetText("Label");
            }
        }
        if (!bubbles) return;
        GameObject& cam = w.CreateGameObject("Camera");
        cam.AddComponent<engine::Camera>().SetOrthographicSize(10.0f);
        cam.transform().SetPosition({6, 8, -6});
        cam.transform().LookAt({0, 0, 0});
        for (int i = 0; i < 50; ++i) {
            GameObject& bubble = w.CreateGameObject("Bubble");
            bubble.transform().SetPosition(
                {static_cast<float>(i % 10), 2.0f, static_cast<float>(i / 10)});
            bubble.transform().SetRotation(cam.transform().rotation());
            bubble.AddComponent<RectTransform>().SetSizeDelta({1, 0.5f});
            bubble.AddComponent<engine::Canvas>().SetRenderMode(
                engine::Canvas::RenderMode::WorldSpace);
            RectTransform& panel = Element(w, bubble, {0, 0}, {1, 0.5f});
            panel.gameObject().AddComponent<engine::Image>();
            RectTransform& button = Element(w, panel.gameObject(), {0.1f, 0.1f}, {0.3f, 0.3f});
            button.gameObject().AddComponent<engine::Button>();
        }
    }

    engine::Runtime runtime;
    engine::PointerRouter* router = nullptr;
    long clicks = 0;
};

// Deciding where one pointer event goes. Arg 0: a point over nothing (the
// whole UI is searched); 1: the bottom-left card's button (searched last
// in draw order, so nearly everything is looked at first).
void BM_RouteOneEvent(benchmark::State& state) {
    BigUi ui(state.range(1) != 0);
    const glm::vec2 at = state.range(0) ? glm::vec2(50, 1920 - 50) : glm::vec2(1079, 1);
    for (auto _ : state) benchmark::DoNotOptimize(ui.router->ButtonAt(at));
}
BENCHMARK(BM_RouteOneEvent)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"hit", "bubbles"})
    ->Unit(benchmark::kMicrosecond);

// A whole tap, queued and delivered through ProcessInput: two routed events
// and one click handler.
void BM_TapThroughTheInputStep(benchmark::State& state) {
    BigUi ui(false);
    for (auto _ : state) {
        ui.router->Click({50, 1920 - 50});
        ui.router->ProcessInput();
    }
    if (ui.clicks != static_cast<long>(state.iterations())) state.SkipWithError("missed clicks");
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TapThroughTheInputStep)->Unit(benchmark::kMicrosecond);

}  // namespace
