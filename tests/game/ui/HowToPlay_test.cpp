#include <string>

#include <gtest/gtest.h>

#include "game/core/EmployeeAIStats.h"
#include "game/ui/MainMenuUIController.h"

namespace game {
namespace {

// How to play says what costs mood, in the tuning's own amounts: a slacking
// spell and a request left to run out one refusal, a No two.
TEST(HowToPlay, SaysWhatCostsMoodFromTheTuning) {
    struct Case {
        float denied, accepted;
        const char* slack;
        const char* yesNo;
    };
    const Case cases[] = {
        {0.4f, 0.3f, "every slacking spell costs 40 mood",
         "Yes gives 30 mood back (up to 100), No costs 80, and a request left to run out costs 40"},
        {0.25f, 0.1f, "every slacking spell costs 25 mood",
         "Yes gives 10 mood back (up to 100), No costs 50, and a request left to run out costs 25"},
    };
    for (const Case& c : cases) {
        EmployeeAIStats ai;
        ai.requestDeniedHappiness = c.denied;
        ai.requestAcceptedHappiness = c.accepted;
        const std::string text = MainMenuUIController::HowToPlayText(ai);
        EXPECT_NE(text.find(c.slack), std::string::npos) << text;
        EXPECT_NE(text.find(c.yesNo), std::string::npos) << text;
        EXPECT_NE(text.find("whether or not you press To work!"), std::string::npos);
    }
}

}  // namespace
}  // namespace game
