#include "game/ui/MainMenuUIController.h"

#include <string>

#include <fmt/format.h>

#include "engine/core/KeyValueStore.h"
#include "engine/core/UrlOpener.h"
#include "engine/scene/World.h"
#include "game/ui/AudioManager.h"
#include "game/ui/GameUIController.h"

namespace game {

void MainMenuUIController::Awake() {
    if (engine::Button* b = howToPlayButton.get()) {
        b->onClick().Add(*this, [this] {
            AudioManager::ClickLoaded(world());
            OnHowToPlayButtonClick();
        });
    }
    // Silent: the game it starts opens with the level-up sound.
    if (engine::Button* b = playButton.get()) {
        b->onClick().Add(*this, [this] { OnPlayButtonClick(); });
    }
    if (engine::Button* b = creditsButton.get()) {
        b->onClick().Add(*this, [this] {
            AudioManager::ClickLoaded(world());
            OnCreditsButtonClick();
        });
    }
    if (engine::Button* b = howToPlayCloseButton.get()) {
        b->onClick().Add(*this, [this] {
            AudioManager::ClickLoaded(world());
            if (engine::GameObject* panel = howToPlayPanel.get()) panel->SetActive(false);
        });
    }
    if (engine::GameObject* panel = howToPlayPanel.get()) panel->SetActive(false);
}

void MainMenuUIController::Start() {
    const engine::KeyValueStore* store = world().GetService<engine::KeyValueStore>();
    const int best = store ? store->GetInt(GameUIController::kBestKey, 0) : 0;
    if (engine::Text* label = BestScore.get()) {
        label->SetText(fmt::format("Best - {0} days", best));
    }
}

void MainMenuUIController::OnHowToPlayButtonClick() {
    if (engine::GameObject* panel = howToPlayPanel.get()) panel->SetActive(true);
}

void MainMenuUIController::OnPlayButtonClick() {
    world().scenes().LoadScene(kGameSceneIndex);
}

void MainMenuUIController::OnCreditsButtonClick() {
    if (MoreGame.empty()) {
        if (engine::GameObject* panel = creditsPanel.get()) panel->SetActive(true);
        return;
    }
    if (engine::UrlOpener* opener = world().GetService<engine::UrlOpener>()) opener->Open(MoreGame);
}

}  // namespace game
