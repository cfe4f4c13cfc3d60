#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiScene.h"

using engine::Button;
using engine::Canvas;
using engine::GameObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class PointerRouting : public ::testing::Test {
protected:
    PointerRouting() : canvas(ui.MakeCanvas()), root(canvas.gameObject()) {}

    // A finger's press and release, each in its own frame.
    void Tap(glm::vec2 down, glm::vec2 up) {
        ui.router->PointerDown(0, down);
        ui.runtime.RunFrame();
        ui.router->PointerUp(0, up);
        ui.runtime.RunFrame();
    }
    void Tap(glm::vec2 at) { Tap(at, at); }

    // Must stay above `canvas` and `root`: members are built in declaration order, and both
    // references are taken from a canvas that `ui` creates.
    UiScene ui;
    Canvas& canvas;
    GameObject& root;
};

TEST_F(PointerRouting, OverlappingButtonsTheLaterSiblingIsOnTop) {
    ui.MakeButton(root, "A", {100, 100}, {200, 200});
    Button& b = ui.MakeButton(root, "B", {200, 200}, {200, 200});
    // MakeButton has already added the listener that logs "B", so this one also checks that
    // listeners run in the order they were added.
    b.onClick().Add([this] { ui.clicks.push_back("B second listener"); });

    // A covers 100 to 300 on both axes and B covers 200 to 400, so 250 lies in the shared square.
    // Px flips y: 250 up on the 1920-pixel screen is row 1670.
    Tap(ui.Px(250, 250));  // in both
    Tap(ui.Px(150, 150));  // only in A
    Tap(ui.Px(350, 350));  // only in B
    Tap(ui.Px(50, 50));    // in neither
    EXPECT_THAT(ui.clicks, ElementsAre("B", "B second listener", "A", "B", "B second listener"));
}

TEST_F(PointerRouting, HigherSortOrderCanvasWinsWhateverItsCreationOrder) {
    // The fixture made this canvas before "Back", so order 5 against 1 has to beat creation order.
    // Dropping it to 0 later turns the result round, which shows that a changed order counts for
    // the next tap.
    Canvas& front = canvas;
    front.SetSortingOrder(5);
    Canvas& back = ui.MakeCanvas(1, "Back");
    ui.MakeButton(front.gameObject(), "Front", {0, 0}, {100, 100});
    ui.MakeButton(back.gameObject(), "Back", {0, 0}, {100, 100});
    Tap(ui.Px(50, 50));
    front.SetSortingOrder(0);
    Tap(ui.Px(50, 50));
    EXPECT_THAT(ui.clicks, ElementsAre("Front", "Back"));
}

TEST_F(PointerRouting, ALabelOnAButtonPassesTheTapToTheButton) {
    Button& button = ui.MakeButton(root, "Accept", {100, 100}, {300, 100});
    // The label spans 110 to 390 across and 110 to 190 up, so the tap at (200, 150) lands on its
    // text and not on bare button.
    engine::RectTransform& label =
        ui.MakeElement(button.gameObject(), "Label", {10, 10}, {280, 80});
    label.gameObject().AddComponent<engine::Text>().SetText("Accept");
    Tap(ui.Px(200, 150));
    EXPECT_THAT(ui.clicks, ElementsAre("Accept"));
}

// What lies over a button decides whether a tap reaches it.
struct CoverCase {
    const char* name;
    bool coverActive;
    bool coverEnabled;
    bool raycastTarget;
    bool clicks;
};

class Cover : public PointerRouting, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(Cover, AnOpaquePanelBlocksWhatIsBeneath) {
    const CoverCase& c = GetParam();
    ui.MakeButton(root, "Under", {100, 100}, {100, 100});
    // Made after "Under" and therefore above it, the panel spans 0 to 500 and hides the whole
    // button. Each case but the first turns off one of the three switches that let it block.
    engine::Image& panel = ui.MakePanel(root, "Panel", {0, 0}, {500, 500});
    panel.SetRaycastTarget(c.raycastTarget);
    panel.SetEnabled(c.coverEnabled);
    panel.gameObject().SetActive(c.coverActive);

