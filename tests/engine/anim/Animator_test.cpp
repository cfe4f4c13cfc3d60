#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/app/Runtime.h"
#include "engine/core/ScopedLogCapture.h"
#include "engine/scene/Ref.h"

using engine::AnimationClip;
using engine::Animator;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Writes each event it receives with the animator's time at that moment.
class EventLog : public engine::Component, public engine::AnimationEventReceiver {
public:
    void OnAnimationEvent(std::string_view function) override {
        Animator* a = gameObject().GetComponent<Animator>();
        // The entry is written before any reaction below, so it holds the time of the old state.
        // Four characters cut the number rather than round it: 0.375 becomes "0.375000" and is
        // logged as "0.37".
        calls.push_back(std::string(function) + "@" +
                        std::to_string(a->normalizedTime()).substr(0, 4));
        if (function == switchOn) a->CrossFade(switchTo);
        if (function == "DestroyMe") world().Destroy(gameObject());
    }
    std::vector<std::string> calls;
    std::string switchOn;
    std::string switchTo;
};

// Frames of 1/8 s, exact in binary, so times compare exactly.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        runtime.world().clock().SetFixedStep(0.125);
        engine::GameObject& go = runtime.world().CreateGameObject("Employee");
        animator = &go.AddComponent<Animator>();
        // Event times are fractions of the clip, not seconds; the two agree here because the clip
        // lasts one second. Being added first makes this the state that plays without being asked
        // for.
        animator->AddState("Working", AnimationClip(1.0f, true, {{0.3f, "Key"}}));
        animator->AddState("Walking", AnimationClip(2.0f, true));
        animator->AddState("Jump",
                           AnimationClip(1.0f, false, {{0.5f, "InitScream"}, {1.0f, "Gone"}}));
        log = &go.AddComponent<EventLog>();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) runtime.RunFrame();
    }

    engine::Runtime runtime;
    Animator* animator = nullptr;
    EventLog* log = nullptr;
};

TEST_F(AnimatorTest, CrossFadeToThePlayingStateLeavesItPlaying) {
    EXPECT_EQ(animator->currentStateName(), "Working");  // the first state is the default
    Run(3);
    EXPECT_EQ(animator->normalizedTime(), 0.375f);
    // Asked again every frame, as a worker at its desk does.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(animator->CrossFade("Working", 0.0f));
        Run(1);
    }
    // Six frames of 0.125 make 0.75. Had each CrossFade restarted the state, only the last frame
    // would count and this would read 0.125.
    EXPECT_EQ(animator->normalizedTime(), 0.75f);
}

TEST_F(AnimatorTest, CrossFadeToAnotherStateSwitchesAtOnce) {
    Run(3);
    EXPECT_TRUE(animator->CrossFade("Walking", 0.0f));
    EXPECT_EQ(animator->currentStateName(), "Walking");
    EXPECT_EQ(animator->normalizedTime(), 0.0f);
    EXPECT_EQ(animator->transitionWeight(), 1.0f);
    Run(1);
    EXPECT_EQ(animator->normalizedTime(), 0.0625f);  // 0.125 s of a 2 s clip

    // The capture has to exist before the failing call, whose message must name the unknown state.
    // The refusal also leaves the current state in place.
    engine::ScopedLogCapture capture;
    EXPECT_FALSE(animator->CrossFade("Dance"));
    EXPECT_EQ(animator->currentStateName(), "Walking");
    EXPECT_TRUE(capture.Contains("Dance"));
}

TEST_F(AnimatorTest, EventsFireOncePerPassEvenWhenAFrameStepsOverThem) {
    Run(2);  // 0.25: not yet
    EXPECT_THAT(log->calls, IsEmpty());
    Run(1);  // 0.375 steps over 0.3
    Run(8);  // one more pass
    EXPECT_THAT(log->calls, ElementsAre("Key@0.37", "Key@1.37"));

    // One long frame crossing three passes fires the event three times.
    log->calls.clear();
    // With the fixed step off, the frame takes the 3 s passed to it, and the raised limit keeps
    // that from being cut down. From 1.375 the clip runs to 4.375 and crosses 2.3, 3.3 and 4.3,
    // hence three events.
    runtime.world().clock().SetFixedStep(0.0);
    runtime.world().clock().SetMaxDelta(10.0);
    runtime.RunFrame(3.0);
    EXPECT_EQ(log->calls.size(), 3u);
    EXPECT_EQ(animator->normalizedTime(), 4.375f);
}

TEST_F(AnimatorTest, ANonLoopingClipHoldsItsEndAndFiresItsEventsOnce) {
    animator->CrossFade("Jump");
    // Twenty frames are 2.5 s, well past the 1 s clip. The event at 1.0 sits exactly on the end
    // and must still fire, once.
    Run(20);
    EXPECT_THAT(log->calls, ElementsAre("InitScream@0.50", "Gone@1.00"));
    EXPECT_TRUE(animator->isFinished());
    EXPECT_EQ(animator->normalizedTime(), 1.0f);
    EXPECT_EQ(animator->poseTime(), 1.0f);
    // Asking for it again does not replay it; Play does.
    animator->CrossFade("Jump");
    Run(10);
    EXPECT_EQ(log->calls.size(), 2u);
    animator->Play("Jump");
    Run(10);
    EXPECT_EQ(log->calls.size(), 4u);
}

