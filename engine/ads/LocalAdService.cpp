/*
 * Simulates an advertising service in memory. Each advert object shares a Slot with the service's
 * Core: Load puts the slot on the loading list, and Update counts it down and answers through the
 * slot's callbacks. Show on a full-screen advert fills the single display, which stays until
 * CloseDisplay runs the stored closing callback. Adverts hold the Core weakly, and their
 * destructors clear the slot's callbacks and drop the pending load, so no answer reaches a
 * destroyed advert.
 */
#include "engine/ads/LocalAdService.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace engine {
namespace {

// The service's side of one advert object: what it loads and whom to tell.
struct Slot {
    enum class Status { Idle, Loading, Loaded, Failed, Shown };
    std::string unitId;
    Status status = Status::Idle;
    double remaining = 0.0;
    bool hidden = false;  // banners only
    // These callbacks capture the advert object by raw pointer, so its destructor must clear them:
    // the slot can live longer than the object.
    std::function<void()> loaded;
    std::function<void(const std::string&)> failed;
    // Set by interstitials only; the rewarded video passes its closing straight to Open.
    std::function<void()> closed;
};

}  // namespace

struct LocalAdService::Core {
    explicit Core(Options o) : options(std::move(o)) {}

    void Load(const std::shared_ptr<Slot>& slot) {
        // Asking again gives up an advert already loaded: IsLoaded is false until the new answer.
        slot->status = Slot::Status::Loading;
        slot->remaining = options.loadDelaySeconds;
        // A repeated request restarts the delay but keeps one entry. Listed twice, a slot with a 1
        // s delay would lose 1 s in a single 0.5 s update and be answered too early.
        if (std::find(loading.begin(), loading.end(), slot) == loading.end()) {
            loading.push_back(slot);
        }
        activity.Raise(Activity::Requested);
    }

    void Forget(const std::shared_ptr<Slot>& slot) { std::erase(loading, slot); }

    // Puts a full-screen advert up unless one is already there.
    bool Open(DisplayKind kind, const std::string& unitId, std::function<void()> close) {
        if (display) return false;
        // Display keeps its own copy of the unit id, so it stays readable after the advert object
        // is destroyed.
        display = Display{kind, unitId};
        onClose = std::move(close);
        activity.Raise(Activity::Shown);
        return true;
    }

    Options options;
    bool initialized = false;
    std::string appId;
    bool pauseWhileShown = false;
    std::vector<std::shared_ptr<Slot>> loading;  // in request order
    // Held weakly, so entries expire with their banners; creating the next banner prunes them.
    std::vector<std::weak_ptr<Slot>> banners;
    std::optional<Display> display;
    // Belongs to the advert in display: set together with it by Open and taken by CloseDisplay.
    std::function<void()> onClose;
    int interstitialsShown = 0;
    Event<Activity> activity;
};

namespace {

using Core = LocalAdService::Core;

class LocalInterstitialAd final : public InterstitialAd {
public:
    LocalInterstitialAd(std::weak_ptr<Core> core, std::string_view unitId)
        : core_(std::move(core)), slot_(std::make_shared<Slot>()) {
        slot_->unitId = std::string(unitId);
        slot_->loaded = [this] { OnAdLoaded.Raise(); };
        slot_->failed = [this](const std::string& message) { OnAdFailedToLoad.Raise(message); };
        slot_->closed = [this] { OnAdClosed.Raise(); };
    }

    ~LocalInterstitialAd() override {
        slot_->loaded = nullptr;
        slot_->failed = nullptr;
        slot_->closed = nullptr;
        if (auto core = core_.lock()) core->Forget(slot_);
    }

    void LoadAd(const AdRequest&) override {
        if (auto core = core_.lock()) core->Load(slot_);
    }

    bool IsLoaded() const override { return slot_->status == Slot::Status::Loaded; }

