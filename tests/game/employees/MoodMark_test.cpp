#include "game/employees/MoodMark.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "game/employees/State.h"
#include "tests/game/employees/GameFixture.h"

namespace game {
namespace {

using Mood = MoodMark::Mood;

// What a real employee of the shipped game does after one answer, and what
// its mood mark showed before and after.
struct Outcome {
    Mood before = Mood::Content;
    bool raged = false;
    std::string change;  // the mood change beside the face
};

// What becomes of a prompt: a request answered or left to run out, or a
// slacker sent back to work or left to run out.
enum class Answer { No, RunOut, Yes, ToWork, SlackRunOut };

Outcome Play(testing::GameFixture& game, float happiness, Answer answer) {
    Outcome out;
    EmployeeController* e = game.Hire(happiness);
    if (!e || !game.SeatAtDesk(*e)) {
        ADD_FAILURE() << "no employee to ask";
        return out;
    }
    EmployeeStateController& mood = *e->EmployeeStateController();
    EmployeeUIController& bubble = *e->EmployeeUIController();
    out.before = MoodMark::MoodFor(mood.Happiness(), mood.EmployeeAIStats().requestDeniedHappiness);
    const bool slacks = answer == Answer::ToWork || answer == Answer::SlackRunOut;
    if (slacks) {
        // Slacking now, its prompt up until told otherwise.
        mood.UpdateState(game.graph->FindState("Procrastinating"));
        mood.SetNextRequestTime(1.0e9f);
        EXPECT_TRUE(game.Until([&] { return bubble.activeObject() == bubble.forceWork.get(); }));
    } else {
        // The request comes now, and no procrastination roll first.
        mood.SetNextProcrastinationTime(1.0e9f);
        mood.SetLastActionTime(mood.NextRequestTime());
        EXPECT_TRUE(game.Until([&] {
            const engine::GameObject* panel = bubble.activeObject();
            return panel && (panel == bubble.payRaise.get() || panel == bubble.holidays.get());
        }));
    }
    switch (answer) {
        case Answer::No:
            bubble.DeclineRequest();
            break;
        case Answer::Yes:
            bubble.AcceptRequest();
            break;
        case Answer::RunOut:
            EXPECT_TRUE(game.Until([&] { return mood.currentState()->name() != "Requesting"; }));
            break;
        case Answer::ToWork:
            bubble.ForceWork();
            break;
        case Answer::SlackRunOut:
            mood.SetNextRequestTime(mood.LastActionTime() + 0.01f);
            break;
    }
    game.Seconds(0.2);
    // A sulker rages when its time comes, with nothing left to lose.
    out.raged = e->releasing() || mood.currentState()->name() == "Sulking";
    const engine::Transform* label = bubble.transform().Find("Mood/Change");
    if (label && label->gameObject().activeSelf()) {
        out.change = label->gameObject().GetComponent<engine::Text>()->text();
    }
    return out;
}

// The face tells what the next answer does, with thresholds from the tuning:
// a No (refused at the tap and once more when the request's state looks)
// makes every employee that is not content rage; a request left to run out
// (refused once, like a slacking spell, sent back to work or not) only a
// fuming one. Checked against the real game's graph and tuning, with the
// change each shows.
TEST(MoodMark, TheFaceTellsWhatTheNextNoOrMissedPromptDoes) {
    struct Case {
        float happiness;
        Mood mood;
        Answer answer;
        bool rages;
        const char* change;
    };
    const Case cases[] = {
        {1.0f, Mood::Content, Answer::No, false, "-80 mood"},
        {0.81f, Mood::Content, Answer::No, false, "-80 mood"},
        // Raging, the leave decision refuses a third time.
        {0.8f, Mood::Frowning, Answer::No, true, "-120 mood"},
        {0.6f, Mood::Frowning, Answer::No, true, "-120 mood"},
        {0.6f, Mood::Frowning, Answer::RunOut, false, "-40 mood"},
        {0.41f, Mood::Frowning, Answer::RunOut, false, "-40 mood"},
        {0.4f, Mood::Fuming, Answer::RunOut, true, "-80 mood"},
        {0.2f, Mood::Fuming, Answer::No, true, "-120 mood"},
        {0.2f, Mood::Fuming, Answer::Yes, false, "+30 mood"},
        {0.9f, Mood::Content, Answer::Yes, false, "+10 mood"},
        // A slacking spell costs a refusal whether or not the slacker is sent back.
        {1.0f, Mood::Content, Answer::SlackRunOut, false, "-40 mood"},
        {0.6f, Mood::Frowning, Answer::ToWork, false, "-40 mood"},
        {0.41f, Mood::Frowning, Answer::SlackRunOut, false, "-40 mood"},
        {0.4f, Mood::Fuming, Answer::ToWork, true, "-80 mood"},
        {0.2f, Mood::Fuming, Answer::SlackRunOut, true, "-80 mood"},
    };
    testing::GameFixture game(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.happiness << " answered " << static_cast<int>(c.answer));
        const Outcome out = Play(game, c.happiness, c.answer);
        EXPECT_EQ(out.before, c.mood);
        EXPECT_EQ(out.raged, c.rages);
        EXPECT_EQ(out.change, c.change);
    }
}

TEST(MoodMark, WithoutARefusalCostOnlyNoHappinessLeftIsFuming) {
    EXPECT_EQ(MoodMark::MoodFor(0.2f, 0.0f), Mood::Content);
    EXPECT_EQ(MoodMark::MoodFor(0.0f, 0.0f), Mood::Fuming);
}

}  // namespace
}  // namespace game
