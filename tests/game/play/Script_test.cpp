#include <gtest/gtest.h>

#include "game/play/Script.h"

namespace {

TEST(Script, ParsesTimesDaysAndEmployeeButtons) {
    const game::Script s = game::ParseScript(
        "# a scenario\n"
        "at 12.5 press cv-accept\n"
        "\n"
        "at day 3 press employee 1 request-decline   # the first hire says no\r\n"
        "at day 9 press gameover-play-again\n",
        "s.txt");
    ASSERT_EQ(s.actions.size(), 3u);
    EXPECT_FALSE(s.actions[0].onDay);
    EXPECT_DOUBLE_EQ(s.actions[0].seconds, 12.5);
    EXPECT_EQ(s.actions[0].line, 2);
    EXPECT_TRUE(s.actions[1].onDay);
    EXPECT_EQ(s.actions[1].day, 3);
    EXPECT_EQ(s.actions[1].target, "employee 1 request-decline");
    EXPECT_EQ(s.actions[2].line, 5);
}

TEST(Script, BadLinesNameTheFileTheLineAndTheFault) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"press cv-accept", "s.txt:1: expected 'at <seconds>' or 'at day <n>'"},
        {"at soon press cv-accept", "s.txt:1: 'at' needs a time in seconds, 0 or more"},
        {"at -1 press cv-accept", "s.txt:1: 'at' needs a time in seconds, 0 or more"},
        {"at day x press play", "s.txt:1: 'at day' needs a whole number of days, 0 or more"},
        {"at 1 click play", "s.txt:1: expected 'press <button>' after the time"},
        {"at 1 press", "s.txt:1: 'press' needs a button"},
        {"\nat 1 press cv-maybe", "s.txt:2: unknown button 'cv-maybe'"},
        {"at 1 press employee 0 fire", "s.txt:1: unknown button 'employee 0 fire'"},
        {"at 1 press employee 2 dance", "s.txt:1: unknown button 'employee 2 dance'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)game::ParseScript(c.text, "s.txt");
            ADD_FAILURE() << "accepted";
        } catch (const game::ScriptError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
