#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/ads/AdRequest.h"
#include "engine/ads/AdReward.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardBasedVideoAd.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class AdClient;
}

namespace game {

// The game's one contact with the advertising service (the world's
// engine::AdClient): keeps an interstitial loaded and shows it when a game is
// lost. Survives scene loads; a later copy removes itself. Every callback only
// writes an information line to the log. Without an AdClient service it does
// nothing.
class Adcontrol : public engine::Component {
public:
    // The registered controller, or nullptr.
    [[nodiscard]] static Adcontrol* instance() { return instance_.get(); }

    // Authored from the settings; identifiers at the advertising service.
    std::string AppID;
    std::string BannerID;
    std::string InterstitialID;
    std::string RewardedVideoID;

    [[nodiscard]] engine::AdRequest CreateAdvertRequest() const;
    void RequestInterstitial();
    // Shows the current interstitial, loaded or not, and requests the next at once.
    void ShowInterstitial();
    void RequestBanner();
    void RequestRewardBasedVideo();
    void ShowRewardBasedVideo();

    void HandleAdLoaded();
    void HandleAdFailedToLoad(std::string_view message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(std::string_view message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(std::string_view message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const engine::AdReward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

    // The current adverts, for the game's own checks; nullptr when none.
    [[nodiscard]] const engine::InterstitialAd* currentInterstitial() const {
        return interstitial.get();
    }
    [[nodiscard]] const engine::BannerView* currentBanner() const { return banner.get(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    [[nodiscard]] engine::AdClient* client() const;

    static inline engine::Ref<Adcontrol> instance_;

    std::unique_ptr<engine::BannerView> banner;
    std::unique_ptr<engine::InterstitialAd> interstitial;
    engine::Ref<engine::RewardBasedVideoAd> rewardBasedVideo;
    bool duplicate_ = false;
};

}  // namespace game
