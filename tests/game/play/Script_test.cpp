/*
 * Feeds scenario text to ParseScript and checks the timed button presses it returns, or the exact
 * message of the ScriptError it throws. The second argument is the name each message starts with,
 * followed by a line number counted from one.
 */
#include <string>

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
    // The trailing comment, the spaces before it and the carriage return are all gone from the
    // target.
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
        {"at soon press cv-accept", "s.txt:1: 'at' needs a time in seconds from 0 to 1000000"},
        {"at -1 press cv-accept", "s.txt:1: 'at' needs a time in seconds from 0 to 1000000"},
        {"at nan press cv-accept", "s.txt:1: 'at' needs a time in seconds from 0 to 1000000"},
        {"at inf press cv-accept", "s.txt:1: 'at' needs a time in seconds from 0 to 1000000"},
        // Moments a run would wait hours or for ever for.
        {"at 1e308 press cv-accept", "s.txt:1: 'at' needs a time in seconds from 0 to 1000000"},
        {"at day 100001 press play",
         "s.txt:1: 'at day' needs a whole number of days from 0 to 100000"},
        {"at day 99999999999 press play",
         "s.txt:1: 'at day' needs a whole number of days from 0 to 100000"},
        {"at day x press play", "s.txt:1: 'at day' needs a whole number of days from 0 to 100000"},
        {"at 1 click play", "s.txt:1: expected 'press <button>' after the time"},
        {"at 1 press", "s.txt:1: 'press' needs a button"},
        {"\nat 1 press cv-maybe", "s.txt:2: unknown button 'cv-maybe'"},
        {"at 1 press employee 0 fire", "s.txt:1: unknown button 'employee 0 fire'"},
        {"at 1 press employee 2 dance", "s.txt:1: unknown button 'employee 2 dance'"},
        // What comes from the file is quoted short.
        {"at 1 press abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
         "s.txt:1: unknown button 'abcdefghijklmnopqrstuvwxyzabcdefghijklmn...'"},
    };
    // A case that throws nothing reaches ADD_FAILURE, without which an accepted bad line would
    // pass unnoticed. That failure is not fatal, so the later cases still run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)game::ParseScript(c.text, "s.txt");
            ADD_FAILURE() << "accepted";
        } catch (const game::ScriptError& e) {
            // The text is compared, not the pointers. In the last case a name of 52 letters is cut
            // to its first 40 and three dots.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(Script, ALineTooLongIsRefusedWithAShortExcerpt) {
    // About ten million characters, far over the limit of 200. The valid line put before it makes
    // the expected line number 2.
    const std::string line = "at 1 press " + std::string(10u << 20, 'x');
    try {
        (void)game::ParseScript("at 0 press play\n" + line + "\n", "s.txt");
        ADD_FAILURE() << "accepted";
    } catch (const game::ScriptError& e) {
        const std::string what = e.what();
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for a prefix.
        EXPECT_EQ(what.rfind("s.txt:2: line longer than 200 characters: 'at 1 press xxx", 0), 0u)
            << what.substr(0, 200);
        // The bound shows that the huge line was not copied into the message.
        EXPECT_LT(what.size(), 120u);
    }
}

}  // namespace
