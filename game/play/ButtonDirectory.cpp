#include "game/play/ButtonDirectory.h"

#include <charconv>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/core/GameMetaManager.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeUIController.h"
#include "game/hiring/EmployeeManager.h"
#include "game/ui/AdvertOverlay.h"
#include "game/ui/GameUIController.h"
#include "game/ui/MainMenuUIController.h"

namespace game {
namespace {

engine::Button* childButton(engine::GameObject* panel, std::string_view path) {
    if (!panel) return nullptr;
    engine::Transform* t = panel->transform().Find(path);
    return t ? t->gameObject().GetComponent<engine::Button>() : nullptr;
}

void employeeButtons(const EmployeeController& e, int number,
                     std::vector<ButtonDirectory::Entry>& out) {
    const EmployeeUIController* bubble = e.EmployeeUIController();
    if (!bubble) return;
    const std::string prefix = "employee " + std::to_string(number) + " ";
    const std::pair<const char*, engine::Button*> buttons[] = {
        {"force-work", childButton(bubble->forceWork.get(), "Button")},
        {"fire", childButton(bubble->fire.get(), "Button")},
        {"request-accept", childButton(bubble->answerRequest.get(), "Accept")},
        {"request-decline", childButton(bubble->answerRequest.get(), "Decline")},
    };
    for (const auto& [name, button] : buttons) {
        if (button) out.push_back({prefix + name, button});
    }
}

}  // namespace

void ButtonDirectory::Refresh(engine::World& world) {
    menu_ = world.FindObjectOfType<MainMenuUIController>(true);
    hud_ = world.FindObjectOfType<GameUIController>(true);
    overlay_ = world.FindObjectOfType<AdvertOverlay>(true);
}

std::vector<ButtonDirectory::Entry> ButtonDirectory::All() const {
    std::vector<Entry> out;
    auto add = [&out](const char* name, engine::Button* b) {
        if (b) out.push_back({name, b});
    };
    if (const MainMenuUIController* menu = menu_.get()) {
        add("play", menu->playButton.get());
        add("credits", menu->creditsButton.get());
        add("how-to-play", menu->howToPlayButton.get());
        add("how-to-play-close", childButton(menu->howToPlayPanel.get(), "Close"));
    }
    if (const GameUIController* hud = hud_.get()) {
        add("cv-accept", hud->cvAcceptButton.get());
        add("cv-reject", hud->cvRejectButton.get());
        add("gameover-play-again", hud->gameOverPlayAgainButton.get());
        add("gameover-menu", hud->gameOverMenuButton.get());
        add("gameover-share", hud->gameOverTweetButton.get());
    }
    if (const AdvertOverlay* overlay = overlay_.get()) {
        add("advert-close", overlay->closeButton.get());
    }
    // Only in a game: asking the coordinator elsewhere would log its warning.
    if (hud_) {
        if (EmployeeManager* roster = GameMetaManager::Employee()) {
            const auto& hired = roster->HireOrder();
            for (std::size_t i = 0; i < hired.size(); ++i) {
                if (const EmployeeController* e = hired[i].get()) {
                    employeeButtons(*e, static_cast<int>(i) + 1, out);
                }
            }
        }
    }
    return out;
}

engine::Button* ButtonDirectory::Find(std::string_view name) const {
    for (const Entry& e : All()) {
        if (e.name == name) return e.button;
    }
    return nullptr;
}

}  // namespace game
