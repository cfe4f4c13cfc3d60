#include <gtest/gtest.h>

#include "game/ui/ClearOfButtons.h"
#include "tests/engine/ui/UiScene.h"

namespace {

// A card anchored bottom right, 600 wide, and a button bottom left, 200 wide:
// side by side on a wide screen, overlapping on a narrow one.
struct Layout {
    explicit Layout(int width) : ui(width, 900) {
        engine::Canvas& canvas = ui.MakeCanvas();
        button = &ui.MakeElement(canvas.gameObject(), "Button", {30, 30}, {200, 90});
        card = &ui.MakeElement(canvas.gameObject(), "Card", {-640, 40}, {600, 400});
        card->SetAnchors({1, 0}, {1, 0});
        auto& clear = card->gameObject().AddComponent<game::ClearOfButtons>();
        clear.buttons = {button};
        clear.gap = 10.0f;
        ui.runtime.RunFrame();
    }
    UiScene ui;
    engine::RectTransform* button;
    engine::RectTransform* card;
};

TEST(ClearOfButtons, StaysWhereThereIsRoomAndRisesAboveTheButtonsWhereNot) {
    Layout wide(1600);
    EXPECT_FLOAT_EQ(wide.card->anchoredPosition().y, 40.0f);

    Layout narrow(700);
    // The card's bottom goes 10 units above the button's top (30 + 90).
    EXPECT_FLOAT_EQ(narrow.card->screenRect().yMax(), narrow.button->screenRect().yMin() - 10.0f);

    // With the button gone the card comes back down.
    narrow.button->gameObject().SetActive(false);
    narrow.ui.runtime.RunFrame();
    EXPECT_FLOAT_EQ(narrow.card->anchoredPosition().y, 40.0f);
}

}  // namespace
