/*
 * Drives the local advert service by hand: time passes only through Update, so each test decides
 * when a load is answered. Most tests follow one path, from a load request through an update to
 * showing and closing, and compare the callbacks' order with a list. The others cover failed
 * loads, adverts released or replaced midway, and banners, which have no closing step.
 */
#include "engine/ads/LocalAdService.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

LocalAdService::Options Delay(double seconds) {
    LocalAdService::Options o;
    o.loadDelaySeconds = seconds;
    return o;
}

// Records the callbacks of one interstitial in order.
struct Recorder {
    // The callbacks keep a pointer to this recorder, so it must not be copied or moved and must
    // stay alive while the advert can still call.
    explicit Recorder(InterstitialAd& ad) {
        ad.OnAdLoaded.Add([this] { seen.push_back("loaded"); });
        ad.OnAdFailedToLoad.Add([this](const std::string& m) { seen.push_back("failed:" + m); });
        ad.OnAdOpening.Add([this] { seen.push_back("opening"); });
        ad.OnAdClosed.Add([this] { seen.push_back("closed"); });
    }
    std::vector<std::string> seen;
};

// After 0.6 of 1.0 seconds nothing may have happened; the next 0.4 completes the delay. The
// further 5.0 seconds must not bring a second answer.
TEST(LocalAdService, LoadAnswersAfterTheDelayFromUpdateOnly) {
    LocalAdService service(Delay(1.0));
    auto ad = service.CreateInterstitial("unit");
    Recorder r(*ad);
    ad->LoadAd(AdRequest{});
    EXPECT_EQ(service.pendingLoadCount(), 1);
    service.Update(0.6);
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_TRUE(r.seen.empty());
    service.Update(0.4);
    EXPECT_TRUE(ad->IsLoaded());
    service.Update(5.0);
    EXPECT_EQ(r.seen, std::vector<std::string>{"loaded"});
    EXPECT_EQ(service.pendingLoadCount(), 0);
}

// Even without a delay LoadAd must not call back from inside itself, so a caller can finish its
// own work before the answer comes.
TEST(LocalAdService, ZeroDelayStillAnswersOnTheNextUpdate) {
    LocalAdService service(Delay(0.0));
    auto ad = service.CreateInterstitial("unit");
    Recorder r(*ad);
    ad->LoadAd(AdRequest{});
    EXPECT_TRUE(r.seen.empty());
    service.Update(0.0);
    EXPECT_EQ(r.seen, std::vector<std::string>{"loaded"});
}

TEST(LocalAdService, FailingLoadsReportTheReasonAndLoadNothing) {
    LocalAdService::Options o = Delay(0.1);
    o.failLoads = true;
    LocalAdService service(o);
    auto ad = service.CreateInterstitial("unit");
    Recorder r(*ad);
    ad->LoadAd(AdRequest{});
    service.Update(0.2);
    EXPECT_FALSE(ad->IsLoaded());
    // A failed load leaves nothing to show, so this must neither fill the display nor record an
    // "opening" in the list below.
    ad->Show();
    EXPECT_FALSE(service.CurrentDisplay());
    // The test hook turns filling back on for the next request.
    service.SetFailLoads(false);
    ad->LoadAd(AdRequest{});
    service.Update(0.2);
    // Both answers come from the same advert object, so a failed request does not use it up.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"failed:No fill", "loaded"}));
}

