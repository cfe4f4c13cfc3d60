/*
 * Keeps the game screen in step with the managers' events and passes the player's button presses
 * back to them. Awake wires the buttons; Start finds the coordinator, subscribes to the managers
 * and draws the first state; OnDestroy takes those subscriptions off again. Each handler reads the
 * managers' present values instead of carrying figures of its own, and bar changes run through
 * UpdateProgressBar into UpdateExplanations. The static functions hold the bar's arithmetic and
 * wording apart from any scene object. Losing sets lost_, stores the days reached and stops day
 * updates until a button loads a scene.
 */
#include "game/ui/GameUIController.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/KeyValueStore.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameMetaManager.h"
#include "game/core/MoneyManager.h"
#include "game/core/TimeManager.h"
#include "game/hiring/CVManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeGenerator.h"
#include "game/office/OfficeManager.h"
#include "game/ui/Adcontrol.h"
#include "game/ui/GameAccount.h"
#include "game/ui/Twitter.h"
#include "game/ui/tweeners/Tweener.h"

namespace game {
namespace {

// Like the other helpers here, it skips a reference that is unset or whose target is gone, so
// callers need no test of their own.
void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.get()) g->SetActive(active);
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) t->SetText(std::move(text));
}

// The owner goes along with the handler because the handlers capture this component and call into
// it.
void Listen(const engine::Ref<engine::Button>& button, const engine::Component& owner,
            std::function<void()> handler) {
    if (engine::Button* b = button.get()) b->onClick().Add(owner, std::move(handler));
}

void ResetTweener(const engine::Ref<Utils::UI::Tweener>& t) {
    if (Utils::UI::Tweener* tweener = t.get()) tweener->ResetTweener();
}
void SetTweenerObjectActive(const engine::Ref<Utils::UI::Tweener>& t, bool active) {
    if (Utils::UI::Tweener* tweener = t.get()) tweener->gameObject().SetActive(active);
}
void HideTweenerObject(const engine::Ref<Utils::UI::Tweener>& t) {
    SetTweenerObjectActive(t, false);
}
void ShowTweenerObject(const engine::Ref<Utils::UI::Tweener>& t) {
    SetTweenerObjectActive(t, true);
}

}  // namespace

// Both patterns are const members, so they can be set only here. They are used as run-time format
// strings with one argument, which {0} stands for.
GameUIController::GameUIController() : cvText("CV: {0}"), moneyText("$ {0}") {}

// The bar's middle, 0.5, is the $ 0 mark. With no negative day counted, 30 of a 120 target gives
// 0.25 * 0.5 + 0.5 = 0.625. With 1 negative day of 3 it gives 0.5 - 0.333 * 0.5 = 0.333, whatever
// the balance. The result can leave 0..1: money past the target goes above 1, days past the limit
// go below 0.
float GameUIController::ProgressBarFill(int money, int expandTarget, int negativeDays,
                                        int maxNegativeDays) {
    if (negativeDays >= 1) {
        const float ratio = maxNegativeDays > 0 ? static_cast<float>(negativeDays) /
                                                      static_cast<float>(maxNegativeDays)
                                                : 1.0f;
        return 0.5f - ratio * 0.5f;
    }
    // A debt counts as nothing held, so a balance of -5 before any negative day is counted leaves
    // the bar exactly at the middle.
    const float held = static_cast<float>(std::max(money, 0));
    const float ratio = expandTarget > 0 ? held / static_cast<float>(expandTarget) : 1.0f;
    return ratio * 0.5f + 0.5f;
}

// With a limit of 3, one counted day leaves 3 + 1 - 1 = 3, three leave 1, and four leave 0.
// Negative arguments count as 0. The sum is done in long long because a limit of INT_MAX plus 1
// would overflow an int.
int GameUIController::DaysLeft(int negativeDays, int maxNegativeDays) {
    // The loss comes at the settlement that counts past the limit.
    const long long left = static_cast<long long>(std::max(maxNegativeDays, 0)) + 1 -
                           static_cast<long long>(std::max(negativeDays, 0));
    return static_cast<int>(std::clamp(left, 0LL, static_cast<long long>(INT_MAX)));
}

// Both conditions are needed: money goes below zero before a settlement counts it, and a count may
// still stand while the money is positive. Either case belongs to the lower half.
GameUIController::BarHalf GameUIController::ProgressBarLabelHalf(int money, int negativeDays) {
    return negativeDays < 1 && money >= 0 ? BarHalf::Upper : BarHalf::Lower;
}

