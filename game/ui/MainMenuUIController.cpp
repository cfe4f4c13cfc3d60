/*
 * Writes the how-to-play text from the mood tuning and runs the main menu's buttons. Awake
 * subscribes the handlers and hides the how-to-play panel; Start then fills the best-result line
 * from the key-value store. The handlers show or hide panels, load the game scene or open the
 * credits page. Widget references are checked before use, so a menu authored without one simply
 * lacks that part.
 */
#include "game/ui/MainMenuUIController.h"

#include <string>

#include <fmt/format.h>

#include "engine/core/KeyValueStore.h"
#include "engine/core/UrlOpener.h"
#include "engine/scene/World.h"
#include "game/core/EmployeeAIStats.h"
#include "game/employees/MoodMark.h"
#include "game/ui/AudioManager.h"
#include "game/ui/GameUIController.h"

namespace game {

std::string MainMenuUIController::HowToPlayText(const EmployeeAIStats& ai) {
    // Turns a happiness fraction into whole points out of 100, with halves rounded away from zero:
    // 0.125 is 12.5 points and prints as 13.
    auto points = [](float happiness) {
        return std::lround(static_cast<double>(happiness) * 100.0);
    };
    // The doubling for a No comes before the rounding, so the two figures need not be exactly
    // double: 0.125 gives 13 here but 25, not 26, for a No.
    const long refusal = points(ai.requestDeniedHappiness);
    // A No is refused at the tap and once more when the request's state looks again.
    const long no = points(ai.requestDeniedHappiness * 2.0f);
    // The placeholders are numbered: {0} is the refusal, used for slacking and for an unanswered
    // request, {1} the gain from a Yes, {2} a No. Reordering the arguments changes the rules the
    // player reads.
    return fmt::format(
        "You run a small office. Every few days a CV arrives: press Hire or Reject (or Enter and "
        "Backspace). Hiring costs money, and the happier the candidate, the more it costs.\n\n"
        "Employees at their desks earn money for you. Now and then one wanders off to slack: "
        "every slacking spell costs {0} mood, whether or not you press To work! in the bubble to "
        "send them back.\n\n"
        "They also ask for a pay raise or for holidays; the ring on the bubble shows the time "
        "left to answer. Yes gives {1} mood back (up to 100), No costs {2}, and a request left to "
        "run out costs {0}. The face beside each tells what they can take: a smile takes a No; a "
        "red frown means the next No makes them rage; fuming, anything more does. At 0 mood an "
        "employee rages: it smashes its computer, costing money every second until you press "
        "Fire, or jumps out of a window.\n\n"
        "The bar under the money has two halves, parted at $ 0: above it, how close the next "
        "office is; below zero, the days left. Each day ends with the daily cost; reach the "
        "target and the office grows. Stay below zero too many days in a row and the game is "
        "over. Escape or Pause stops the clock.",
        refusal, MoodMark::Points(ai.requestAcceptedHappiness), no);
}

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
    // A missing store and a missing key both give 0, so the line then reads "Best - 0 days".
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
    // A set address takes the place of the panel: without an opener the press then shows nothing.
    if (MoreGame.empty()) {
        if (engine::GameObject* panel = creditsPanel.get()) panel->SetActive(true);
        return;
    }
    if (engine::UrlOpener* opener = world().GetService<engine::UrlOpener>()) opener->Open(MoreGame);
}

}  // namespace game