    Tap(ui.Px(150, 150));
    EXPECT_EQ(ui.clicks.size(), c.clicks ? 1u : 0u);
    Button* under = root.transform().Find("Under")->gameObject().GetComponent<Button>();
    // Press must give the same answer as the real tap. No frame follows, so a tap it queues here
    // is never delivered.
    EXPECT_EQ(ui.router->Press(*under), c.clicks);
}

INSTANTIATE_TEST_SUITE_P(Panels, Cover,
                         ::testing::Values(CoverCase{"Opaque", true, true, true, false},
                                           CoverCase{"NotARaycastTarget", true, true, false, true},
                                           CoverCase{"Inactive", false, true, true, true},
                                           CoverCase{"Disabled", true, false, true, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PointerRouting, AClickIsAPressAndAReleaseOverTheSameButton) {
    Button& a = ui.MakeButton(root, "A", {0, 0}, {100, 100});
    ui.MakeButton(root, "B", {200, 0}, {100, 100});
    const glm::vec2 inA = ui.Px(50, 50);
    const glm::vec2 inB = ui.Px(250, 50);
    // A ends at x = 100 and B starts at x = 200, so 150 falls in the gap between them.
    const glm::vec2 outside = ui.Px(150, 50);

    Tap(inA, outside);  // slid off and let go outside
    Tap(inA, inB);      // slid onto another button
    Tap(outside, inA);  // pressed elsewhere, released on A
    EXPECT_THAT(ui.clicks, IsEmpty());

    // Sliding off shows the button released; coming back before letting go
    // still clicks.
    ui.router->PointerDown(0, inA);
    ui.runtime.RunFrame();
    EXPECT_TRUE(a.isPressed());
    ui.router->PointerMove(0, outside);
    ui.runtime.RunFrame();
    EXPECT_FALSE(a.isPressed());
    // The move back and the release are handled in one input step, in the order they were queued;
    // the release must already see the finger over A again.
    ui.router->PointerMove(0, inA);
    ui.router->PointerUp(0, inA);
    ui.runtime.RunFrame();
    EXPECT_FALSE(a.isPressed());
    EXPECT_THAT(ui.clicks, ElementsAre("A"));
}

// A long text on a card, with a button under it: a drag over the text
// scrolls it and presses nothing; a tap that wobbles less than a finger's
// slop still presses; the wheel scrolls what is under the pointer.
TEST_F(PointerRouting, ADragOrTheWheelScrollsTheTextUnderItAndPressesNothing) {
    engine::RectTransform& box = ui.MakeElement(root, "Text", {0, 200}, {300, 100});
    auto& text = box.gameObject().AddComponent<engine::Text>();
    text.SetRaycastTarget(false);
    auto& view = box.gameObject().AddComponent<engine::ScrollView>();
    // As the renderer last laid it out: 400 units of lines in a 100-unit box.
    text.drawnRecord().drawn = true;
    text.drawnRecord().contentHeight = 400.0f;
    ui.MakeButton(root, "Under", {0, 0}, {300, 150});
    EXPECT_TRUE(text.raycastTarget()) << "a drag on it is its own";
    EXPECT_FLOAT_EQ(view.range(), 300.0f);

    // Up the screen by 120 pixels: the lines follow the finger.
    ui.router->PointerDown(0, ui.Px(150, 220));
    ui.router->PointerMove(0, ui.Px(150, 260));
    ui.router->PointerMove(0, ui.Px(150, 340));
    ui.router->PointerUp(0, ui.Px(150, 100));  // let go over the button
    ui.runtime.RunFrame();
    EXPECT_FLOAT_EQ(text.scrollOffset(), 120.0f);
    EXPECT_THAT(ui.clicks, IsEmpty());

    // Never past either end.
    ui.router->Wheel(ui.Px(150, 250), 1000.0f);
    ui.runtime.RunFrame();
    EXPECT_FLOAT_EQ(text.scrollOffset(), 300.0f);
    ui.router->Wheel(ui.Px(150, 250), -50.0f);
    ui.router->Wheel(ui.Px(150, 50), -50.0f);  // over the button: nothing to scroll
    ui.runtime.RunFrame();
    EXPECT_FLOAT_EQ(text.scrollOffset(), 250.0f);

    // A press that wobbles a little is still a tap, on the text or the button.
    ui.screen->SetPixelRatio(2.0f);  // the slop is 20 pixels now
    Tap(ui.Px(150, 250), ui.Px(150, 265));
    EXPECT_FLOAT_EQ(text.scrollOffset(), 250.0f);
    ui.router->PointerDown(0, ui.Px(150, 60));
    ui.router->PointerMove(0, ui.Px(150, 75));
    ui.router->PointerUp(0, ui.Px(150, 75));
    ui.runtime.RunFrame();
    EXPECT_THAT(ui.clicks, ElementsAre("Under"));
}

TEST_F(PointerRouting, APressHeldWhileThousandsOfOtherPointersComeAndGoStillClicks) {
    // The router forgets lifted pointers as new ones come: never one held
    // down, nor where the mouse is.
    ui.MakeButton(root, "A", {0, 0}, {100, 100});
    const glm::vec2 inA = ui.Px(50, 50);
    const glm::vec2 outside = ui.Px(300, 300);
    ui.router->PointerMove(engine::PointerRouter::kMousePointer, outside);
    ui.router->PointerDown(7, inA);
    ui.runtime.RunFrame();
    for (int id = 100; id < 5100; ++id) {
        ui.router->PointerDown(id, outside);
        if (id % 2 == 0) ui.router->PointerUp(id, outside);  // half of them stay down
    }
    ui.runtime.RunFrame();
    ui.router->PointerUp(7, inA);
    ui.router->PointerUp(101, outside);  // one of the thousands still down
    ui.runtime.RunFrame();
    EXPECT_THAT(ui.clicks, ElementsAre("A"));
    glm::vec2 mouse{};
    ASSERT_TRUE(ui.router->LastPosition(engine::PointerRouter::kMousePointer, mouse));
    EXPECT_EQ(mouse, outside);
}

TEST_F(PointerRouting, NonInteractableButtonsBlockButNeverClick) {
    ui.MakeButton(root, "Under", {0, 0}, {100, 100});
    Button& top = ui.MakeButton(root, "Top", {0, 0}, {100, 100});
    top.SetInteractable(false);
    // "Under" has the same rectangle and logs its clicks too, so the empty list at the end proves
    // both that Top ignores the tap and that it does not let it through.
    Tap(ui.Px(50, 50));
    EXPECT_FALSE(ui.router->Press(top));
    // Turning interactable off between press and release cancels the click.
    top.SetInteractable(true);
    ui.router->PointerDown(0, ui.Px(50, 50));
    // The press has to be handled while Top is still interactable; without this frame both events
    // would meet a button already switched off.
    ui.runtime.RunFrame();
    top.SetInteractable(false);
    ui.router->PointerUp(0, ui.Px(50, 50));
    ui.runtime.RunFrame();
    EXPECT_THAT(ui.clicks, IsEmpty());
}

// Counts its own updates so a test can see when click handlers run.
class UpdateMarker : public engine::Component {
public:
    explicit UpdateMarker(std::vector<std::string>& log) : log_(log) {}

protected:
    void Update() override { log_.push_back("update"); }

private:
    // Only a reference is kept, so the list must outlive the component. UiScene declares `clicks`
    // before `runtime`, hence it is destroyed after it.
    std::vector<std::string>& log_;
};

TEST_F(PointerRouting, PressQueuesATapThatClicksInTheNextInputStep) {
    Button& button = ui.MakeButton(root, "Play", {400, 800}, {280, 120});
    // The marker writes to the same list as the buttons, so the list shows whether a click came
    // before or after that frame's updates.
    root.AddComponent<UpdateMarker>(ui.clicks);
    ui.runtime.RunFrame();
    ui.clicks.clear();

    ASSERT_TRUE(ui.router->Press(button));
    EXPECT_THAT(ui.clicks, IsEmpty());  // nothing runs until the input step
    ui.runtime.RunFrame();
    EXPECT_THAT(ui.clicks, ElementsAre("Play", "update"));

    // A button that is gone by the input step is not clicked.
    ui.clicks.clear();
    ASSERT_TRUE(ui.router->Press(button));
    // Press accepted the button while it was active. The target is judged again when the queued
    // tap is handled, and by then it is gone.
    button.gameObject().SetActive(false);
    ui.runtime.RunFrame();
    EXPECT_THAT(ui.clicks, ElementsAre("update"));
}

TEST_F(PointerRouting, PressRefusesButtonsAFingerCouldNotReach) {
    // The screen is 1080 wide, so a button starting at x = 2000 is wholly outside it.
    Button& offScreen = ui.MakeButton(root, "OffScreen", {2000, 100}, {100, 100});
    Button& hidden = ui.MakeButton(root, "Hidden", {100, 100}, {100, 100});
    hidden.gameObject().SetActive(false);
    Button& disabled = ui.MakeButton(root, "Disabled", {300, 100}, {100, 100});
    disabled.SetEnabled(false);
    engine::GameObject& loose = ui.world().CreateGameObject("NoCanvas");
    Button& orphan = ui.MakeButton(loose, "Orphan", {100, 100}, {100, 100});
    Button& covered = ui.MakeButton(root, "Covered", {500, 100}, {100, 100});
    // Spans 450 to 650 across and 50 to 250 up, which hides "Covered" but leaves "Hidden" and
    // "Disabled" clear, so those two are refused for their own state.
    ui.MakePanel(root, "Popup", {450, 50}, {200, 200});

    for (Button* b : {&offScreen, &hidden, &disabled, &orphan, &covered}) {
        EXPECT_FALSE(ui.router->Press(*b)) << b->name();
    }
    // A refused Press must leave nothing behind in the queue.
    EXPECT_EQ(ui.router->pendingEvents(), 0u);
    canvas.SetEnabled(false);
    // On screen and uncovered, so the disabled canvas is the one reason left to refuse it.
    Button& visible = ui.MakeButton(root, "Visible", {100, 400}, {100, 100});
    EXPECT_FALSE(ui.router->Press(visible));
}

TEST_F(PointerRouting, ClickHandlersMayChangeTheUiSafely) {
    Button& close = ui.MakeButton(root, "Close", {0, 0}, {100, 100});
    Button& next = ui.MakeButton(root, "Next", {200, 0}, {100, 100});
    // The first tap destroys both buttons; the second, queued in the same
    // step, finds nothing.
    close.onClick().Add([this, &close, &next] {
        // This destroys the button whose click is being delivered, along with the listener's own
        // owner. Neither reference may be used after this step.
        ui.world().Destroy(close.gameObject());
        ui.world().Destroy(next.gameObject());
    });
    ui.router->Click(ui.Px(50, 50));
    ui.router->Click(ui.Px(50, 50));
    ui.runtime.RunFrame();
    // Aims at the place where Next stood, 200 to 300 across; a click here would add "Next" to the
    // list.
    ui.router->Click(ui.Px(250, 50));
    ui.runtime.RunFrame();
    EXPECT_THAT(ui.clicks, ElementsAre("Close"));
}

// A bubble over a character: a world-space canvas that the camera sees.
class WorldSpaceRouting : public PointerRouting {
protected:
    WorldSpaceRouting() {
        GameObject& camObject = ui.world().CreateGameObject("Camera");
        camera = &camObject.AddComponent<engine::Camera>();
        camera->SetOrthographicSize(5.0f);

        GameObject& bubbleObject = ui.world().CreateGameObject("Bubble");
        auto& rt = bubbleObject.AddComponent<engine::RectTransform>();
        rt.SetSizeDelta({2, 1});  // world units
        bubble = &bubbleObject.AddComponent<Canvas>();
        bubble->SetRenderMode(Canvas::RenderMode::WorldSpace);
        // MakeElement anchors to the bottom-left corner, so the anchors and pivot are moved to the
        // middle below. That centres the 1 by 1 button on the bubble's own position.
        engine::RectTransform& b = ui.MakeElement(bubbleObject, "Fire", {0, 0}, {1, 1});
        b.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        b.SetPivot({0.5f, 0.5f});
        b.gameObject().AddComponent<engine::Image>();
        fire = &b.gameObject().AddComponent<Button>();
        fire->onClick().Add([this] { ui.clicks.push_back("Fire"); });
    }

    engine::Camera* camera = nullptr;
    Canvas* bubble = nullptr;
    Button* fire = nullptr;
};

TEST_F(WorldSpaceRouting, AWorldButtonIsHitWhereTheMovingCameraShowsIt) {
    // Looking along +z at the bubble, which faces it.
    camera->transform().SetPosition({0, 0, -10});
    const glm::vec2 centre(540, 960);
    Tap(centre);
    EXPECT_THAT(ui.clicks, ElementsAre("Fire"));

    // The camera moves 2 units right: the bubble is seen 2 units left of centre.
    camera->transform().SetPosition({2, 0, -10});
    ui.clicks.clear();
    Tap(centre);
    EXPECT_THAT(ui.clicks, IsEmpty());
    // Orthographic size 5 is half the view's height, so half its width is 5 * 1080 / 1920 = 2.8125
    // units. Two units are then 384 pixels, which puts the button's centre at x = 156.
    const float halfWidth = 5.0f * 1080.0f / 1920.0f;
    Tap({540.0f - 2.0f / halfWidth * 540.0f, 960.0f});
    EXPECT_THAT(ui.clicks, ElementsAre("Fire"));

    // An office camera looking down at an angle, the bubble turned to it.
    camera->transform().SetPosition({6, 8, -6});
    camera->transform().LookAt({0, 0, 0});
    // Sharing the camera's rotation keeps the canvas square to the view, as it was in the
    // straight-on cases.
    bubble->transform().SetRotation(camera->transform().rotation());
    ui.clicks.clear();
    const glm::vec3 seen = camera->WorldToScreenPoint(bubble->transform().position());
    Tap(glm::vec2(seen));
    ASSERT_TRUE(ui.router->Press(*fire));
    ui.runtime.RunFrame();
    EXPECT_THAT(ui.clicks, ElementsAre("Fire", "Fire"));
}

TEST_F(WorldSpaceRouting, ScreenSpaceCanvasesComeBeforeWorldSpaceOnes) {
    camera->transform().SetPosition({0, 0, -10});
    // Covers 440 to 640 across and 860 to 1060 up. The world button shows as 192 pixels a side
    // around the centre, 444 to 636, so it is completely hidden and Press must refuse it.
    Button& hud = ui.MakeButton(root, "Hud", {440, 860}, {200, 200});
    EXPECT_FALSE(ui.router->Press(*fire));
    Tap({540, 960});
    hud.gameObject().SetActive(false);
    Tap({540, 960});
    // Behind the camera nothing is hit.
    bubble->transform().SetPosition({0, 0, -20});
    // An orthographic view does not shift a point with depth, so the bubble still lines up with
    // the screen centre; only its being behind the camera rules it out.
    Tap({540, 960});
    EXPECT_THAT(ui.clicks, ElementsAre("Hud", "Fire"));
}

}  // namespace
