#include "game/ui/AdvertOverlay.h"

#include "engine/ads/LocalAdService.h"
#include "engine/scene/World.h"
#include "game/ui/AudioManager.h"

namespace game {
namespace {

engine::LocalAdService* LocalService(const engine::World& world) {
    return dynamic_cast<engine::LocalAdService*>(world.GetService<engine::AdClient>());
}

}  // namespace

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
    if (panel->activeSelf() != showing) panel->SetActive(showing);
}

void AdvertOverlay::Close() {
    if (engine::LocalAdService* service = LocalService(world())) service->CloseDisplay();
    if (engine::GameObject* panel = advertObject.get()) panel->SetActive(false);
}

}  // namespace game
