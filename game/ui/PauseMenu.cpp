#include "game/ui/PauseMenu.h"

#include "engine/scene/World.h"
#include "game/core/GameMetaManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/SoundSettings.h"

namespace game {

namespace {
constexpr int kMenuSceneIndex = 0;
}

bool PauseMenu::isOpen() const {
    const engine::GameObject* p = panel.get();
    return p && p->activeSelf();
}

void PauseMenu::Open() {
    if (engine::GameObject* p = panel.get()) p->SetActive(true);
    world().clock().SetTimeScale(0.0f);
}

void PauseMenu::Close() {
    if (engine::GameObject* p = panel.get()) p->SetActive(false);
    if (engine::GameObject* ask = confirmPanel.get()) ask->SetActive(false);
    world().clock().SetTimeScale(1.0f);
}

void PauseMenu::Awake() {
    auto listen = [this](const engine::Ref<engine::Button>& button, auto handler) {
        if (engine::Button* b = button.get()) {
            b->onClick().Add(*this, [this, handler] {
                // A click of its own: only the HUD's rules raise the game's click event.
                AudioManager::ClickLoaded(world());
                handler();
            });
        }
    };
    listen(openButton, [this] { Open(); });
    listen(resumeButton, [this] { Close(); });
    listen(soundButton, [this] {
        if (SoundSettings* s = sound.get()) s->Show(true);
    });
    auto leave = [this] {
        Close();
        world().scenes().LoadScene(kMenuSceneIndex);
    };
    listen(menuButton, [this, leave] {
        // Without the question (an unauthored card) it leaves at once.
        if (engine::GameObject* ask = confirmPanel.get()) {
            ask->SetActive(true);
        } else {
            leave();
        }
    });
    listen(leaveButton, leave);
    listen(stayButton, [this] {
        if (engine::GameObject* ask = confirmPanel.get()) ask->SetActive(false);
    });
    if (engine::GameObject* p = panel.get()) p->SetActive(false);
    if (engine::GameObject* ask = confirmPanel.get()) ask->SetActive(false);
}

void PauseMenu::Start() {
    // A lost game has nothing left to pause.
    GameMetaManager::OnLoseGame.Add(*this, [this] {
        Close();
        if (engine::Button* b = openButton.get()) b->gameObject().SetActive(false);
    });
}

void PauseMenu::OnDestroy() {
    // The class-level list outlives the scene.
    GameMetaManager::OnLoseGame.RemoveAll(*this);
    // Leaving the scene never leaves the next one's time held.
    world().clock().SetTimeScale(1.0f);
}

}  // namespace game