std::string GameUIController::HireCaption(int cost) {
    return fmt::format("Hire for $ {0}", cost);
}

// Only exactly one desk takes the singular, so 0 reads "0 more desks".
std::string GameUIController::GrowthDetail(int desks, int dailyCost) {
    return fmt::format("Bigger office: {0} more {1} · $ {2} a day", desks,
                       desks == 1 ? "desk" : "desks", dailyCost);
}

// Takes its half from ProgressBarLabelHalf, the same function that places the label, so words and
// position agree. With a limit of 3, a balance of -5 and 1 counted day reads "3 days left"; at 3
// counted days it is the last day.
std::string GameUIController::ProgressBarLabel(int money, int expandTarget, int negativeDays,
                                               int maxNegativeDays) {
    if (ProgressBarLabelHalf(money, negativeDays) == BarHalf::Upper) {
        return fmt::format("Next office at $ {0}", expandTarget);
    }
    const int left = DaysLeft(negativeDays, maxNegativeDays);
    // Also takes in 0, which DaysLeft gives once the limit is passed, so the label never says "0
    // days left".
    if (left <= 1) return "Below $ 0: last day!";
    return fmt::format("Below $ 0: {0} days left", left);
}

// Thresholds are inclusive and lie on the whole bar: 0.75 is half the expansion target, and 0.5 is
// an empty purse, still orange. Red therefore means that a negative day is counted.
const engine::Color& GameUIController::ProgressBarColor(float fill) const {
    if (fill >= 0.75f) return barGreenColor;
    if (fill >= 0.5f) return barOrangeColor;
    return barRedColor;
}

// Uses the same steps as ProgressBarColor, but on the happiness itself, where 0.5 is no zero mark.
// It returns a reference to a member, so the sprite is not copied.
const std::shared_ptr<const engine::Sprite>& GameUIController::MotivationSprite(
    float happiness) const {
    if (happiness >= 0.75f) return barGreenSprite;
    if (happiness >= 0.5f) return barOrangeSprite;
    return barRedSprite;
}

// The buttons belong to the HUD itself, so wiring them needs none of the managers that Start looks
// up.
void GameUIController::Awake() {
    Listen(cvAcceptButton, *this, [this] { OnCVAcceptButtonClick(); });
    Listen(cvRejectButton, *this, [this] { OnCVRejectButtonClick(); });
    Listen(gameOverPlayAgainButton, *this, [this] { OnGameOverPlayAgainButtonClick(); });
    Listen(gameOverTweetButton, *this, [this] { OnGameOverTweetButtonClick(); });
    Listen(gameOverMenuButton, *this, [this] { OnGameOverMenuButtonClick(); });
}

// Without a coordinator nothing is subscribed or drawn, and coordinator_ stays empty, which
// OnDestroy reads as having no manager lists to clean.
void GameUIController::Start() {
    coordinator_ = GameMetaManager::Instance();
    if (!coordinator_) return;
    if (MoneyManager* money = GameMetaManager::Money()) {
        money->OnMoneyChanged.Add(*this, [this] { OnMoneyChanged(); });
        money->OnMoneyChangeToNegative.Add(*this, [this] { OnMoneyChangeToNegative(); });
        money->OnMoneyChangeToPositive.Add(*this, [this] { OnMoneyChangeToPositive(); });
    }
    if (TimeManager* time = GameMetaManager::Time()) {
        // This is the one handler whose id is kept, since OnLoseGame removes it before the scene
        // ends.
        dayHandler_ = time->OnDayPassed.Add(*this, [this] { OnDayPassed(); });
    }
    if (CVManager* cvs = GameMetaManager::CVs()) {
        cvs->OnNewCVGenerated.Add(*this, [this] { OnNewCVGenerated(); });
    }
    GameMetaManager::OnLoseGame.Add(*this, [this] { OnLoseGame(); });
    if (OfficeManager* office = GameMetaManager::Office()) {
        office->OnExpansion.Add(*this, [this] { OnExpansion(); });
    }

    // The events only tell of changes, so the opening values are drawn once by hand, and the
    // panels and popups are put away until an event calls for them.
    UpdateMoney();
    UpdateDaysPassed();
    UpdateProgressBar();
    ShowCV(false);
    ShowGameOverText(false);
    ShowDailyTax(false);
    SetActive(cvMoneyBalanceObject, false);
    HideTweenerObject(expandTweener);
    SetActive(lastDayWarningObject, false);
    SetActive(newRecordObject, false);
    // Called directly as well, because UpdateProgressBar returns before reaching it when there is
    // no bar image.
    UpdateExplanations();
}

