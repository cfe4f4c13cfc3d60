#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace game {

class GameAccount;
class GameMetaManager;

namespace Utils::UI {
class Tweener;
}

// The game scene's head-up display: money, days, the expansion progress bar,
// the daily-cost and expansion popups, the CV panel and the game-over screen.
// It keeps no game state: it listens to the managers and reads them through
// the coordinator. Its buttons are the only raisers of OnUIButtonClicked.
class GameUIController : public engine::Component {
public:
    // Key of the days of the last lost game in the key-value store.
    static constexpr const char* kBestKey = "_best";
    static constexpr int kMenuSceneIndex = 0;

    // Authored references (the HUD template sets them).
    engine::Ref<engine::Text> moneyLabelText;
    engine::Ref<engine::Text> daysPassedLabelText;
    engine::Ref<engine::GameObject> daysPassedFallingAnimationObject;
    engine::Ref<engine::Text> daysPassedFallingSheetText;
    engine::Ref<engine::Image> moneyProgressBarImage;
    engine::Ref<engine::GameObject> gameOverObject;
    engine::Ref<engine::Button> gameOverPlayAgainButton;
    engine::Ref<engine::Button> gameOverTweetButton;
    engine::Ref<engine::Button> gameOverMenuButton;
    engine::Ref<engine::GameObject> cvObject;
    engine::Ref<engine::Text> cvNameText;
    engine::Ref<engine::Text> cvMoneyText;
    engine::Ref<engine::Image> cvMotivationBarImage;
    engine::Ref<engine::Button> cvAcceptButton;
    engine::Ref<engine::Button> cvRejectButton;
    std::shared_ptr<const engine::Sprite> barRedSprite;
    std::shared_ptr<const engine::Sprite> barOrangeSprite;
    std::shared_ptr<const engine::Sprite> barGreenSprite;
    engine::Color barRedColor = engine::Color::red;
    engine::Color barOrangeColor{1.0f, 0.55f, 0.0f, 1.0f};
    engine::Color barGreenColor = engine::Color::green;
    engine::Ref<engine::GameObject> cvMoneyBalanceObject;
    engine::Ref<engine::Text> cvMoneyBalanceText;
    engine::Ref<engine::Text> dailyTaxText;
    engine::Ref<Utils::UI::Tweener> dailyTaxTweener;
    engine::Ref<engine::Text> expandText;
    engine::Ref<Utils::UI::Tweener> expandTweener;
    const std::string cvText;
    const std::string moneyText;
    engine::Ref<engine::Text> GameOverText;

    // What the screen says beside the rules, so a new player can read them.
    // Authored; each may be missing.
    // On the progress bar: the next office's target, or the days left.
    engine::Ref<engine::Text> moneyProgressBarLabelText;
    // Always up: what each day's end costs.
    engine::Ref<engine::Text> dailyCostLabelText;
    // Shown while the next day's end below zero loses the game.
    engine::Ref<engine::GameObject> lastDayWarningObject;
    engine::Ref<engine::AudioSource> lastDayWarningSound;
    // On the game-over card: why the game ended, and a mark for a new record.
    engine::Ref<engine::Text> gameOverReasonText;
    engine::Ref<engine::GameObject> newRecordObject;
    // What happened in the game and its figures, from the account kept on
    // the HUD's object, and what Share did.
    engine::Ref<engine::Text> gameOverAccountText;
    engine::Ref<engine::Text> gameOverFiguresText;
    engine::Ref<engine::Text> gameOverShareText;
    engine::Ref<GameAccount> account;
    // The caption of the CV card's hire button: what its money is.
    engine::Ref<engine::Text> cvAcceptCaptionText;
    // On the growth banner (the expansion popup): what the new office brings.
    engine::Ref<engine::Text> expandDetailText;

    // Key of the most days any game lasted, kept beside the last game's.
    static constexpr const char* kRecordKey = "_record";

    GameUIController();

    // The bar's fill before the image clamps it to 0..1. money: the balance;
    // expandTarget: money to reach the next step; negativeDays: settlements
    // in a row with negative money, >= 0; maxNegativeDays: the lose limit.
    // A target of 0 or less counts as reached, a limit of 0 or less as run
    // out, so no ratio is ever NaN or infinite.
    [[nodiscard]] static float ProgressBarFill(int money, int expandTarget, int negativeDays,
                                               int maxNegativeDays);
    // The motivation bar's picture for a happiness (0..1 at hire).
    [[nodiscard]] const std::shared_ptr<const engine::Sprite>& MotivationSprite(
        float happiness) const;
    // The progress bar's colour for an unclamped fill.
    [[nodiscard]] const engine::Color& ProgressBarColor(float fill) const;
    // The words on the bar: the target while no negative day is counted
    // and the money is not below zero, else the day ends left before the
    // loss, this one included. Arguments as for ProgressBarFill.
    [[nodiscard]] static std::string ProgressBarLabel(int money, int expandTarget, int negativeDays,
                                                      int maxNegativeDays);
    // Day ends below zero still allowed before the loss, this one included; >= 1 while playing.
    [[nodiscard]] static int DaysLeft(int negativeDays, int maxNegativeDays);
    // The bar's halves, parted at $ 0: the lower one counts the days left,
    // the upper one the money towards the next office. Which of them the
    // words speak of, and so where they stand. Arguments as for ProgressBarFill.
    enum class BarHalf { Lower, Upper };
    [[nodiscard]] static BarHalf ProgressBarLabelHalf(int money, int negativeDays);
    // "Hire for $ 24". cost: any int.
    [[nodiscard]] static std::string HireCaption(int cost);
    // "Bigger office: 5 more desks · $ 60 a day". desks >= 0, dailyCost any int.
    [[nodiscard]] static std::string GrowthDetail(int desks, int dailyCost);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void UpdateMoney();
    void UpdateDaysPassed();
    void UpdateProgressBar();
    void ShowCV(bool show);
    void ShowGameOverText(bool show);
    void ShowDailyTax(bool show);
    void UpdateExplanations();

    void OnMoneyChanged();
    void OnMoneyChangeToNegative();
    void OnMoneyChangeToPositive();
    void OnDayPassed();
    void OnNewCVGenerated();
    void OnExpansion();
    void OnLoseGame();

    void OnCVAcceptButtonClick();
    void OnCVRejectButtonClick();
    void OnGameOverPlayAgainButtonClick();
    void OnGameOverTweetButtonClick();
    void OnGameOverMenuButtonClick();

    // The coordinator seen on the first frame; its managers exist while it does.
    engine::Ref<GameMetaManager> coordinator_;
    engine::HandlerId dayHandler_;
    bool lost_ = false;
    bool warned_ = false;
};

}  // namespace game
