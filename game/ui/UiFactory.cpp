/*
 * Turns the corner offsets of a drawn layout into engine rectangles, and stacks components on new
 * objects to make canvases, panels, labels and buttons. Creation runs in layers: a button is a
 * panel with a label inside it, and both of those start as a bare element placed by Anchor.
 * Elements that already exist are placed by the same Anchor, found by path or fitted as a card
 * into a given room. Nothing is kept here between calls.
 */
#include "game/ui/UiFactory.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace game {
void UiFactory::Anchor(engine::RectTransform& rt, glm::vec2 anchorMin, glm::vec2 anchorMax,
                       glm::vec2 offsetMin, glm::vec2 offsetMax) {
    rt.SetAnchors(anchorMin, anchorMax);
    // With the pivot in the middle, the size delta is the difference of the two offsets and the
    // position is their midpoint. Offsets {10, 5} and {-10, -5} on anchors 0 and 1 give a delta of
    // {-20, -10} at {0, 0}: 20 by 10 units less than the parent, still centred.
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta(offsetMax - offsetMin);
    rt.SetAnchoredPosition((offsetMin + offsetMax) * 0.5f);
}

// Null covers two cases: no object at the path, or one without a RectTransform.
engine::RectTransform* UiFactory::Part(engine::GameObject& root, const char* path) {
    engine::Transform* t = root.transform().Find(path);
    return t ? t->gameObject().GetComponent<engine::RectTransform>() : nullptr;
}

void UiFactory::Anchor(engine::GameObject& root, const char* path, glm::vec2 anchorMin,
                       glm::vec2 anchorMax, glm::vec2 offsetMin, glm::vec2 offsetMax) {
    if (engine::RectTransform* rt = Part(root, path)) {
        Anchor(*rt, anchorMin, anchorMax, offsetMin, offsetMax);
    }
}

UiFactory::Insets UiFactory::InsetsOf(const engine::ScreenLayout::Frame& f) {
    // The values follow the declared order of the fields, all floats, so reordering Insets would
    // swap edges without an error. An area from 0 to 1920 with a safe part from 90 to 1900 gives
    // left 90 and right 20.
    return {f.safe.x - f.area.x, f.safe.y - f.area.y, f.area.xMax() - f.safe.xMax(),
            f.area.yMax() - f.safe.yMax()};
}

void UiFactory::FitCard(engine::RectTransform& card, const engine::ScreenLayout::Frame& f,
                        glm::vec2 preferred, const engine::Rect& room) {
    // Each axis shrinks on its own, so the proportions may change: 1200 x 1100 in a 1920 x 1080
    // room becomes 1200 x 1020.
    const glm::vec2 size = glm::min(preferred, room.size() - 2.0f * kMargin);
    // From the centre of the canvas, where the card is anchored.
    const glm::vec2 at = room.center() - f.area.center();
    Anchor(card, {0.5f, 0.5f}, {0.5f, 0.5f}, at - size * 0.5f, at + size * 0.5f);
}

engine::GameObject& UiFactory::Canvas(engine::World& world, const std::string& name,
                                      int sortingOrder) {
    engine::GameObject& go = world.CreateGameObject(name);
    go.AddComponent<engine::RectTransform>();
    auto& canvas = go.AddComponent<engine::Canvas>();
    canvas.SetRenderMode(engine::Canvas::RenderMode::ScreenSpace);
    canvas.SetScaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
    canvas.SetReferenceResolution(kReferenceResolution);
    canvas.SetMatchWidthOrHeight(0.5f);
    canvas.SetMinimumPointsPerUnit(kMinimumPointsPerUnit);
    canvas.SetSortingOrder(sortingOrder);
    return go;
}

engine::GameObject& UiFactory::Element(engine::GameObject& parent, const std::string& name,
                                       glm::vec2 anchorMin, glm::vec2 anchorMax,
                                       glm::vec2 offsetMin, glm::vec2 offsetMax) {
    engine::GameObject& go = parent.world().CreateGameObject(name, &parent.transform());
    Anchor(go.AddComponent<engine::RectTransform>(), anchorMin, anchorMax, offsetMin, offsetMax);
    return go;
}

engine::Image& UiFactory::Panel(engine::GameObject& parent, const std::string& name,
                                glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 offsetMin,
                                glm::vec2 offsetMax, const engine::Color& color,
                                bool catchesPointers) {
    engine::GameObject& go = Element(parent, name, anchorMin, anchorMax, offsetMin, offsetMax);
    auto& image = go.AddComponent<engine::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(catchesPointers);
    return image;
}

engine::Text& UiFactory::Label(engine::GameObject& parent, const std::string& name,
                               glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 offsetMin,
                               glm::vec2 offsetMax, std::string text, float fontSize,
                               engine::Text::Alignment alignment, const engine::Color& color) {
    engine::GameObject& go = Element(parent, name, anchorMin, anchorMax, offsetMin, offsetMax);
    auto& label = go.AddComponent<engine::Text>();
    label.SetText(std::move(text));
    label.SetFontSize(fontSize);
    // A label of size 40 may shrink to 24.
    label.SetMinFontSize(fontSize * kFloorShare);
    label.SetAlignment(alignment);
    label.SetColor(color);
    // Keeps a caption from coming between the pointer and the button face under it.
    label.SetRaycastTarget(false);
    return label;
}

engine::Button& UiFactory::Button(engine::GameObject& parent, const std::string& name,
                                  glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 offsetMin,
                                  glm::vec2 offsetMax, const std::string& caption, float fontSize,
                                  const engine::Color& color) {
    // The face has to catch pointers, which a panel does not do by default.
    engine::Image& face =
        Panel(parent, name, anchorMin, anchorMax, offsetMin, offsetMax, color, true);
    auto& button = face.gameObject().AddComponent<engine::Button>();
    Label(face.gameObject(), "Caption", {0.0f, 0.0f}, {1.0f, 1.0f}, {10.0f, 5.0f}, {-10.0f, -5.0f},
          caption, fontSize, engine::Text::Alignment::MiddleCenter, engine::Color::white);
    return button;
}

}  // namespace game
