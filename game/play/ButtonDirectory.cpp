/*
 * Resolves button names to live engine::Button pointers, for the game's screens and for the
 * bubbles of hired employees. Refresh stores references to the scene's screen components, and
 * later lookups read the button fields through them, so a screen can be found only after a
 * Refresh. One visitor fixes the names and order of the screen buttons and serves both the search
 * by name and the full listing. Employee buttons are reached through the roster's hire order, and
 * only while the game's HUD is present; single lookups keep what they found in bubbles_, which
 * Track enlarges and Refresh empties.
 */
#include "game/play/ButtonDirectory.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/core/GameMetaManager.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeUIController.h"
#include "game/hiring/EmployeeManager.h"
#include "game/ui/AdvertOverlay.h"
#include "game/ui/FirstGameHints.h"
#include "game/ui/GameUIController.h"
#include "game/ui/MainMenuUIController.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SoundSettings.h"

namespace game {
namespace {

// A null panel or a path that matches nothing gives nullptr, so callers can pass an unassigned
// panel without checking it first.
engine::Button* childButton(engine::GameObject* panel, std::string_view path) {
    if (!panel) return nullptr;
    engine::Transform* t = panel->transform().Find(path);
    return t ? t->gameObject().GetComponent<engine::Button>() : nullptr;
}

// The names of a bubble's buttons, in the directory's order.
constexpr std::string_view kBubbleButtons[] = {"force-work", "fire", "request-accept",
                                               "request-decline"};

// Accept and decline share the answerRequest panel and differ only by child, while the other two
// have a panel each. A name added to kBubbleButtons needs a branch here, or it resolves to
// nullptr.
engine::Button* employeeButton(const EmployeeUIController& bubble, std::string_view name) {
    if (name == "force-work") return childButton(bubble.forceWork.get(), "Button");
    if (name == "fire") return childButton(bubble.fire.get(), "Button");
    if (name == "request-accept") return childButton(bubble.answerRequest.get(), "Accept");
    if (name == "request-decline") return childButton(bubble.answerRequest.get(), "Decline");
    return nullptr;
}

// The number counts from 1, and the names built here must keep the form that Find parses, such as
// "employee 3 fire". Buttons the bubble lacks are left out of the list.
void employeeButtons(const EmployeeController& e, int number,
                     std::vector<ButtonDirectory::Entry>& out) {
    const EmployeeUIController* bubble = e.EmployeeUIController();
    if (!bubble) return;
    const std::string prefix = "employee " + std::to_string(number) + " ";
    for (std::string_view name : kBubbleButtons) {
        if (engine::Button* button = employeeButton(*bubble, name)) {
            out.push_back({prefix + std::string(name), button});
        }
    }
}

}  // namespace

void ButtonDirectory::Refresh(engine::World& world) {
    menu_ = world.FindObjectOfType<MainMenuUIController>(true);
    hud_ = world.FindObjectOfType<GameUIController>(true);
    overlay_ = world.FindObjectOfType<AdvertOverlay>(true);
    pause_ = world.FindObjectOfType<PauseMenu>(true);
    sound_ = world.FindObjectOfType<SoundSettings>(true);
    hints_ = world.FindObjectOfType<FirstGameHints>(true);
    // Entries are keyed by hire index, which starts again with each game, so none may carry over
    // into the next scene.
    bubbles_.clear();
}

template <class Visit>
engine::Button* ButtonDirectory::forEachScreenButton(Visit visit) const {
    engine::Button* found = nullptr;
    auto add = [&](std::string_view name, engine::Button* b) {
        // Once a button is accepted, the remaining add calls still run but no longer reach visit,
        // so the first match in order wins. Unassigned buttons are never passed to visit.
        if (!found && b && visit(name, *b)) found = b;
    };
    if (const MainMenuUIController* menu = menu_.get()) {
        add("play", menu->playButton.get());
        add("credits", menu->creditsButton.get());
        add("how-to-play", menu->howToPlayButton.get());
        add("how-to-play-close", childButton(menu->howToPlayPanel.get(), "Card/Close"));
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
    if (const PauseMenu* pause = pause_.get()) {
        add("pause", pause->openButton.get());
        add("pause-resume", pause->resumeButton.get());
        add("pause-sound", pause->soundButton.get());
        add("pause-menu", pause->menuButton.get());
        add("pause-leave", pause->leaveButton.get());
        add("pause-stay", pause->stayButton.get());
    }
    if (const FirstGameHints* hints = hints_.get()) add("hint", hints->dismissButton.get());
    if (const SoundSettings* sound = sound_.get()) {
        add("sound", sound->openButton.get());
        add("sound-done", sound->closeButton.get());
        add("sound-credits", sound->creditsButton.get());
        // The menu's Credits opens the same card, where the game has no page for them.
        add("credits-close", childButton(sound->creditsPanel.get(), "Card/Close"));
    }
    return found;
}

void ButtonDirectory::screenButtons(std::vector<Entry>& out) const {
    forEachScreenButton([&out](std::string_view name, engine::Button& b) {
        out.push_back({std::string(name), &b});
        // Returning true would end the walk at the first button.
        return false;
    });
}

std::vector<ButtonDirectory::Entry> ButtonDirectory::All() const {
    std::vector<Entry> out;
    screenButtons(out);
    // Only in a game: asking the coordinator elsewhere would log its warning.
    if (hud_) {
        if (EmployeeManager* roster = GameMetaManager::Employee()) {
            const auto& hired = roster->HireOrder();
            for (std::size_t i = 0; i < hired.size(); ++i) {
                // A hire whose reference is empty is skipped but keeps its number: if the second
                // of three is gone, the list holds "employee 1" and "employee 3".
                if (const EmployeeController* e = hired[i].get()) {
                    employeeButtons(*e, static_cast<int>(i) + 1, out);
                }
            }
        }
    }
    return out;
}

void ButtonDirectory::Track() {
    // Only in a game: asking the coordinator elsewhere would log its warning.
    const EmployeeManager* roster = hud_ ? GameMetaManager::Employee() : nullptr;
    if (roster && bubbles_.size() < roster->HireOrder().size()) {
        bubbles_.resize(roster->HireOrder().size());
    }
}

engine::Button* ButtonDirectory::FindEmployee(std::size_t hire, std::string_view button) const {
    EmployeeManager* roster = hud_ ? GameMetaManager::Employee() : nullptr;
    if (!roster || hire >= roster->HireOrder().size()) return nullptr;
    const EmployeeController* e = roster->HireOrder()[hire].get();
    EmployeeUIController* bubble = e ? e->EmployeeUIController() : nullptr;
    if (!bubble) return nullptr;
    // Checked before the cache is touched, so an unknown name neither enlarges nor fills it.
    const auto named = std::find(std::begin(kBubbleButtons), std::end(kBubbleButtons), button);
    if (named == std::end(kBubbleButtons)) return nullptr;
    // Covers a hire that Track has not yet made room for. It must come before the reference below
    // is taken, because resizing may move the elements.
    if (hire >= bubbles_.size()) bubbles_.resize(hire + 1);
    BubbleButtons& kept = bubbles_[hire];
    // A new entry, or one whose bubble was replaced, is filled with all four buttons at once. A
    // button missing at that moment stays nullptr for as long as the bubble is the same.
    if (kept.bubble.get() != bubble) {
        kept.bubble = bubble;
        for (std::size_t i = 0; i < kept.buttons.size(); ++i) {
            kept.buttons[i] = employeeButton(*bubble, kBubbleButtons[i]);
        }
    }
    // The position in kBubbleButtons is also the index into the kept buttons, so "fire" reads slot
    // 1; both must keep the same order.
    return kept.buttons[static_cast<std::size_t>(named - std::begin(kBubbleButtons))].get();
}

engine::Button* ButtonDirectory::Find(std::string_view name) const {
    // An employee's button is looked up on its own: players ask for them one
    // by one, and listing every bubble for each question grows with the
    // square of the staff.
    constexpr std::string_view kEmployee = "employee ";
    // substr shortens its count to the text available, so a name shorter than the prefix simply
    // compares unequal.
    if (name.substr(0, kEmployee.size()) == kEmployee) {
        name.remove_prefix(kEmployee.size());
        const std::size_t space = name.find(' ');
        int number = 0;
        const char* end = name.data() + (space == std::string_view::npos ? name.size() : space);
        // Parsing must stop exactly at the space, so "3x fire" is rejected. An empty or
        // overflowing number can pass this test, but it leaves number at 0, which the check below
        // turns into nullptr.
        if (space == std::string_view::npos ||
            std::from_chars(name.data(), end, number).ptr != end) {
            return nullptr;
        }
        // For "employee 3 fire" the remaining text is "3 fire", so this asks for hire index 2 and
        // button "fire".
        return number < 1
                   ? nullptr
                   : FindEmployee(static_cast<std::size_t>(number - 1), name.substr(space + 1));
    }
    return forEachScreenButton([name](std::string_view n, engine::Button&) { return n == name; });
}

}  // namespace game
