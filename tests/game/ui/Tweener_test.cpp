/*
 * Pins down which values a tweener writes on which frame, and what the concrete tweeners make of
 * them. With a fixed step of 0.25 seconds each pass becomes a short exact list: PlayTweener writes
 * the first values at once and every RunFrame carries the pass on. RecordingTweener keeps that
 * list, while the fixture's `finished` counts the end callback. The test of the concrete kinds
 * runs no frames, as it hands its values straight to UpdateTransform.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/tweeners/AnchoredPositionTweener.h"
#include "game/ui/tweeners/ColorAlfaTweener.h"
#include "game/ui/tweeners/ColorTweener.h"
#include "game/ui/tweeners/LocalScaleTweener.h"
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
    // The frame has to run before any PlayTweener, because a pass already adds the frame time to
    // its own time inside that call.
    TweenerTest() {
        runtime.world().clock().SetFixedStep(0.25);
        runtime.RunFrame();  // so the frame time is 0.25 from the first pass on
    }

    // The curve is the straight line from 0 to 1, so a recorded value is simply the pass's time
    // divided by its duration. With disableOnFinished set, an inactive object afterwards shows
    // that a single pass has ended.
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

// With no time to fill, the whole pass runs inside PlayTweener, callback and switching off
// included, so no frame is needed before the checks.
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
    // The first 0 is the start value shown before any delay, the second is the curve's own first
    // step at time 0. Without a delay both fall inside PlayTweener.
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
    // The delay of 0.5 takes two frames of 0.25, and the first of them writes nothing.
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
    // The time runs one step ahead of the value last written: playing wrote 0 and moved to 0.25,
    // and the two frames wrote 0.25 and 0.5 and moved to 0.5 and 0.75. The reset writes the start
    // value but leaves this time alone.
    EXPECT_EQ(t.currentTime(), 0.75f);
    runtime.RunFrame();
    EXPECT_EQ(t.values.back(), 0.75f);  // from its own time, not from the start
    // The first of these frames finds the time at 1, ends the pass and writes 1. The second shows
    // that nothing more is written or called back.
    for (int i = 0; i < 2; ++i) runtime.RunFrame();
    EXPECT_EQ(t.values.back(), 1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(t.gameObject().activeSelf());
}

TEST_F(TweenerTest, ALoopWaitsItsDelayOnEveryPassCallsBackAndStaysActive) {
    RecordingTweener& t = Make(0.25f, 0.25f, TweenerType::Loop);
    t.PlayTweener();
    // Each pass: the start, the delay's frame, then the start and end once more.
    for (int i = 0; i < 6; ++i) runtime.RunFrame();
    // Playing writes 0 and frame 1 ends the delay with another 0. Frame 2 writes 1 and, still in
    // the same frame, the next pass's start 0. Frames 3 to 6 repeat this twice, which makes ten
    // values and three callbacks, the last value being the start of a fourth pass.
    EXPECT_EQ(t.values, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(finished, 3);
    EXPECT_TRUE(t.gameObject().activeSelf());
    t.RemoveOnFinishedCallback();
    // Two frames are one full pass of this loop, so a callback still in place would have raised
    // the count to 4.
    runtime.RunFrame();
    runtime.RunFrame();
    EXPECT_EQ(finished, 3);
}

TEST_F(TweenerTest, AddingACallbackReplacesTheEarlierOne) {
    RecordingTweener& t = Make(0.0f, 0.0f, TweenerType::Once);
    int second = 0;
    // Make has already set the callback that counts `finished`, so this one takes its place and
    // that count stays at 0.
    t.AddOnFinishedCallback([&] { ++second; });
    t.PlayTweener();
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(second, 1);
}

// Positions and scales follow the curve past its ends; rotations and
// colours stop at them, and the alpha tweener leaves the colour's RGB alone.
TEST_F(TweenerTest, PositionsAndScalesExtrapolateWhileRotationsAndColoursClamp) {
    engine::GameObject& go = runtime.world().CreateGameObject("Kinds");
    go.AddComponent<engine::RectTransform>();
    auto& image = go.AddComponent<engine::Image>();
    auto& p = go.AddComponent<PositionTweener>();
    p.finalPosition = {2.0f, 0.0f, 0.0f};
    auto& a = go.AddComponent<AnchoredPositionTweener>();
    a.finalPosition = {0.0f, 4.0f, 0.0f};
    auto& sc = go.AddComponent<LocalScaleTweener>();
    sc.initialLocalScale = glm::vec3(1.0f);
    sc.finalLocalScale = glm::vec3(3.0f);
    auto& r = go.AddComponent<RotationTweener>();
    r.finalRotation = 90.0f;
    auto& c = go.AddComponent<ColorTweener>();
    c.initialColor = engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
    c.finalColor = engine::Color{1.0f, 0.5f, 0.0f, 1.0f};
    auto& alpha = go.AddComponent<ColorAlfaTweener>();
    alpha.initialAlpha = 0.2f;
    alpha.finalAlpha = 0.6f;

    const struct {
        float v;
        float x, y, scale, degrees, red, a;
    } cases[] = {
        {1.5f, 3.0f, 6.0f, 4.0f, 90.0f, 1.0f, 0.6f},
        {-0.5f, -1.0f, -2.0f, 0.0f, 0.0f, 0.0f, 0.2f},
        {0.5f, 1.0f, 2.0f, 2.0f, 45.0f, 0.5f, 0.4f},
    };
    // Each value is start + (end - start) * v: at 1.5 the scale is 1 + 2 * 1.5 = 4, while the
    // alpha stops at its end, 0.6. The tweeners share one object, so each result is read before
    // the next tweener writes. Colour goes before alpha, because the colour tweener writes an
    // alpha of its own, 1 at both ends.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.v);
        p.UpdateTransform(k.v);
        EXPECT_FLOAT_EQ(go.transform().localPosition().x, k.x);
        a.UpdateTransform(k.v);
        EXPECT_FLOAT_EQ(go.GetComponent<engine::RectTransform>()->anchoredPosition().y, k.y);
        sc.UpdateTransform(k.v);
        EXPECT_FLOAT_EQ(go.transform().localScale().z, k.scale);
        r.UpdateTransform(k.v);
        EXPECT_NEAR(go.transform().localEulerAngles().z, k.degrees, 1e-3f);
        c.UpdateTransform(k.v);
        EXPECT_FLOAT_EQ(image.color().r, k.red);
        // The colour tweener set (red, red / 2, 0); the alpha one keeps it.
        alpha.UpdateTransform(k.v);
        EXPECT_FLOAT_EQ(image.color().a, k.a);
        EXPECT_FLOAT_EQ(image.color().r, k.red);
        EXPECT_FLOAT_EQ(image.color().g, k.red * 0.5f);
    }
}

TEST_F(TweenerTest, EnablingPlaysOnlyWithPlayOnStart) {
    for (const bool playOnStart : {true, false}) {
        SCOPED_TRACE(playOnStart);
        engine::GameObject& go = runtime.world().CreateGameObject("Popup");
        // Switched off before the tweener is added, so that playOnStart and the duration are set
        // by the time the object is first enabled.
        go.SetActive(false);
        auto& t = go.AddComponent<RecordingTweener>();
        t.playOnStart = playOnStart;
        t.duration = 0.0f;
        // A pass of zero duration writes its start and its end at once, so counting values counts
        // passes: two after the first enabling, four after the second.
        const std::size_t perPass = playOnStart ? 2u : 0u;
        go.SetActive(true);
        go.SetActive(true);  // already active: no new pass
        EXPECT_EQ(t.values.size(), perPass);
        go.SetActive(false);
        go.SetActive(true);
        EXPECT_EQ(t.values.size(), 2 * perPass);
        runtime.RunFrame();
        EXPECT_EQ(t.values.size(), 2 * perPass);
    }
}

}  // namespace
}  // namespace game::Utils::UI
