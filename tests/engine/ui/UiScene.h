#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/app/Runtime.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// A runtime with a screen, a pointer router in the input step and helpers
// that build UI elements the way templates would.
class UiScene {
public:
    explicit UiScene(int width = 1080, int height = 1920) {
        world().clock().SetFixedStep(1.0 / 60.0);
        screen = &world().SetService(std::make_unique<engine::Screen>(width, height));
        router = &world().SetService(std::make_unique<engine::PointerRouter>(world()));
        runtime.SetInputHook([this] { router->ProcessInput(); });
    }

    engine::World& world() { return runtime.world(); }

    // A screen-space canvas at one canvas unit per pixel.
    engine::Canvas& MakeCanvas(int sortingOrder = 0, const std::string& name = "Canvas") {
        engine::GameObject& go = world().CreateGameObject(name);
        go.AddComponent<engine::RectTransform>();
        auto& canvas = go.AddComponent<engine::Canvas>();
        canvas.SetSortingOrder(sortingOrder);
        return canvas;
    }

    // An element anchored at its parent's bottom-left corner: `at` is its
    // bottom-left corner in the parent's units, y up.
    engine::RectTransform& MakeElement(engine::GameObject& parent, const std::string& name,
                                       glm::vec2 at, glm::vec2 size) {
        engine::GameObject& go = world().CreateGameObject(name, &parent.transform());
        auto& rt = go.AddComponent<engine::RectTransform>();
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition(at);
        rt.SetSizeDelta(size);
        return rt;
    }

    // A button with an image, logging its clicks.
    engine::Button& MakeButton(engine::GameObject& parent, const std::string& name, glm::vec2 at,
                               glm::vec2 size) {
        engine::RectTransform& rt = MakeElement(parent, name, at, size);
        rt.gameObject().AddComponent<engine::Image>();
        auto& button = rt.gameObject().AddComponent<engine::Button>();
        button.onClick().Add([this, name] { clicks.push_back(name); });
        return button;
    }

    engine::Image& MakePanel(engine::GameObject& parent, const std::string& name, glm::vec2 at,
                             glm::vec2 size) {
        return MakeElement(parent, name, at, size).gameObject().AddComponent<engine::Image>();
    }

    // Screen point (y down) of a point given y up on a 1:1 screen-space canvas.
    glm::vec2 Px(float x, float yUp) const {
        return {x, static_cast<float>(screen->height()) - yUp};
    }

    std::vector<std::string> clicks;
    engine::Runtime runtime;
    engine::Screen* screen = nullptr;
    engine::PointerRouter* router = nullptr;
};
