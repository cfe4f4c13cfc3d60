#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/ui/Text.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

// Builds the UI elements the game's screens are made of. Placement is given
// the way layouts are drawn: anchors as fractions of the parent (0..1, y up)
// and the corners' offsets from them in canvas units.
class UiFactory {
public:
    UiFactory() = delete;

    // Layouts are drawn for a 1920 x 1080 screen and scale with the real one.
    static constexpr glm::vec2 kReferenceResolution{1920.0f, 1080.0f};
    // The smallest button is 90 units tall; on a phone it must still take a
    // fingertip, 44 points.
    static constexpr float kMinimumPointsPerUnit = 44.0f / 90.0f;
    // Canvas units kept between a card or a bar and the safe area's edge.
    static constexpr float kMargin = 30.0f;
    // A label shrinks to fit its box, down to this share of its size.
    static constexpr float kFloorShare = 0.6f;

    // A screen-space canvas root covering the screen. sortingOrder: higher on top.
    static engine::GameObject& Canvas(engine::World& world, const std::string& name,
                                      int sortingOrder);
    // An element without a graphic.
    static engine::GameObject& Element(engine::GameObject& parent, const std::string& name,
                                       glm::vec2 anchorMin, glm::vec2 anchorMax,
                                       glm::vec2 offsetMin, glm::vec2 offsetMax);
    // A plain coloured rectangle; decorative ones let pointers through.
    static engine::Image& Panel(engine::GameObject& parent, const std::string& name,
                                glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 offsetMin,
                                glm::vec2 offsetMax, const engine::Color& color,
                                bool catchesPointers = false);
    // A label that never catches pointers. fontSize: canvas units, 1..1000.
    static engine::Text& Label(engine::GameObject& parent, const std::string& name,
                               glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 offsetMin,
                               glm::vec2 offsetMax, std::string text, float fontSize,
                               engine::Text::Alignment alignment, const engine::Color& color);
    // Places an element as layouts are drawn: anchors as fractions of the
    // parent (0..1, y up) and its corners' offsets from them, canvas units.
    static void Anchor(engine::RectTransform& element, glm::vec2 anchorMin, glm::vec2 anchorMax,
                       glm::vec2 offsetMin, glm::vec2 offsetMax);
    // The element at `path` below `root` ("Card/Close"), or none.
    [[nodiscard]] static engine::RectTransform* Part(engine::GameObject& root, const char* path);
    // Anchor() for the element at `path` below `root`; nothing when there is none.
    static void Anchor(engine::GameObject& root, const char* path, glm::vec2 anchorMin,
                       glm::vec2 anchorMax, glm::vec2 offsetMin, glm::vec2 offsetMax);
    // Centres a card of a screen canvas in `room` (canvas space, inside the
    // safe area), at its preferred size where that fits and smaller where
    // it does not, keeping kMargin clear all round.
    static void FitCard(engine::RectTransform& card, const engine::ScreenLayout::Frame& frame,
                        glm::vec2 preferred, const engine::Rect& room);
    static void FitCard(engine::RectTransform& card, const engine::ScreenLayout::Frame& frame,
                        glm::vec2 preferred) {
        FitCard(card, frame, preferred, frame.safe);
    }
    // The safe area's insets in canvas units: left, bottom, right, top.
    struct Insets {
        float left, bottom, right, top;
    };
    [[nodiscard]] static Insets InsetsOf(const engine::ScreenLayout::Frame& frame);

    // A coloured button with a centred caption. fontSize: canvas units, 1..1000.
    static engine::Button& Button(engine::GameObject& parent, const std::string& name,
                                  glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 offsetMin,
                                  glm::vec2 offsetMax, const std::string& caption, float fontSize,
                                  const engine::Color& color);
};

}  // namespace game