TEST_F(AnimatorTest, SpeedScalesTheClipTime) {
    const struct {
        float speed;
        float after4Frames;  // of the 2 s walk
    } cases[] = {{0.5f, 0.125f}, {1.0f, 0.25f}, {2.5f, 0.625f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        // Play rather than CrossFade, since from the second case on Walking is already current and
        // its time must go back to 0. Four frames are 0.5 s, a quarter of the clip, so speed 2.5
        // gives 0.625.
        animator->Play("Walking");
        animator->SetSpeed(c.speed);
        Run(4);
        EXPECT_EQ(animator->normalizedTime(), c.after4Frames) << c.speed;
    }
    // A negative speed is raised to 0, so clips cannot run backwards.
    animator->SetSpeed(-3.0f);
    EXPECT_EQ(animator->speed(), 0.0f);

    // A clip of fixed pace plays at its own length, its events on time.
    animator->AddState("Leap", AnimationClip(1.0f, false, {{0.5f, "Scream"}}).SetFixedPace());
    for (const float speed : {0.5f, 2.5f}) {
        animator->SetSpeed(speed);
        animator->Play("Leap");
        // The log still holds the event of the previous speed, which would spoil the exact match
        // below.
        log->calls.clear();
        Run(4);
        EXPECT_EQ(animator->normalizedTime(), 0.5f) << speed;
        EXPECT_THAT(log->calls, ElementsAre("Scream@0.50")) << speed;
    }
}

TEST_F(AnimatorTest, AReceiverThatSwitchesStateDropsTheRestOfTheOldPass) {
    animator->AddState("Smash", AnimationClip(1.0f, true, {{0.2f, "Hit"}, {0.4f, "Crack"}}));
    log->switchOn = "Hit";
    log->switchTo = "Walking";
    animator->CrossFade("Smash");
    // A single step of 0.5 crosses both Hit at 0.2 and Crack at 0.4. Hit is delivered first and
    // switches the state, so Crack must not follow, and Walking gets none of this frame's time.
    runtime.world().clock().SetFixedStep(0.5);
    Run(1);
    EXPECT_THAT(log->calls, ElementsAre("Hit@0.50"));
    EXPECT_EQ(animator->currentStateName(), "Walking");
    EXPECT_EQ(animator->normalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, AnEventMayDestroyItsOwnObject) {
    animator->AddState("Fall", AnimationClip(0.25f, false, {{0.5f, "DestroyMe"}, {1.0f, "After"}}));
    // The raw animator pointer dangles once the object is gone, so the outcome is read through a
    // Ref, which turns null. One frame is half of this 0.25 s clip and reaches the event at 0.5.
    engine::Ref<Animator> ref(animator);
    animator->CrossFade("Fall");
    Run(1);  // the object goes at the end of this frame
    EXPECT_EQ(ref.get(), nullptr);
    // More frames must run without the object; the event at 1.0 would have come due in the first
    // of them.
    Run(2);
}

TEST_F(AnimatorTest, EventsReachOnlyEnabledReceiversAndAMissingOneIsReportedOnce) {
    log->SetEnabled(false);
    engine::ScopedLogCapture capture;
    // 2.5 s cross Key at 0.3, 1.3 and 2.3, yet the missing receiver is warned about a single time.
    Run(20);
    EXPECT_THAT(log->calls, IsEmpty());
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(capture.Contains("Key"));
}

TEST(AnimatorStates, NamesMustBeUniqueAndNotEmpty) {
    engine::Runtime runtime;
    Animator& a = runtime.world().CreateGameObject("Door").AddComponent<Animator>();
    EXPECT_EQ(a.currentStateName(), "");
    a.AddState("Door", AnimationClip(0.5f, false));
    EXPECT_THROW(a.AddState("Door", AnimationClip(1.0f, true)), std::invalid_argument);
    EXPECT_THROW(a.AddState("", AnimationClip(1.0f, true)), std::invalid_argument);
    // A length of zero is raised to the minimum instead of being refused, unlike the bad names
    // above.
    EXPECT_EQ(AnimationClip(0.0f, true).length(), AnimationClip::kMinLength);
}

}  // namespace

// Unseen, only events need time: a state without any holds where it is, one
// with events keeps its time to the frame, and the speed, timing no event
// here, is told to matter to no one.
TEST_F(AnimatorTest, UnseenAStateWithoutEventsHoldsItsTime) {
    runtime.world().SetPresented(false);
    animator->CrossFade("Walking");
    Run(4);
    EXPECT_EQ(animator->normalizedTime(), 0.0f);
    animator->CrossFade("Jump");
    Run(8);
    EXPECT_THAT(log->calls, ElementsAre("InitScream@0.50", "Gone@1.00"));
    EXPECT_TRUE(animator->speedTimesEvents());  // Working follows the speed and has an event
    runtime.world().SetPresented(true);
    animator->CrossFade("Walking");
    Run(4);
    EXPECT_EQ(animator->normalizedTime(), 0.25f);
}
