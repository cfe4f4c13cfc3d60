// What a busy office's bubbles look like in the frame the renderer is given:
// the order things are painted in, the lines from bubbles to heads, the
// highlight of the employee whose bubble is pressed and the time a prompt
// has left.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderQueueBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/RectTransform.h"
#include "game/content/ScreenBillboard.h"
#include "game/employees/BubbleLink.h"
#include "game/employees/PromptCountdown.h"
#include "game/ui/GameUIController.h"
#include "tests/engine/render/FixedGlyphSource.h"
#include "tests/game/employees/GameFixture.h"

namespace game {
namespace {

using testing::GameFixture;

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Eight at work; every other one asks for something at once, so panels,
// money changes and faces are up together, crowded enough to be moved.
std::vector<EmployeeController*> BusyOffice(GameFixture& game) {
    std::vector<EmployeeController*> staff;
    for (int i = 0; i < 8; ++i) {
        EmployeeController* e = game.Hire(0.9f);
        if (!e) break;
        staff.push_back(e);
    }
    for (EmployeeController* e : staff) game.SeatAtDesk(*e);
    for (std::size_t i = 0; i < staff.size(); i += 2) {
        EmployeeStateController& mood = *staff[i]->EmployeeStateController();
        mood.SetNextProcrastinationTime(1.0e9f);
        mood.SetLastActionTime(mood.NextRequestTime());
    }
    for (std::size_t i = 1; i < staff.size(); i += 2) {
        staff[i]->EmployeeStateController()->SetNextRequestTime(1.0e9f);
        staff[i]->EmployeeStateController()->SetNextProcrastinationTime(1.0e9f);
    }
    // Long enough for the money ticks, short of any request running out.
    game.Seconds(1.3);
    return staff;
}

// Which part of a bubble an element belongs to, by the element its path
// starts with under the bubble's root.
enum class Part { Tail, Mark, Panel, Other };

Part PartOf(const engine::RectTransform& element) {
    const engine::Transform* t = &element.transform();
    std::vector<std::string> path;
    for (; t && !t->gameObject().GetComponent<ScreenBillboard>(); t = t->parent()) {
        path.push_back(t->gameObject().name());
    }
    if (!t || path.empty()) return Part::Other;
    std::reverse(path.begin(), path.end());
    if (path[0] == "Tail") return Part::Tail;
    if (path[0] == "Mood") return Part::Mark;
    if (path[0] == "Body") return path.size() > 1 && path[1] == "Popups" ? Part::Mark : Part::Panel;
    return Part::Other;
}

// Every bubble's panel is painted after every face and money change of any
// bubble, and those after every line to a head: nothing covers a button.
TEST(BubbleLook, NoFaceOrFloaterIsPaintedOverABubble) {
    GameFixture game(5);
    const std::vector<EmployeeController*> staff = BusyOffice(game);
    ASSERT_GE(staff.size(), 6u);
    FixedGlyphSource glyphs;
    engine::RenderQueueBuilder builder(glyphs);
    engine::RenderQueue queue;
    queue.recordUiElements = true;
    builder.Build(game.world(), queue);

    std::size_t last[3] = {0, 0, 0};
    std::size_t first[3] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};
    for (std::size_t i = 0; i < queue.uiElements.size(); ++i) {
        const auto& span = queue.uiElements[i];
        if (span.screenSpace) continue;
        const Part part = PartOf(*static_cast<const engine::RectTransform*>(span.element));
        if (part == Part::Other) continue;
        const auto k = static_cast<std::size_t>(part);
        first[k] = std::min(first[k], i);
        last[k] = std::max(last[k], i);
    }
    const auto tail = static_cast<std::size_t>(Part::Tail);
    const auto mark = static_cast<std::size_t>(Part::Mark);
    const auto panel = static_cast<std::size_t>(Part::Panel);
    ASSERT_NE(first[mark], SIZE_MAX) << "no face or money change was drawn";
    ASSERT_NE(first[panel], SIZE_MAX) << "no panel was drawn";
    EXPECT_LT(last[mark], first[panel]);
    if (first[tail] != SIZE_MAX) {
        EXPECT_LT(last[tail], first[mark]);
    }
}

// Each bubble with a panel has its line: from just over its own employee's
// head to the edge of its own panel, however far the layout moved it.
TEST(BubbleLook, EachPanelIsJoinedToItsOwnEmployeesHead) {
    GameFixture game(5);
    const std::vector<EmployeeController*> staff = BusyOffice(game);
    const auto* camera = game.world().FindObjectOfType<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    int joined = 0;
    for (EmployeeController* e : staff) {
        const EmployeeUIController& ui = *e->EmployeeUIController();
        const engine::GameObject* panel = ui.activeObject();
        if (!panel) continue;
        const engine::Transform* tailT = ui.transform().Find("Tail");
        ASSERT_NE(tailT, nullptr);
        const auto& tail = *tailT->gameObject().GetComponent<engine::RectTransform>();
        const engine::Rect box = panel->GetComponent<engine::RectTransform>()->screenRect();
        const glm::vec3 head =
            camera->WorldToScreenPoint(ui.gameObject().GetComponent<ScreenBillboard>()->spot());
        if (box.Contains(glm::vec2(head))) continue;  // nothing to join
        ASSERT_TRUE(tailT->gameObject().activeInHierarchy());
        const engine::Rect r = tail.rect();
        const glm::vec2 start = tail.LocalToScreenPoint({r.center().x, r.yMin()});
        const glm::vec2 end = tail.LocalToScreenPoint({r.center().x, r.yMax()});
        EXPECT_NEAR(start.x, head.x, 1.0f);
        EXPECT_NEAR(start.y, head.y, 1.0f);
        // Ends on the panel's edge.
        const float dx = std::max({box.xMin() - end.x, 0.0f, end.x - box.xMax()});
        const float dy = std::max({box.yMin() - end.y, 0.0f, end.y - box.yMax()});
        EXPECT_LT(std::max(dx, dy), 1.5f);
        ++joined;
    }
    EXPECT_GE(joined, 1);
}

// Neighbours earning at once print their money changes side by side, never
// one over the other, and none over the top bar.
TEST(BubbleLook, MoneyChangesStackInsteadOfPrintingOverEachOther) {
    GameFixture game(5);
    std::vector<EmployeeController*> staff;
    for (int i = 0; i < 6; ++i) {
        if (EmployeeController* e = game.Hire(0.9f)) staff.push_back(e);
    }
    for (EmployeeController* e : staff) {
        game.SeatAtDesk(*e);
        e->EmployeeStateController()->SetNextRequestTime(1.0e9f);
        e->EmployeeStateController()->SetNextProcrastinationTime(1.0e9f);
    }
    const engine::Transform* bar =
        game.world().FindObjectOfType<GameUIController>()->transform().Find("TopBar");
    ASSERT_NE(bar, nullptr);
    const engine::Rect top = bar->gameObject().GetComponent<engine::RectTransform>()->screenRect();
    int together = 0;
    for (int frame = 0; frame < 120; ++frame) {
        game.Frames(1);
        std::vector<engine::Rect> shown;
        for (EmployeeController* e : staff) {
            const engine::Transform* label =
                e->EmployeeUIController()->transform().Find("Body/Popups/MoneyChange");
            const engine::Transform* popups = label ? label->parent() : nullptr;
            if (!label || !label->gameObject().activeInHierarchy() ||
                popups->localScale().x == 0.0f) {
                continue;
            }
            shown.push_back(
                label->gameObject().GetComponent<engine::RectTransform>()->screenRect());
        }
        together = std::max(together, static_cast<int>(shown.size()));
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_FALSE(Overlap(shown[i], top)) << "frame " << frame;
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                EXPECT_FALSE(Overlap(shown[i], shown[j]))
                    << "frame " << frame << ": " << i << " over " << j;
            }
        }
    }
    EXPECT_GE(together, 3);
}