// Removal goes by owner rather than by id, so it makes no difference whether OnLoseGame has
// already taken the day handler off.
void GameUIController::OnDestroy() {
    // The class-level list outlives the scene: a later game must never call here.
    GameMetaManager::OnLoseGame.RemoveAll(*this);
    // The managers' lists exist only while their coordinator does.
    if (!coordinator_) return;
    if (MoneyManager* money = GameMetaManager::Money()) {
        money->OnMoneyChanged.RemoveAll(*this);
        money->OnMoneyChangeToNegative.RemoveAll(*this);
        money->OnMoneyChangeToPositive.RemoveAll(*this);
    }
    if (TimeManager* time = GameMetaManager::Time()) time->OnDayPassed.RemoveAll(*this);
    if (CVManager* cvs = GameMetaManager::CVs()) cvs->OnNewCVGenerated.RemoveAll(*this);
    if (OfficeManager* office = GameMetaManager::Office()) office->OnExpansion.RemoveAll(*this);
}

void GameUIController::UpdateMoney() {
    if (MoneyManager* money = GameMetaManager::Money()) {
        // The pattern is a member, not a literal, so fmt::runtime is needed to turn off the
        // compile-time format check.
        SetText(moneyLabelText, fmt::format(fmt::runtime(moneyText), money->CurrentMoney()));
    }
}

void GameUIController::UpdateDaysPassed() {
    if (TimeManager* time = GameMetaManager::Time()) {
        SetText(daysPassedLabelText, std::to_string(time->DaysPassed()));
    }
}

// Redraws the bar, its label and the explanations from one reading of the managers. If either
// manager or the bar image is absent, it leaves all of them as they were.
void GameUIController::UpdateProgressBar() {
    MoneyManager* money = GameMetaManager::Money();
    OfficeManager* office = GameMetaManager::Office();
    engine::Image* bar = moneyProgressBarImage.get();
    if (!money || !office || !bar) return;
    const float fill = ProgressBarFill(money->CurrentMoney(), office->GetExpandTarget(),
                                       GameMetaManager::DaysWithNegativeMoney(),
                                       GameMetaManager::MaxDaysWithNegativeMoney());
    bar->SetFillAmount(fill);
    // The colour is chosen from the unclamped fill: anything above 1 stays green and anything
    // below 0 stays red.
    bar->SetColor(ProgressBarColor(fill));
    // The words change with the bar, never apart from it, in the half they speak of.
    SetText(moneyProgressBarLabelText,
            ProgressBarLabel(money->CurrentMoney(), office->GetExpandTarget(),
                             GameMetaManager::DaysWithNegativeMoney(),
                             GameMetaManager::MaxDaysWithNegativeMoney()));
    if (engine::Text* label = moneyProgressBarLabelText.get()) {
        if (auto* rt = label->gameObject().GetComponent<engine::RectTransform>()) {
            const bool upper =
                ProgressBarLabelHalf(money->CurrentMoney(),
                                     GameMetaManager::DaysWithNegativeMoney()) == BarHalf::Upper;
            // Stretches the label over the full height of one half: 0.5 to 1 across for the upper,
            // 0 to 0.5 for the lower.
            rt->SetAnchors({upper ? 0.5f : 0.0f, 0.0f}, {upper ? 1.0f : 0.5f, 1.0f});
            // Its wider margin on the side of the $ 0 mark, whichever half it is in.
            const glm::vec2 at = rt->anchoredPosition();
            // Taking the absolute value first makes the sign depend on the half alone, so repeated
            // updates do not flip it: an x of 6 becomes -6 in the lower half and 6 again in the
            // upper.
            rt->SetAnchoredPosition({upper ? std::abs(at.x) : -std::abs(at.x), at.y});
        }
    }
    UpdateExplanations();
}

void GameUIController::UpdateExplanations() {
    MoneyManager* money = GameMetaManager::Money();
    OfficeManager* office = GameMetaManager::Office();
    if (!money || !office) return;
    SetText(dailyCostLabelText, fmt::format("Costs $ {0} a day", office->GetDailyCost()));
    // Each test bars a false alarm. lost_ keeps the warning from coming back after the game is
    // over, and the money test drops it once the balance is no longer negative. The count test
    // matters for a limit of 0, where DaysLeft is already 1 before any negative day. With a limit
    // of 3, the warning comes at the third counted day.
    const bool lastDay = !lost_ && money->CurrentMoney() < 0 &&
                         GameMetaManager::DaysWithNegativeMoney() >= 1 &&
                         DaysLeft(GameMetaManager::DaysWithNegativeMoney(),
                                  GameMetaManager::MaxDaysWithNegativeMoney()) <= 1;
    SetActive(lastDayWarningObject, lastDay);
    // Once each time the last day comes, not at every money change on it.
    if (lastDay && !warned_) {
        if (engine::AudioSource* sound = lastDayWarningSound.get()) sound->Play();
    }
    // Falls back to false as soon as the warning ends, so a later last day sounds again.
    warned_ = lastDay;
}

