#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ads/AdClient.h"
#include "engine/core/Event.h"

namespace engine {

// An advertising service that lives inside the game, for desktops where no
// real one exists. It behaves like one and never touches the network:
// requests fill after a delay or fail, callbacks arrive from Update, and a
// shown interstitial or video is a full-screen advert that stays up until the
// player closes it (CloseDisplay). Whoever draws the screen shows
// CurrentDisplay() over the game.
class LocalAdService final : public AdClient {
public:
    struct Options {
        // Seconds of frame time from a load request to its answer, >= 0.
        double loadDelaySeconds = 1.0;
        // Every request fails with failureMessage instead of filling.
        bool failLoads = false;
        std::string failureMessage = "No fill";
        // What a watched video grants.
        AdReward reward{"coins", 1.0};
    };

    enum class DisplayKind { Interstitial, RewardedVideo };
    // The advert on screen.
    struct Display {
        DisplayKind kind;
        std::string unitId;
    };

    // What the service does, as it happens, for whoever follows a run (the
    // trace): a load asked for, its answer, an advert put up and closed.
    enum class Activity { Requested, Loaded, Failed, Shown, Closed };

    explicit LocalAdService(Options options);
    ~LocalAdService() override;
    LocalAdService(const LocalAdService&) = delete;
    LocalAdService& operator=(const LocalAdService&) = delete;

    void SetAppPauseWhileAdvertShown(bool pause) override;
    void Initialize(std::string_view appId) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) override;
    std::unique_ptr<BannerView> CreateBanner(std::string_view unitId, BannerView::Size size,
                                             BannerView::Position position) override;
    RewardBasedVideoAd& RewardBasedVideo() override;
    void Update(double dtSeconds) override;

    // The full-screen advert up now, if any.
    [[nodiscard]] const std::optional<Display>& CurrentDisplay() const;
    // The player closes the advert on screen; its closed callbacks follow at once.
    void CloseDisplay();

    [[nodiscard]] Event<Activity>& OnActivity();

    // Test hook and setting: from now on every answer fails (or fills again).
    void SetFailLoads(bool fail);

    [[nodiscard]] bool initialized() const;
    [[nodiscard]] const std::string& appId() const;
    [[nodiscard]] bool pauseWhileAdvertShown() const;
    // Loads asked for and not yet answered.
    [[nodiscard]] int pendingLoadCount() const;
    // Interstitials put on screen over the run.
    [[nodiscard]] int interstitialsShown() const;
    // Banners loaded, not hidden and not destroyed.
    [[nodiscard]] int visibleBannerCount() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;  // adverts hold it weakly, so none outlives its use
    std::unique_ptr<RewardBasedVideoAd> rewardBasedVideo_;
};

}  // namespace engine