// Pushed aside by the panels and each other, a money change moves at most
// one place above or below its employee and half its width aside, else it
// waits unseen: farther off, nobody could tell whose money it is.
TEST(BubbleLook, MoneyChangesStayBesideTheirEmployee) {
    GameFixture game(5);
    const std::vector<EmployeeController*> staff = BusyOffice(game);
    const auto* camera = game.world().FindObjectOfType<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    int moved = 0;
    for (int frame = 0; frame < 300; ++frame) {
        game.Frames(1);
        for (EmployeeController* e : staff) {
            const EmployeeUIController& ui = *e->EmployeeUIController();
            const engine::Transform* label = ui.transform().Find("Body/Popups/MoneyChange");
            ASSERT_NE(label, nullptr);
            if (!label->gameObject().activeInHierarchy() ||
                label->parent()->localScale().x == 0.0f || ui.activeObject()) {
                continue;
            }
            const engine::Rect r =
                label->gameObject().GetComponent<engine::RectTransform>()->screenRect();
            // Where the bubble stands against where its employee's head is.
            const glm::vec2 at(camera->WorldToScreenPoint(ui.transform().position()));
            const glm::vec2 head(camera->WorldToScreenPoint(
                ui.gameObject().GetComponent<ScreenBillboard>()->spot()));
            const glm::vec2 by = glm::abs(at - head);
            EXPECT_LE(by.x, 0.5f * r.width + 1.0f) << "frame " << frame;
            EXPECT_LE(by.y, 3.0f * r.height) << "frame " << frame;
            moved += by.x + by.y > 1.0f;
        }
    }
    // Crowded enough that they had to move.
    EXPECT_GE(moved, 100);
}

