#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Runtime.h"
#include "game/ui/tweeners/ColorAlfaTweener.h"
#include "game/ui/tweeners/PositionTweener.h"
#include "game/ui/tweeners/RotationTweener.h"

namespace game::Utils::UI {
namespace {

// Records every value written, so the exact pass order can be checked.
class RecordingTweener final : public Tweener {
public:
    void UpdateTransform(float v) override { values.push_back(v); }
    std::vector<float> values;
};

class TweenerTest : public ::testing::Test {
protected:
    TweenerTest() {
        runtime.world().clock().SetFixedStep(0.25);
        runtime.RunFrame();  // so the frame time is 0.25 from the first pass on
    }

    RecordingTweener& Make(float duration, float delay, TweenerType type = TweenerType::Once) {
        engine::GameObject& go = runtime.world().CreateGameObject("Tweened");
        auto& t = go.AddComponent<RecordingTweener>();
        t.tweenerCurve = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        t.duration = duration;
        t.startDelay = delay;
        t.tweenerType = type;
        t.disableOnFinished = true;
        t.AddOnFinishedCallback([this] { ++finished; });
        return t;
    }

    engine::Runtime runtime;
    int finished = 0;
};

TEST_F(TweenerTest, ZeroDurationWritesStartAndEndInOneFrame) {
    RecordingTweener& t = Make(0.0f, 0.0f);
    t.PlayTweener();
    EXPECT_EQ(t.values, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(t.gameObject().activeSelf());
}

TEST_F(TweenerTest, NoDelayWritesTheStartTwiceThenAdvancesPerFrame) {
    RecordingTweener& t = Make(0.5f, 0.0f);
    t.PlayTweener();
    EXPECT_EQ(t.values, (std::vector<float>{0.0f, 0.0f}));
    runtime.RunFrame();  // time 0.25 reached: writes 0.5
    runtime.RunFrame();  // 0.5 reached: the loop ends, writes 1
    EXPECT_EQ(t.values, (std::vector<float>{0.0f, 0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenerTest, ADelayedPassWaitsBeforeItsFirstStep) {
    RecordingTweener& t = Make(0.25f, 0.5f);
    t.PlayTweener();
    EXPECT_EQ(t.values, (std::vector<float>{0.0f}));
    runtime.RunFrame();
    EXPECT_EQ(t.values.size(), 1u);
    runtime.RunFrame();  // delay over: curve(0), then a frame later curve(1)
    runtime.RunFrame();
    EXPECT_EQ(t.values, (std::vector<float>{0.0f, 0.0f, 1.0f}));
}

TEST_F(TweenerTest, AResetDuringAPassShowsTheStartUntilThePassGoesOn) {
    RecordingTweener& t = Make(1.0f, 0.0f);
    t.PlayTweener();
    runtime.RunFrame();
    runtime.RunFrame();
    t.ResetTweener();
    EXPECT_EQ(t.values.back(), 0.0f);
    EXPECT_EQ(t.currentTime(), 0.75f);
    runtime.RunFrame();
    EXPECT_EQ(t.values.back(), 0.75f);  // from its own time, not from the start
    for (int i = 0; i < 2; ++i) runtime.RunFrame();
    EXPECT_EQ(t.values.back(), 1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(t.gameObject().activeSelf());
}

TEST_F(TweenerTest, ALoopCallsBackEveryPassAndStaysActive) {
    RecordingTweener& t = Make(0.25f, 0.0f, TweenerType::Loop);
    t.PlayTweener();
    for (int i = 0; i < 6; ++i) runtime.RunFrame();
    EXPECT_EQ(finished, 6);
    EXPECT_TRUE(t.gameObject().activeSelf());
    t.RemoveOnFinishedCallback();
    runtime.RunFrame();
    EXPECT_EQ(finished, 6);
}

TEST_F(TweenerTest, PositionsExtrapolateWhileRotationAndAlphaClamp) {
    engine::GameObject& go = runtime.world().CreateGameObject("Kinds");
    auto& p = go.AddComponent<PositionTweener>();
    p.finalPosition = {2.0f, 0.0f, 0.0f};
    p.UpdateTransform(1.5f);
    EXPECT_FLOAT_EQ(go.transform().localPosition().x, 3.0f);
    auto& r = go.AddComponent<RotationTweener>();
    r.finalRotation = 90.0f;
    r.UpdateTransform(2.0f);
    EXPECT_NEAR(go.transform().localEulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(TweenerTest, PlayOnStartRunsOnEveryEnable) {
    engine::GameObject& go = runtime.world().CreateGameObject("Popup");
    go.SetActive(false);
    auto& t = go.AddComponent<RecordingTweener>();
    t.playOnStart = true;
    t.duration = 0.0f;
    go.SetActive(true);
    go.SetActive(true);  // already active: no new pass
    EXPECT_EQ(t.values.size(), 2u);
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_EQ(t.values.size(), 4u);
}

}  // namespace
}  // namespace game::Utils::UI
