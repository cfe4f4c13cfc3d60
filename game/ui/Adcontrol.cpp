/*
 * Keeps one ad controller alive across scene loads and drives three kinds of advert through the ad
 * client service. Awake settles which instance stays; Start then initialises the client,
 * subscribes to the rewarded video and asks for the first interstitial. The interstitial and the
 * banner are owned here and built anew for each request, while the video is one shared object that
 * is loaded again. The handlers only write to the log, and without a client the requests do
 * nothing.
 */
#include "game/ui/Adcontrol.h"

#include <fmt/format.h>

#include "engine/ads/AdClient.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace game {

void Adcontrol::Awake() {
    world().DontDestroyOnLoad(gameObject());
    // The first controller to wake becomes the instance. One that wakes later, for example when
    // its scene is loaded again, finds instance_ taken and removes its own game object.
    if (!instance_) {
        instance_ = engine::Ref<Adcontrol>(this);
    } else if (instance_.get() != this) {
        // Start tests this flag, so a duplicate neither initialises the client nor subscribes,
        // even if its Start still runs before it is destroyed.
        duplicate_ = true;
        world().Destroy(gameObject());
    }
}

void Adcontrol::Start() {
    if (duplicate_) return;
    engine::AdClient* ads = client();
    if (!ads) return;
    ads->SetAppPauseWhileAdvertShown(true);
    ads->Initialize(AppID);

    // Set only here, after the duplicate and client checks. The methods that use the video test it
    // first, so they can be called earlier without harm.
    rewardBasedVideo = &ads->RewardBasedVideo();
    engine::RewardBasedVideoAd& video = *rewardBasedVideo;
    // The video belongs to the service and outlives this controller: every
    // handler is owned by the controller, so none runs after it is gone.
    video.OnAdLoaded.Add(*this, [this] { HandleRewardBasedVideoLoaded(); });
    video.OnAdFailedToLoad.Add(
        *this, [this](const std::string& m) { HandleRewardBasedVideoFailedToLoad(m); });
    video.OnAdOpening.Add(*this, [this] { HandleRewardBasedVideoOpened(); });
    video.OnAdStarted.Add(*this, [this] { HandleRewardBasedVideoStarted(); });
    video.OnAdRewarded.Add(
        *this, [this](const engine::AdReward& r) { HandleRewardBasedVideoRewarded(r); });
    video.OnAdClosed.Add(*this, [this] { HandleRewardBasedVideoClosed(); });
    video.OnAdLeavingApplication.Add(*this, [this] { HandleRewardBasedVideoLeftApplication(); });

    RequestInterstitial();
}

// The video lives on, so its handlers are taken off one event at a time; a new subscription in
// Start needs its line here too. The interstitial and the banner are destroyed together with their
// handlers.
void Adcontrol::OnDestroy() {
    if (engine::RewardBasedVideoAd* video = rewardBasedVideo.get()) {
        video->OnAdLoaded.RemoveAll(*this);
        video->OnAdFailedToLoad.RemoveAll(*this);
        video->OnAdOpening.RemoveAll(*this);
        video->OnAdStarted.RemoveAll(*this);
        video->OnAdRewarded.RemoveAll(*this);
        video->OnAdClosed.RemoveAll(*this);
        video->OnAdLeavingApplication.RemoveAll(*this);
    }
    interstitial.reset();
    banner.reset();
}

engine::AdClient* Adcontrol::client() const {
    return world().GetService<engine::AdClient>();
}

// Interstitial, banner and video requests all come through here, so a tag set here applies to
// every kind of advert.
engine::AdRequest Adcontrol::CreateAdvertRequest() const {
    engine::AdRequest request;
    request.tagForChildDirectedTreatment = false;
    return request;
}

void Adcontrol::RequestInterstitial() {
    engine::AdClient* ads = client();
    if (!ads) return;
    // Lets go of the old advert before asking for the next, so this controller never owns two at
    // once.
    interstitial.reset();
    interstitial = ads->CreateInterstitial(InterstitialID);
    engine::InterstitialAd& ad = *interstitial;
    // These handlers have no owner, unlike the video's: they capture `this` and live in an advert
    // that the controller itself owns. They are added before LoadAd so that a result reported
    // during that call is not missed.
    ad.OnAdLoaded.Add([this] { HandleInterstitialLoaded(); });
    ad.OnAdFailedToLoad.Add([this](const std::string& m) { HandleInterstitialFailedToLoad(m); });
    ad.OnAdOpening.Add([this] { HandleInterstitialOpened(); });
    ad.OnAdClosed.Add([this] { HandleInterstitialClosed(); });
    ad.OnAdLeavingApplication.Add([this] { HandleInterstitialLeftApplication(); });
    ad.LoadAd(CreateAdvertRequest());
}