void GameUIController::ShowCV(bool show) {
    SetActive(cvObject, show);
}

void GameUIController::ShowGameOverText(bool show) {
    SetActive(gameOverObject, show);
}

// Used for hiding too: the tweener is reset and the amount rewritten in both cases, and only the
// last step depends on show. The reset comes first, so the popup appears at the start of its pass.
void GameUIController::ShowDailyTax(bool show) {
    ResetTweener(dailyTaxTweener);
    if (OfficeManager* office = GameMetaManager::Office()) {
        SetText(dailyTaxText, fmt::format("-{0} $", office->GetDailyCost()));
    }
    if (engine::Text* label = dailyTaxText.get()) label->gameObject().SetActive(show);
}

void GameUIController::OnMoneyChanged() {
    UpdateMoney();
    UpdateProgressBar();
}

// Touches only the money label; the bar and the warning are redrawn through OnMoneyChanged and
// OnDayPassed.
void GameUIController::OnMoneyChangeToNegative() {
    UpdateMoney();
}

void GameUIController::OnMoneyChangeToPositive() {
    UpdateMoney();
    // Back above zero: no day is lost any more, whatever the bar still shows.
    SetActive(lastDayWarningObject, false);
    // Cleared together with the warning, or the next last day could come without its sound.
    warned_ = false;
}

void GameUIController::OnDayPassed() {
    UpdateDaysPassed();
    UpdateProgressBar();
    ShowDailyTax(true);
    SetActive(daysPassedFallingAnimationObject, true);
    if (TimeManager* time = GameMetaManager::Time()) {
        // The sheet carries the day just ended; DaysPassed is >= 1 here.
        SetText(daysPassedFallingSheetText, std::to_string(time->DaysPassed() - 1));
    }
}

// Reads the pending CV from its manager, as the event brings no data, and leaves the panel alone
// if none is pending. The card is filled before it is shown, so the previous applicant's figures
// never appear on it.
void GameUIController::OnNewCVGenerated() {
    CVManager* cvs = GameMetaManager::CVs();
    const EmployeeCV* cv = cvs ? cvs->PendingCV() : nullptr;
    if (!cv) return;
    SetText(cvNameText, fmt::format(fmt::runtime(cvText), cv->Name()));
    SetText(cvMoneyText, fmt::format(fmt::runtime(moneyText), cv->MoneyCost()));
    SetText(cvAcceptCaptionText, HireCaption(cv->MoneyCost()));
    if (engine::Image* bar = cvMotivationBarImage.get()) {
        // Happiness drives the bar's length and picture alike: 0.6 fills it to 0.6 with the orange
        // sprite.
        bar->SetFillAmount(cv->Happiness());
        bar->SetSprite(MotivationSprite(cv->Happiness()));
    }
    ShowCV(true);
}

void GameUIController::OnExpansion() {
    ResetTweener(expandTweener);
    // A growth while the last one's banner is still up is announced afresh,
    // for the banner's whole time: its pass starts again.
    HideTweenerObject(expandTweener);
    // The texts are written while the banner is hidden, between the two switches of its object.
    if (OfficeManager* office = GameMetaManager::Office()) {
        SetText(expandText, fmt::format("-{0} $", office->PreviousExpandCost()));
        SetText(expandDetailText, GrowthDetail(OfficeGenerator::DesksInStep(office->CurrentSize()),
                                               office->GetDailyCost()));
    }
    ShowTweenerObject(expandTweener);
    // The growth may have changed the daily cost, and this call rewrites its label without waiting
    // for the next bar update.
    UpdateExplanations();
}