TEST(LocalAdService, ShownAdvertStaysUntilClosedAndShowsOnce) {
    LocalAdService service(Delay(0.0));
    auto ad = service.CreateInterstitial("unit-7");
    Recorder r(*ad);
    ad->Show();  // not loaded yet: nothing
    EXPECT_FALSE(service.CurrentDisplay());
    ad->LoadAd(AdRequest{});
    service.Update(0.0);
    ad->Show();
    ASSERT_TRUE(service.CurrentDisplay());
    EXPECT_EQ(service.CurrentDisplay()->kind, LocalAdService::DisplayKind::Interstitial);
    EXPECT_EQ(service.CurrentDisplay()->unitId, "unit-7");
    // Showing uses up the load; the second Show below is therefore ignored and the count stays at
    // 1.
    EXPECT_FALSE(ad->IsLoaded());
    ad->Show();
    service.Update(1.0);
    EXPECT_EQ(service.interstitialsShown(), 1);
    service.CloseDisplay();
    EXPECT_FALSE(service.CurrentDisplay());
    EXPECT_EQ(r.seen, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST(LocalAdService, ReleasedAdvertsStayOnScreenButCallNobody) {
    LocalAdService service(Delay(0.0));
    auto shown = service.CreateInterstitial("unit");
    auto pending = service.CreateInterstitial("unit");
    // The callback shares ownership of the counter, so the count can be read after the advert that
    // held the callback is gone.
    auto closedCalls = std::make_shared<int>(0);
    shown->OnAdClosed.Add([closedCalls] { ++*closedCalls; });
    bool pendingAnswered = false;
    pending->OnAdLoaded.Add([&pendingAnswered] { pendingAnswered = true; });
    shown->LoadAd(AdRequest{});
    service.Update(0.0);
    shown->Show();
    pending->LoadAd(AdRequest{});
    // Released while on screen: the display must outlive its owner, yet closing it later must not
    // reach the callback.
    shown.reset();
    pending.reset();
    // Releasing the other advert withdraws its unanswered load, so the update below has nothing to
    // report for it.
    EXPECT_EQ(service.pendingLoadCount(), 0);
    ASSERT_TRUE(service.CurrentDisplay());
    service.Update(1.0);
    service.CloseDisplay();
    EXPECT_FALSE(service.CurrentDisplay());
    EXPECT_EQ(*closedCalls, 0);
    EXPECT_FALSE(pendingAnswered);
}

TEST(LocalAdService, CallbacksMayReplaceTheAdvertThatAnswers) {
    LocalAdService service(Delay(0.0));
    std::unique_ptr<InterstitialAd> ad;
    int loads = 0;
    // Like a controller that asks for a fresh advert from inside a callback.
    std::function<void()> request = [&] {
        // The assignment destroys the advert whose callback is still running, which the service
        // must survive. The lambdas refer only to locals of the test, not to the advert.
        ad = service.CreateInterstitial("unit");
        ad->OnAdLoaded.Add([&] {
            // The first and second answers ask again and the third does not, so loads stops at 3
            // however many updates follow.
            if (++loads < 3) request();
        });
        ad->LoadAd(AdRequest{});
    };
    request();
    for (int i = 0; i < 5; ++i) service.Update(0.0);
    EXPECT_EQ(loads, 3);
    EXPECT_TRUE(ad->IsLoaded());
}

TEST(LocalAdService, RewardedVideoRewardsBeforeClosing) {
    LocalAdService::Options o = Delay(0.0);
    o.reward = AdReward{"gems", 5.0};
    LocalAdService service(o);
    RewardBasedVideoAd& video = service.RewardBasedVideo();
    std::vector<std::string> seen;
    video.OnAdOpening.Add([&] { seen.push_back("opening"); });
    video.OnAdStarted.Add([&] { seen.push_back("started"); });
    // Records the reward's type, so "gems" in the list also shows that the configured reward
    // reaches the callback; the amount is not checked.
    video.OnAdRewarded.Add([&](const AdReward& r) { seen.push_back(r.type); });
    video.OnAdClosed.Add([&] { seen.push_back("closed"); });
    // Nothing is loaded yet, so no callback may run.
    video.Show();
    EXPECT_TRUE(seen.empty());
    video.LoadAd(AdRequest{}, "video-unit");
    service.Update(0.0);
    ASSERT_TRUE(video.IsLoaded());
    video.Show();
    ASSERT_TRUE(service.CurrentDisplay());
    EXPECT_EQ(service.CurrentDisplay()->kind, LocalAdService::DisplayKind::RewardedVideo);
    EXPECT_FALSE(video.IsLoaded());
    service.CloseDisplay();
    EXPECT_EQ(seen, (std::vector<std::string>{"opening", "started", "gems", "closed"}));
}

TEST(LocalAdService, BannersShowOnceLoadedUntilHiddenOrGone) {
    LocalAdService service(Delay(0.5));
    service.Initialize("app-1");
    service.SetAppPauseWhileAdvertShown(true);
    EXPECT_TRUE(service.initialized());
    EXPECT_EQ(service.appId(), "app-1");
    EXPECT_TRUE(service.pauseWhileAdvertShown());
    auto banner =
        service.CreateBanner("b", BannerView::Size::SmartBanner, BannerView::Position::Bottom);
    banner->LoadAd(AdRequest{});
    // Still inside the 0.5 second delay. The banner then appears by itself once loaded, with no
    // call to Show.
    EXPECT_EQ(service.visibleBannerCount(), 0);
    service.Update(0.5);
    EXPECT_EQ(service.visibleBannerCount(), 1);
    banner->Hide();
    EXPECT_EQ(service.visibleBannerCount(), 0);
    // Asked to show again first, so that the final 0 tests the release of the banner and not the
    // earlier Hide.
    banner->Show();
    banner.reset();
    EXPECT_EQ(service.visibleBannerCount(), 0);
}

}  // namespace
}  // namespace engine
