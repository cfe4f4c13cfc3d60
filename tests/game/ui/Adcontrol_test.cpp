/*
 * Runs the advert controller against a local ad service on a fixed clock, so loads finish after a
 * known number of frames. The fixture installs the service, adds a controller and one driver, and
 * steps the world; the tests then look at the service's state and at the log lines the
 * controller's callbacks write. The last test calls the callbacks directly, with no service or
 * frames.
 */
#include "game/ui/Adcontrol.h"

#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ads/AdClientDriver.h"
#include "engine/ads/LocalAdService.h"
#include "engine/app/Runtime.h"
#include "engine/core/ScopedLogCapture.h"
#include "engine/scene/World.h"

namespace game {
namespace {

using engine::LocalAdService;

class AdcontrolTest : public testing::Test {
protected:
    void SetUp() override {
        // At 0.1 seconds a frame, a load of 0.25 seconds is still pending two frames after it was
        // asked for, while five frames are enough to finish it. The frame counts in the tests rest
        // on these two numbers.
        world().clock().SetFixedStep(0.1);
        LocalAdService::Options o;
        o.loadDelaySeconds = 0.25;
        // The world takes ownership and the fixture keeps a plain pointer for its checks. The cast
        // down holds because the object just handed over is a LocalAdService.
        service_ = &static_cast<LocalAdService&>(
            world().SetService<engine::AdClient>(std::make_unique<LocalAdService>(o)));
    }

    engine::World& world() { return runtime_.world(); }

    // The IDs are set after the component is added, so they are in place only because the
    // controller reads them on its first frame. Run no frame between adding it and setting them.
    Adcontrol& MakeController() {
        engine::GameObject& go = world().CreateGameObject("Adverts");
        auto& ads = go.AddComponent<Adcontrol>();
        ads.AppID = "app-id";
        ads.InterstitialID = "interstitial-id";
        ads.RewardedVideoID = "video-id";
        // A second controller shares the first driver, which is kept across scene loads so that
        // the service goes on being driven in a new scene.
        if (!driven_) {
            engine::GameObject& driver = world().CreateGameObject("AdClientDriver");
            driver.AddComponent<engine::AdClientDriver>();
            world().DontDestroyOnLoad(driver);
            driven_ = true;
        }
        return ads;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime_.RunFrame();
    }

