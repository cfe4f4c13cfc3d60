// The bubble's panels and labels, on a hired employee's own bubble.
#include <gtest/gtest.h>

#include <functional>

#include "GameFixture.h"
#include "game/employees/State.h"

namespace game::testing {
namespace {

using RequestType = EmployeeController::RequestType;

// Counts how often its object was switched on.
class EnableCounter final : public engine::Component {
public:
    int enabled = 0;

protected:
    void OnEnable() override { ++enabled; }
};

// A hired employee kept working at its desk, so that only the test moves its bubble.
class BubbleTest : public ::testing::Test {
protected:
    void SetUp() override {
        employee = game.Hire();
        ASSERT_NE(employee, nullptr);
        EmployeeStateController& mood = *employee->EmployeeStateController();
        mood.SetNextProcrastinationTime(1e9f);
        mood.SetNextRequestTime(1e9f);
        bubble = employee->EmployeeUIController();
        ASSERT_NE(bubble, nullptr);
        game.Frames();  // the bubble's first frame hides its popups
    }

    GameFixture game;
    EmployeeController* employee = nullptr;
    EmployeeUIController* bubble = nullptr;
};

// From any panel (or none) to any other: afterwards that one alone shows,
// the bubble names it, and the answer buttons show exactly with a request.
TEST_F(BubbleTest, OnlyTheLastPanelAskedForShows) {
    struct Panel {
        const char* name;
        std::function<void()> show;
        engine::GameObject* object;
        bool request;
    };
    EmployeeUIController& b = *bubble;
    const std::vector<Panel> panels = {
        {"none", [&b] { b.DisableAll(); }, nullptr, false},
        {"force work", [&b] { b.EnableForceWork(); }, b.forceWork.get(), false},
        {"fire", [&b] { b.EnableFire(); }, b.fire.get(), false},
        {"pay raise", [&b] { b.EnableUI(RequestType::PayRaise, "15"); }, b.payRaise.get(), true},
        {"holidays", [&b] { b.EnableUI(RequestType::Holidays, "2"); }, b.holidays.get(), true},
    };
    for (const Panel& from : panels) {
        for (const Panel& to : panels) {
            SCOPED_TRACE(std::string(from.name) + " then " + to.name);
            from.show();
            to.show();
            EXPECT_EQ(b.activeObject(), to.object);
            for (const Panel& p : panels) {
                if (p.object) {
                    EXPECT_EQ(p.object->activeSelf(), p.object == to.object) << p.name;
                }
            }
            EXPECT_EQ(b.answerRequest->activeSelf(), to.request);
        }
    }
}

struct RefreshCase {
    const char* name;
    RequestType kind;
    int first, second;  // RequestValue before and after it changes
    const char* firstText;
    const char* secondText;
};

class PanelRefreshTest : public BubbleTest, public ::testing::WithParamInterface<RefreshCase> {};

// A waiting request asks for its panel on every frame: the panel is switched
// on once, and its text follows the request's value on every frame.
TEST_P(PanelRefreshTest, PanelIsSwitchedOnOnceAndItsTextFollowsEveryFrame) {
    const RefreshCase& c = GetParam();
    const bool raise = c.kind == RequestType::PayRaise;
    engine::GameObject& panel = *(raise ? bubble->payRaise : bubble->holidays).get();
    const engine::Text& text = *(raise ? bubble->payRaiseText : bubble->holidaysText).get();
    auto& counter = panel.AddComponent<EnableCounter>();
    auto& answers = bubble->answerRequest->AddComponent<EnableCounter>();
    employee->NextRequest = c.kind;
    employee->RequestValue = c.first;
    EmployeeStateController& mood = *employee->EmployeeStateController();
    mood.UpdateState(game.graph->FindState("Requesting"));
    mood.SetNextRequestTime(1e9f);

    game.Frames(3);
    EXPECT_EQ(bubble->activeObject(), &panel);
    EXPECT_EQ(text.text(), c.firstText);
    employee->RequestValue = c.second;
    game.Frames();
    EXPECT_EQ(text.text(), c.secondText);
    game.Frames(3);
    EXPECT_EQ(counter.enabled, 1);
    EXPECT_EQ(answers.enabled, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, PanelRefreshTest,
    ::testing::Values(RefreshCase{"PayRaise", RequestType::PayRaise, 15, 16, "$15", "$16"},
                      RefreshCase{"Holidays", RequestType::Holidays, 2, 3, "2", "3"}),
    [](const auto& info) { return std::string(info.param.name); });

// A money change: "+" and green above 0; 0 and losses in red, with their own sign.
TEST_F(BubbleTest, MoneyChangesShowTheirSignAndColour) {
    struct Case {
        int money;
        const char* text;
        bool green;
    };
    const engine::Text& label = *bubble->moneyBalanceChangeText;
    for (const Case& c : {Case{5, "+5 $", true}, Case{1, "+1 $", true}, Case{0, "0 $", false},
                          Case{-5, "-5 $", false}, Case{-10, "-10 $", false}}) {
        SCOPED_TRACE(c.money);
        bubble->DisableMoneyChange();
        bubble->EnableMoneyChange(c.money);
        EXPECT_EQ(label.text(), c.text);
        EXPECT_EQ(label.color(), c.green ? bubble->greenColor : bubble->redColor);
        EXPECT_TRUE(label.gameObject().activeInHierarchy());
    }
    // An accepted raise is shown apart, as its cost.
    bubble->EnablePayRaise(15);
    EXPECT_EQ(bubble->payRaiseFeedback->text(), "-15 $");
    EXPECT_TRUE(bubble->payRaiseFeedback->gameObject().activeSelf());
}

}  // namespace
}  // namespace game::testing