void Adcontrol::ShowInterstitial() {
    if (interstitial) interstitial->Show();
    RequestInterstitial();
}

// Start does not ask for a banner, so one appears only after a call to this. A repeated call
// replaces the current banner with a new one.
void Adcontrol::RequestBanner() {
    engine::AdClient* ads = client();
    if (!ads) return;
    banner.reset();
    banner = ads->CreateBanner(BannerID, engine::BannerView::Size::SmartBanner,
                               engine::BannerView::Position::Bottom);
    engine::BannerView& view = *banner;
    view.OnAdLoaded.Add([this] { HandleAdLoaded(); });
    view.OnAdFailedToLoad.Add([this](const std::string& m) { HandleAdFailedToLoad(m); });
    view.OnAdOpening.Add([this] { HandleAdOpened(); });
    view.OnAdClosed.Add([this] { HandleAdClosed(); });
    view.OnAdLeavingApplication.Add([this] { HandleAdLeftApplication(); });
    view.LoadAd(CreateAdvertRequest());
}

// Loads into the shared video object, so the handlers added in Start stay attached and must not be
// added again.
void Adcontrol::RequestRewardBasedVideo() {
    if (engine::RewardBasedVideoAd* video = rewardBasedVideo.get()) {
        video->LoadAd(CreateAdvertRequest(), RewardedVideoID);
    }
}

void Adcontrol::ShowRewardBasedVideo() {
    engine::RewardBasedVideoAd* video = rewardBasedVideo.get();
    // A missing video and one that has not loaded end in the same log line. Nothing is loaded from
    // here: the caller has to use RequestRewardBasedVideo first and wait for the load.
    if (video && video->IsLoaded()) {
        video->Show();
    } else {
        engine::Log::Info("Reward based video ad is not ready yet");
    }
}

void Adcontrol::HandleAdLoaded() {
    engine::Log::Info("HandleAdLoaded event received");
}

// The message is a view of the caller's string, so it is formatted during the call and not kept.
void Adcontrol::HandleAdFailedToLoad(std::string_view message) {
    engine::Log::Info(
        fmt::format("HandleFailedToReceiveAd event received with message: {0}", message));
}

void Adcontrol::HandleAdOpened() {
    engine::Log::Info("HandleAdOpened event received");
}

void Adcontrol::HandleAdClosed() {
    engine::Log::Info("HandleAdClosed event received");
}

void Adcontrol::HandleAdLeftApplication() {
    engine::Log::Info("HandleAdLeftApplication event received");
}

void Adcontrol::HandleInterstitialLoaded() {
    engine::Log::Info("HandleInterstitialLoaded event received");
}

void Adcontrol::HandleInterstitialFailedToLoad(std::string_view message) {
    engine::Log::Info(
        fmt::format("HandleInterstitialFailedToLoad event received with message: {0}", message));
}

void Adcontrol::HandleInterstitialOpened() {
    engine::Log::Info("HandleInterstitialOpened event received");
}

void Adcontrol::HandleInterstitialClosed() {
    engine::Log::Info("HandleInterstitialClosed event received");
}

void Adcontrol::HandleInterstitialLeftApplication() {
    engine::Log::Info("HandleInterstitialLeftApplication event received");
}

void Adcontrol::HandleRewardBasedVideoLoaded() {
    engine::Log::Info("HandleRewardBasedVideoLoaded event received");
}

void Adcontrol::HandleRewardBasedVideoFailedToLoad(std::string_view message) {
    engine::Log::Info(fmt::format(
        "HandleRewardBasedVideoFailedToLoad event received with message: {0}", message));
}

void Adcontrol::HandleRewardBasedVideoOpened() {
    engine::Log::Info("HandleRewardBasedVideoOpened event received");
}

void Adcontrol::HandleRewardBasedVideoStarted() {
    engine::Log::Info("HandleRewardBasedVideoStarted event received");
}

// The amount comes before the type: a reward of 10 with type "coins" is logged as "received for 10
// coins".
void Adcontrol::HandleRewardBasedVideoRewarded(const engine::AdReward& reward) {
    engine::Log::Info(fmt::format("HandleRewardBasedVideoRewarded event received for {0} {1}",
                                  reward.amount, reward.type));
}

void Adcontrol::HandleRewardBasedVideoClosed() {
    engine::Log::Info("HandleRewardBasedVideoClosed event received");
}

void Adcontrol::HandleRewardBasedVideoLeftApplication() {
    engine::Log::Info("HandleRewardBasedVideoLeftApplication event received");
}

}  // namespace game
