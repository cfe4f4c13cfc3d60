/*
 * Mirrors the advert held by the local advertising service onto an authored panel. Update asks the
 * service each frame what it is displaying and switches the panel to match, so the service decides
 * and the panel follows. showing_ remembers the previous frame, which lets the tip be picked once
 * per advert. The close button works the other way: it ends the display in the service and hides
 * the panel at once.
 */
#include "game/ui/AdvertOverlay.h"

#include <iterator>

#include "engine/ads/LocalAdService.h"
#include "engine/scene/World.h"
#include "game/ui/AudioManager.h"

namespace game {
namespace {

engine::LocalAdService* LocalService(const engine::World& world) {
    // A missing service and one of another class both come out as nullptr, so callers need only
    // one check.
    return dynamic_cast<engine::LocalAdService*>(world.GetService<engine::AdClient>());
}

// Each true of the game as it is played.
constexpr const char* kTips[] = {
    "The bar under the money counts up to the next office. Below $ 0 it counts the days you have "
    "left instead.",
    "The face beside an employee is their mood. A frown means the next No makes them rage.",
    "A bigger office brings more desks, and a higher daily cost: keep enough money for it.",
    "An employee smashing their computer costs money every second until you fire them.",
    "Happier candidates cost more to hire, and take more Nos before they rage.",
    "Escape or the Pause button stops the clock. Enter hires, Backspace passes on a CV.",
};

static_assert(std::size(kTips) == AdvertOverlay::kTipCount);

}  // namespace

const char* AdvertOverlay::Tip(int shown) {
    const int n = AdvertOverlay::kTipCount;
    // The remainder keeps the sign of its left operand in C++, so n is added before a second
    // remainder: -1 gives -1, then 5, the last tip; 7 gives 1, then 7, then 1.
    const int i = ((shown % n) + n) % n;
    return kTips[i];
}

void AdvertOverlay::Awake() {
    if (engine::Button* b = closeButton.get()) {
        b->onClick().Add(*this, [this] {
            AudioManager::ClickLoaded(world());
            Close();
        });
    }
    if (engine::GameObject* panel = advertObject.get()) panel->SetActive(false);
}

void AdvertOverlay::Update() {
    engine::GameObject* panel = advertObject.get();
    if (!panel) return;
    const engine::LocalAdService* service = LocalService(world());
    const bool showing = service && service->CurrentDisplay().has_value();
    if (showing && kindText) {
        kindText->SetText(service->CurrentDisplay()->kind ==
                                  engine::LocalAdService::DisplayKind::RewardedVideo
                              ? "Advertisement - rewarded video"
                              : "Advertisement");
    }
    // Only on the frame the advert appears; otherwise the text would be set again on every frame.
    if (showing && !showing_ && tipText) tipText->SetText(Tip(service->interstitialsShown()));
    showing_ = showing;
    if (panel->activeSelf() != showing) panel->SetActive(showing);
}

void AdvertOverlay::Close() {
    if (engine::LocalAdService* service = LocalService(world())) service->CloseDisplay();
    if (engine::GameObject* panel = advertObject.get()) panel->SetActive(false);
}

}  // namespace game