    void Show() override {
        auto core = core_.lock();
        if (!core || slot_->status != Slot::Status::Loaded) return;
        // The advert outlives this object on screen; its closing reaches the
        // object only while it exists.
        std::weak_ptr<Slot> slot = slot_;
        const bool opened =
            core->Open(LocalAdService::DisplayKind::Interstitial, slot_->unitId, [slot] {
                if (auto s = slot.lock(); s && s->closed) {
                    // A copy is called because a handler may destroy the advert, whose destructor
                    // clears s->closed while the call is still running.
                    auto closed = s->closed;
                    closed();
                }
            });
        // If another advert is up, this one stays Loaded and can be shown later.
        if (!opened) return;
        slot_->status = Slot::Status::Shown;
        ++core->interstitialsShown;
        OnAdOpening.Raise();
    }

private:
    std::weak_ptr<Core> core_;
    std::shared_ptr<Slot> slot_;
};

class LocalBannerView final : public BannerView {
public:
    LocalBannerView(std::weak_ptr<Core> core, std::string_view unitId)
        : core_(std::move(core)), slot_(std::make_shared<Slot>()) {
        slot_->unitId = std::string(unitId);
        slot_->loaded = [this] { OnAdLoaded.Raise(); };
        slot_->failed = [this](const std::string& message) { OnAdFailedToLoad.Raise(message); };
        if (auto c = core_.lock()) {
            std::erase_if(c->banners, [](const std::weak_ptr<Slot>& b) { return b.expired(); });
            c->banners.push_back(slot_);
        }
    }

    ~LocalBannerView() override {
        slot_->loaded = nullptr;
        slot_->failed = nullptr;
        if (auto core = core_.lock()) core->Forget(slot_);
    }

    void LoadAd(const AdRequest&) override {
        if (auto core = core_.lock()) core->Load(slot_);
    }
    // The flag is independent of loading: a banner hidden before its answer arrives stays hidden
    // once loaded.
    void Show() override { slot_->hidden = false; }
    void Hide() override { slot_->hidden = true; }

private:
    std::weak_ptr<Core> core_;
    std::shared_ptr<Slot> slot_;
};

class LocalRewardBasedVideoAd final : public RewardBasedVideoAd {
public:
    explicit LocalRewardBasedVideoAd(std::weak_ptr<Core> core)
        : core_(std::move(core)), slot_(std::make_shared<Slot>()) {
        slot_->loaded = [this] { OnAdLoaded.Raise(); };
        slot_->failed = [this](const std::string& message) { OnAdFailedToLoad.Raise(message); };
    }

    ~LocalRewardBasedVideoAd() override {
        slot_->loaded = nullptr;
        slot_->failed = nullptr;
        // The service's members are destroyed in reverse order, this player before core_, so the
        // lock still succeeds during the service's own teardown.
        if (auto core = core_.lock()) core->Forget(slot_);
    }

    void LoadAd(const AdRequest&, std::string_view unitId) override {
        // One player serves whichever unit is asked for, so the id is set on each load rather than
        // at construction.
        slot_->unitId = std::string(unitId);
        if (auto core = core_.lock()) core->Load(slot_);
    }

    bool IsLoaded() const override { return slot_->status == Slot::Status::Loaded; }

    void Show() override {
        auto core = core_.lock();
        if (!core || slot_->status != Slot::Status::Loaded) return;
        LifetimeHandle life = lifetime();
        // Copied as the video opens, so the closing callback needs no access to the Core.
        const AdReward reward = core->options.reward;
        const bool opened = core->Open(LocalAdService::DisplayKind::RewardedVideo, slot_->unitId,
                                       [this, life, reward] {
                                           if (!life->alive) return;
                                           // Watched to the end: the reward comes before the
                                           // closing.
                                           OnAdRewarded.Raise(reward);
                                           // A reward handler may bring the service down and this
                                           // player with it, so alive is read again before the
                                           // closing is raised.
                                           if (life->alive) OnAdClosed.Raise();
                                       });
        if (!opened) return;
        slot_->status = Slot::Status::Idle;  // a video is watched once; load the next
        OnAdOpening.Raise();
        OnAdStarted.Raise();
    }

private:
    std::weak_ptr<Core> core_;
    std::shared_ptr<Slot> slot_;
};

}  // namespace

// core_ is declared before rewardBasedVideo_, so it already exists when the player takes its weak
// reference.
LocalAdService::LocalAdService(Options options)
    : core_(std::make_shared<Core>(std::move(options))),
      rewardBasedVideo_(std::make_unique<LocalRewardBasedVideoAd>(core_)) {
    // The negated comparison also catches NaN, for which >= is false; both NaN and negative delays
    // become 0.
    if (!(core_->options.loadDelaySeconds >= 0.0)) core_->options.loadDelaySeconds = 0.0;
}

LocalAdService::~LocalAdService() = default;