    engine::Runtime runtime_;
    // Not owned: it points into the world held by runtime_ and is valid only as long as that is.
    LocalAdService* service_ = nullptr;
    bool driven_ = false;
};

TEST_F(AdcontrolTest, FirstFrameInitialisesAndKeepsAnInterstitialLoaded) {
    engine::ScopedLogCapture log;
    Adcontrol& ads = MakeController();
    // The instance is registered as soon as the component is added, before any frame has run.
    EXPECT_EQ(Adcontrol::instance(), &ads);
    Frames(1);
    EXPECT_TRUE(service_->initialized());
    EXPECT_EQ(service_->appId(), "app-id");
    EXPECT_TRUE(service_->pauseWhileAdvertShown());
    // After one frame the interstitial has been requested but is not loaded yet; the next four
    // frames carry it past the delay.
    ASSERT_NE(ads.currentInterstitial(), nullptr);
    Frames(4);
    EXPECT_TRUE(ads.currentInterstitial()->IsLoaded());
    EXPECT_TRUE(log.Contains("HandleInterstitialLoaded event received"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

TEST_F(AdcontrolTest, ShowingPutsTheAdvertUpAndRequestsTheNextAtOnce) {
    Adcontrol& ads = MakeController();
    Frames(5);
    engine::ScopedLogCapture log;
    ads.ShowInterstitial();
    ASSERT_TRUE(service_->CurrentDisplay());
    EXPECT_EQ(service_->CurrentDisplay()->unitId, "interstitial-id");
    EXPECT_EQ(service_->interstitialsShown(), 1);
    // The current interstitial is already the replacement, not the advert on screen, which is why
    // it is unloaded and one load is pending.
    EXPECT_FALSE(ads.currentInterstitial()->IsLoaded());
    EXPECT_EQ(service_->pendingLoadCount(), 1);
    EXPECT_TRUE(log.Contains("HandleInterstitialOpened event received"));
    service_->CloseDisplay();
    Frames(5);
    EXPECT_TRUE(ads.currentInterstitial()->IsLoaded());
}

TEST_F(AdcontrolTest, FailedLoadIsOnlyLoggedAndTheNextShowAsksAgain) {
    service_->SetFailLoads(true);
    engine::ScopedLogCapture log;
    Adcontrol& ads = MakeController();
    Frames(5);
    EXPECT_TRUE(
        log.Contains("HandleInterstitialFailedToLoad event received with message: No fill"));
    // A load without an advert to fill it is a normal outcome, so it must stay below warning
    // level.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u);
    // With nothing loaded, the call shows nothing and starts a new load instead.
    ads.ShowInterstitial();
    EXPECT_FALSE(service_->CurrentDisplay());
    EXPECT_EQ(service_->pendingLoadCount(), 1);
    // The load requested just above is still waiting out its delay, so clearing the flag now is
    // enough for it to succeed.
    service_->SetFailLoads(false);
    Frames(5);
    ads.ShowInterstitial();
    EXPECT_TRUE(service_->CurrentDisplay());
}

TEST_F(AdcontrolTest, ALaterCopyRemovesItselfAndBothSurviveNothingElse) {
    Adcontrol& first = MakeController();
    Frames(1);
    Adcontrol& second = MakeController();
    // The copy is destroyed during the next frame, after which the plain reference must not be
    // used. The Ref turns false instead.
    engine::Ref<Adcontrol> secondRef(second);
    Frames(1);
    EXPECT_EQ(Adcontrol::instance(), &first);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(world().FindObjectsOfType<Adcontrol>().size(), 1u);
    // Only the first asked for an interstitial.
    EXPECT_EQ(service_->pendingLoadCount(), 1);

    // The empty scene creates nothing, so an instance found after the load must have been carried
    // over.
    world().scenes().Register(0, "Empty", [](engine::World&) {});
    world().scenes().LoadScene(0);
    Frames(1);
    EXPECT_EQ(Adcontrol::instance(), &first);
}

TEST_F(AdcontrolTest, RewardedVideoNotReadyIsLogged) {
    Adcontrol& ads = MakeController();
    Frames(1);
    engine::ScopedLogCapture log;
    // No video has been requested, so the call only logs. The explicit request further down is
    // what makes one available.
    ads.ShowRewardBasedVideo();
    EXPECT_TRUE(log.Contains("Reward based video ad is not ready yet"));
    ads.RequestRewardBasedVideo();
    Frames(5);
    ads.ShowRewardBasedVideo();
    service_->CloseDisplay();
    EXPECT_TRUE(log.Contains("HandleRewardBasedVideoLoaded event received"));
    EXPECT_TRUE(log.Contains("HandleRewardBasedVideoRewarded event received for 1 coins"));
    EXPECT_TRUE(log.Contains("HandleRewardBasedVideoClosed event received"));
}

TEST_F(AdcontrolTest, NoVideoHandlerRunsAfterTheControllerIsGone) {
    Adcontrol& ads = MakeController();
    Frames(1);
    ads.RequestRewardBasedVideo();
    // The controller goes while its video is still loading, so the load finishes with nobody to
    // receive it.
    world().Destroy(ads.gameObject());
    Frames(1);
    engine::ScopedLogCapture log;
    // Half a second, past the load delay, so a handler left behind would have run and logged by
    // now.
    Frames(5);
    EXPECT_TRUE(log.lines().empty());
    // The service's video object outlives the controller, so the controller has to take its
    // handlers off it when it goes.
    EXPECT_EQ(service_->RewardBasedVideo().OnAdLoaded.Count(), 0u);
    EXPECT_EQ(Adcontrol::instance(), nullptr);
}

TEST(AdcontrolLog, EachCallbackWritesItsInformationLine) {
    engine::Runtime runtime;
    auto& ads = runtime.world().CreateGameObject().AddComponent<Adcontrol>();
    const struct {
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*call)(Adcontrol&);
        const char* line;
    } cases[] = {
        {[](Adcontrol& a) { a.HandleAdLoaded(); }, "HandleAdLoaded event received"},
        {[](Adcontrol& a) { a.HandleAdFailedToLoad("x"); },
         "HandleFailedToReceiveAd event received with message: x"},
        {[](Adcontrol& a) { a.HandleAdOpened(); }, "HandleAdOpened event received"},
        {[](Adcontrol& a) { a.HandleAdClosed(); }, "HandleAdClosed event received"},
        {[](Adcontrol& a) { a.HandleAdLeftApplication(); },
         "HandleAdLeftApplication event received"},
        {[](Adcontrol& a) { a.HandleInterstitialLeftApplication(); },
         "HandleInterstitialLeftApplication event received"},
        {[](Adcontrol& a) { a.HandleInterstitialClosed(); },
         "HandleInterstitialClosed event received"},
        {[](Adcontrol& a) { a.HandleRewardBasedVideoFailedToLoad("y"); },
         "HandleRewardBasedVideoFailedToLoad event received with message: y"},
        {[](Adcontrol& a) { a.HandleRewardBasedVideoOpened(); },
         "HandleRewardBasedVideoOpened event received"},
        {[](Adcontrol& a) { a.HandleRewardBasedVideoStarted(); },
         "HandleRewardBasedVideoStarted event received"},
        {[](Adcontrol& a) {
             // The amount is written without padding zeros: 2.5 here, and 1 for the whole coin in
             // the video test.
             a.HandleRewardBasedVideoRewarded({"gold", 2.5});
         },
         "HandleRewardBasedVideoRewarded event received for 2.5 gold"},
        {[](Adcontrol& a) { a.HandleRewardBasedVideoLeftApplication(); },
         "HandleRewardBasedVideoLeftApplication event received"},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps earlier lines out, so exactly one line is expected.
        // The assertion on the size also guards the index into the lines.
        engine::ScopedLogCapture log;
        c.call(ads);
        ASSERT_EQ(log.lines().size(), 1u) << c.line;
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Info);
        EXPECT_EQ(log.lines()[0].text, c.line);
    }
}

}  // namespace
}  // namespace game