// Fills and shows the game-over card first, then records the result. The card's reason and account
// need no TimeManager, so they still appear when the days cannot be read.
void GameUIController::OnLoseGame() {
    // Set before anything else, so a money change that arrives later cannot bring the last-day
    // warning back.
    lost_ = true;
    SetActive(lastDayWarningObject, false);
    SetText(gameOverReasonText, fmt::format("The money stayed below $ 0 for {0} days in a row.",
                                            GameMetaManager::DaysWithNegativeMoney()));
    if (const GameAccount* kept = account.get()) {
        const GameAccount::Figures figures = kept->figures();
        std::string lines;
        for (const std::string& line : GameAccount::Explain(figures)) {
            // The line break goes before each line but the first, so the text neither starts nor
            // ends with an empty row.
            lines += (lines.empty() ? "" : "\n") + line;
        }
        SetText(gameOverAccountText, std::move(lines));
        SetText(gameOverFiguresText, GameAccount::Summary(figures));
    }
    // Empties the share line, which OnGameOverTweetButtonClick fills once the player has shared.
    SetText(gameOverShareText, "");
    ShowGameOverText(true);
    ShowCV(false);
    if (Adcontrol* ads = Adcontrol::instance()) ads->ShowInterstitial();
    TimeManager* time = GameMetaManager::Time();
    if (!time) return;
    // Days that pass behind the card must not move the counter or show the daily cost again. The
    // other subscriptions stay until OnDestroy.
    time->OnDayPassed.Remove(dayHandler_);
    dayHandler_ = {};
    const int days = time->DaysPassed();
    if (auto* store = world().GetService<engine::KeyValueStore>()) {
        // Overwritten by each lost game, even a shorter one.
        store->SetInt(kBestKey, days);
        // The longest game is kept apart: the menu's line shows the last one.
        const int record = store->GetInt(kRecordKey, 0);
        // Only a longer game counts: with a record of 12, another 12 leaves the mark hidden and 13
        // shows it. With nothing stored the record reads as 0, so a first game of one day already
        // sets it.
        if (days > record) {
            store->SetInt(kRecordKey, days);
            SetActive(newRecordObject, true);
        }
    }
    SetText(GameOverText, fmt::format("Reached {0} days", days));
}

// Hires from the pending CV, then marks it answered. The order matters: the cost and happiness
// come from that CV, so it must still be pending when they are read.
void GameUIController::OnCVAcceptButtonClick() {
    CVManager* cvs = GameMetaManager::CVs();
    const EmployeeCV* cv = cvs ? cvs->PendingCV() : nullptr;
    // Two presses in one input step: the second finds the CV answered already.
    if (!cv) {
        // Leaves before the click event and the hire, so the stale press only closes the panel.
        ShowCV(false);
        return;
    }
    // Copied out while the CV is still pending, since cv points to an object that belongs to the
    // CV manager.
    const int cost = cv->MoneyCost();
    const float happiness = cv->Happiness();
    SetText(cvMoneyBalanceText, fmt::format("-{0}$", cost));
    GameMetaManager::OnUIButtonClicked.Raise();
    // The outcome is dropped on purpose of the cast, so the steps below run the same way whatever
    // it is.
    if (EmployeeManager* employees = GameMetaManager::Employee()) {
        (void)employees->TryCreateNewEmployee(cost, happiness);
    }
    cvs->AcceptPendingCV();
    SetActive(cvMoneyBalanceObject, true);
    ShowCV(false);
}

void GameUIController::OnCVRejectButtonClick() {
    GameMetaManager::OnUIButtonClicked.Raise();
    // PendingCV is tested again at the press, so a CV already answered is not rejected a second
    // time. The panel closes either way.
    if (CVManager* cvs = GameMetaManager::CVs(); cvs && cvs->PendingCV()) cvs->RejectPendingCV();
    ShowCV(false);
}

void GameUIController::OnGameOverPlayAgainButtonClick() {
    GameMetaManager::OnUIButtonClicked.Raise();
    // Reloads whichever scene is active, so this button depends on no fixed index, unlike the menu
    // button.
    world().scenes().LoadScene(world().scenes().activeSceneIndex());
}

void GameUIController::OnGameOverTweetButtonClick() {
    GameMetaManager::OnUIButtonClicked.Raise();
    if (Twitter* share = gameObject().GetComponent<Twitter>()) {
        // The outcome is read after the share call, so the card tells of this press and not an
        // earlier one. Without a Twitter component on the HUD's own object, the press only raises
        // the click event.
        share->ShareToTW();
        SetText(gameOverShareText, share->outcome());
    }
}

void GameUIController::OnGameOverMenuButtonClick() {
    GameMetaManager::OnUIButtonClicked.Raise();
    world().scenes().LoadScene(kMenuSceneIndex);
}

}  // namespace game
