#include "game/employees/MoodMark.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using Mood = MoodMark::Mood;

// The mark counts the Nos left before a rage: none left above zero is a frown.
TEST(MoodMark, TheFaceCountsTheNosLeftBeforeARage) {
    struct Case {
        float happiness, refusal;
        Mood mood;
    };
    const Case cases[] = {
        {1.0f, 0.4f, Mood::Content}, {0.81f, 0.4f, Mood::Content}, {0.8f, 0.4f, Mood::Uneasy},
        {0.41f, 0.4f, Mood::Uneasy}, {0.4f, 0.4f, Mood::Upset},    {0.0f, 0.4f, Mood::Upset},
        {-0.3f, 0.4f, Mood::Upset},  {0.2f, 0.0f, Mood::Content},  {0.0f, 0.0f, Mood::Upset},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MoodMark::MoodFor(c.happiness, c.refusal), c.mood)
            << c.happiness << " with " << c.refusal << " a No";
    }
}

}  // namespace
}  // namespace game