// Held, a bubble's button lights its employee's ring and its own edges; let
// go, they go out; the mouse resting on it lights them as well. Nobody
// else's light.
TEST(BubbleLook, PressingABubbleLightsItsEmployee) {
    GameFixture game(5);
    const std::vector<EmployeeController*> staff = BusyOffice(game);
    auto& router = game.world().SetService(std::make_unique<engine::PointerRouter>(game.world()));
    EmployeeController& asked = *staff[0];
    EmployeeUIController& ui = *asked.EmployeeUIController();
    const engine::Transform* button = ui.transform().Find("Body/AnswerRequest/Accept");
    ASSERT_NE(button, nullptr);
    const auto* rect = button->gameObject().GetComponent<engine::RectTransform>();
    const glm::vec2 at = rect->LocalToScreenPoint(rect->rect().center());
    auto lit = [](const EmployeeController& e) {
        const engine::Transform* h = e.transform().Find(BubbleLink::kHighlightName);
        return h && h->gameObject().activeSelf();
    };
    router.PointerDown(7, at);
    router.ProcessInput();
    game.Frames(1);
    EXPECT_TRUE(lit(asked));
    EXPECT_TRUE(ui.gameObject().GetComponent<BubbleLink>()->lit());
    for (std::size_t i = 1; i < staff.size(); ++i) EXPECT_FALSE(lit(*staff[i])) << i;
    router.PointerUp(7, {-1000.0f, -1000.0f});
    router.ProcessInput();
    game.Frames(1);
    EXPECT_FALSE(lit(asked));
    // The mouse resting on the bubble, not pressing, lights it too.
    router.PointerMove(engine::PointerRouter::kMousePointer, at);
    router.ProcessInput();
    game.Frames(1);
    EXPECT_TRUE(lit(asked));
    for (std::size_t i = 1; i < staff.size(); ++i) EXPECT_FALSE(lit(*staff[i])) << i;
    router.PointerMove(engine::PointerRouter::kMousePointer, {-1000.0f, -1000.0f});
    router.ProcessInput();
    game.Frames(1);
    EXPECT_FALSE(lit(asked));
}

// The ring is the rules' own clock: full when the prompt comes, empty when
// it runs out, and what the mood has counted in between.
TEST(BubbleLook, TheCountdownReadsThePromptsOwnClock) {
    struct Case {
        float counted, lasts, left;
    };
    for (const Case c : {Case{0.0f, 5.0f, 1.0f}, Case{2.5f, 5.0f, 0.5f}, Case{5.0f, 5.0f, 0.0f},
                         Case{7.0f, 5.0f, 0.0f}, Case{1.0f, 0.0f, 0.0f}}) {
        EXPECT_FLOAT_EQ(PromptCountdown::Left(c.counted, c.lasts), c.left)
            << c.counted << " of " << c.lasts;
    }
    GameFixture game(5);
    const std::vector<EmployeeController*> staff = BusyOffice(game);
    const EmployeeStateController& mood = *staff[0]->EmployeeStateController();
    const engine::Transform* ring = staff[0]->EmployeeUIController()->transform().Find(
        staff[0]->NextRequest == EmployeeController::RequestType::PayRaise ? "Body/PayRaise/Timer"
                                                                           : "Body/Holidays/Timer");
    ASSERT_NE(ring, nullptr);
    game.Frames(1);
    const float shown = ring->gameObject().GetComponent<engine::Image>()->fillAmount();
    EXPECT_NEAR(shown, 1.0f - mood.LastActionTime() / mood.NextRequestTime(), 0.02f);
    EXPECT_LT(shown, 1.0f);
}

}  // namespace
}  // namespace game