void LocalAdService::SetAppPauseWhileAdvertShown(bool pause) {
    core_->pauseWhileShown = pause;
}

void LocalAdService::Initialize(std::string_view appId) {
    core_->initialized = true;
    core_->appId = std::string(appId);
}

std::unique_ptr<InterstitialAd> LocalAdService::CreateInterstitial(std::string_view unitId) {
    return std::make_unique<LocalInterstitialAd>(core_, unitId);
}

std::unique_ptr<BannerView> LocalAdService::CreateBanner(std::string_view unitId, BannerView::Size,
                                                         BannerView::Position) {
    return std::make_unique<LocalBannerView>(core_, unitId);
}

RewardBasedVideoAd& LocalAdService::RewardBasedVideo() {
    return *rewardBasedVideo_;
}

void LocalAdService::Update(double dtSeconds) {
    // A NaN let through would stick in remaining, and the load would never compare as due.
    if (!std::isfinite(dtSeconds) || dtSeconds < 0.0) dtSeconds = 0.0;
    Core& core = *core_;
    // Shared ownership keeps each slot valid through this pass even if a handler destroys its
    // advert; the cleared callbacks are then skipped.
    std::vector<std::shared_ptr<Slot>> due;
    for (const auto& slot : core.loading) {
        slot->remaining -= dtSeconds;
        // The tolerance absorbs rounding: taking 0.1 from 1.0 ten times in double leaves about
        // 1.4e-16, which must still count as due.
        if (slot->remaining <= 1e-9) due.push_back(slot);
    }
    if (due.empty()) return;
    // Done before any callback runs, so that a slot a handler loads again is a new entry and is
    // not erased here.
    std::erase_if(core.loading, [&due](const std::shared_ptr<Slot>& s) {
        return std::find(due.begin(), due.end(), s) != due.end();
    });
    // Answers may start new loads or destroy adverts: each callback is taken
    // out before it runs, and a load asked again meanwhile stays pending.
    for (const auto& slot : due) {
        if (slot->status != Slot::Status::Loading) continue;
        // If A and B are due together and A's handler calls LoadAd on B, B is back on the list
        // with its full delay and must not be answered now.
        if (std::find(core.loading.begin(), core.loading.end(), slot) != core.loading.end()) {
            continue;
        }
        if (core.options.failLoads) {
            slot->status = Slot::Status::Failed;
            core.activity.Raise(Activity::Failed);
            if (auto failed = slot->failed) failed(core.options.failureMessage);
        } else {
            // Set before the callbacks, so a handler that calls Show at once finds the advert
            // loaded.
            slot->status = Slot::Status::Loaded;
            core.activity.Raise(Activity::Loaded);
            if (auto loaded = slot->loaded) loaded();
        }
    }
}

const std::optional<LocalAdService::Display>& LocalAdService::CurrentDisplay() const {
    return core_->display;
}

void LocalAdService::CloseDisplay() {
    if (!core_->display) return;
    // The callback is taken out and the display emptied before anything is raised, so a closing
    // handler can put up the next advert without its display or onClose being wiped here.
    auto close = std::move(core_->onClose);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    core_->onClose = nullptr;
    core_->display.reset();
    core_->activity.Raise(Activity::Closed);
    if (close) close();
}

Event<LocalAdService::Activity>& LocalAdService::OnActivity() {
    return core_->activity;
}

void LocalAdService::SetFailLoads(bool fail) {
    core_->options.failLoads = fail;
}

bool LocalAdService::initialized() const {
    return core_->initialized;
}

const std::string& LocalAdService::appId() const {
    return core_->appId;
}

bool LocalAdService::pauseWhileAdvertShown() const {
    return core_->pauseWhileShown;
}

int LocalAdService::pendingLoadCount() const {
    return static_cast<int>(core_->loading.size());
}

int LocalAdService::interstitialsShown() const {
    return core_->interstitialsShown;
}

int LocalAdService::visibleBannerCount() const {
    int n = 0;
    for (const auto& weak : core_->banners) {
        // A slot can briefly outlive its banner while Update holds it; the cleared loaded callback
        // marks that case. A banner loading again is not counted until it is answered.
        if (auto s = weak.lock();
            s && s->status == Slot::Status::Loaded && !s->hidden && s->loaded) {
            ++n;
        }
    }
    return n;
}

}  // namespace engine
