#include "game/ui/GameUIController.h"

#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/ScopedLogCapture.h"
#include "engine/ui/RectTransform.h"
#include "game/hiring/CVManager.h"
#include "game/office/OfficeGenerator.h"
#include "game/office/OfficeManager.h"
#include "game/ui/Adcontrol.h"
#include "game/ui/AdvertOverlay.h"
#include "game/ui/AudioManager.h"
#include "game/ui/MainMenuUIController.h"
#include "game/ui/SoundSettings.h"
#include "game/ui/tweeners/Tweener.h"
#include "tests/game/ui/GameFlowFixture.h"

namespace game {
namespace {

using testing_support::GameFlow;

struct BarCase {
    const char* name;
    int money, target, negativeDays, maxNegativeDays;
    float fill;
    const char* colour;  // "red", "orange", "green"
};

// The bar has two halves meeting at 0.5. With no negative day counted it is 0.5 + 0.5 * money /
// target, so 150 of 300 gives 0.75; once a day is counted it is 0.5 - 0.5 * days / limit, so 1 of
// 3 gives about 0.33. Debt alone, before a settlement, stays at 0.5.
TEST(GameUIControllerBar, FillAndColourFollowMoneyThenNegativeDays) {
    engine::Runtime runtime;
    auto& hud = runtime.world().CreateGameObject().AddComponent<GameUIController>();
    const BarCase cases[] = {
        {"money 0", 0, 300, 0, 3, 0.5f, "orange"},
        {"half the target", 150, 300, 0, 3, 0.75f, "green"},
        {"the target", 300, 300, 0, 3, 1.0f, "green"},
        {"past the target", 600, 300, 0, 3, 1.5f, "green"},
        {"negative, not counted yet", -200, 300, 0, 3, 0.5f, "orange"},
        {"1 of 3 negative days", -200, 300, 1, 3, 0.5f - 0.5f / 3.0f, "red"},
        {"3 of 3 negative days", -200, 300, 3, 3, 0.0f, "red"},
        {"a target of 0", 0, 0, 0, 3, 1.0f, "green"},
        {"a limit of 0", 10, 300, 1, 0, 0.0f, "red"},
    };
    for (const BarCase& c : cases) {
        const float fill =
            GameUIController::ProgressBarFill(c.money, c.target, c.negativeDays, c.maxNegativeDays);
        // A target or limit of 0 must not divide by zero: those rows expect a full bar and an
        // empty one.
        EXPECT_TRUE(std::isfinite(fill)) << c.name;
        EXPECT_NEAR(fill, c.fill, 1e-6f) << c.name;
        const engine::Color& colour = hud.ProgressBarColor(fill);
        const std::string got = colour == hud.barGreenColor    ? "green"
                                : colour == hud.barOrangeColor ? "orange"
                                                               : "red";
        EXPECT_EQ(got, c.colour) << c.name;
    }
}

// The words speak of one half of the bar and stand in it: the money towards
// the next office above $ 0, the days left below it.
TEST(GameUIControllerBar, WordsSayTheTargetOrTheDaysLeftInTheirHalf) {
    using Half = GameUIController::BarHalf;
    struct Case {
        int money, target, negativeDays, maxNegativeDays;
        const char* words;
        Half half;
    };
    const Case cases[] = {
        {0, 300, 0, 3, "Next office at $ 300", Half::Upper},
        {900, 1200, 0, 3, "Next office at $ 1200", Half::Upper},
        {-5, 300, 0, 3, "Below $ 0: 4 days left", Half::Lower},
        {-5, 300, 1, 3, "Below $ 0: 3 days left", Half::Lower},
        {-5, 300, 3, 3, "Below $ 0: last day!", Half::Lower},
        // Just back above zero, before the count is reset: still the countdown, like the bar.
        {10, 300, 2, 3, "Below $ 0: 2 days left", Half::Lower},
        {-5, 300, 1, 0, "Below $ 0: last day!", Half::Lower},
        {-5, 300, 0, INT_MAX, "Below $ 0: 2147483647 days left", Half::Lower},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.money << " " << c.negativeDays << "/" << c.maxNegativeDays);
        EXPECT_EQ(GameUIController::ProgressBarLabel(c.money, c.target, c.negativeDays,
                                                     c.maxNegativeDays),
                  c.words);
        EXPECT_EQ(GameUIController::ProgressBarLabelHalf(c.money, c.negativeDays), c.half);
        // The half the words stand in is the one the fill is in.
        const float fill =
            GameUIController::ProgressBarFill(c.money, c.target, c.negativeDays, c.maxNegativeDays);
        if (c.half == Half::Upper) {
            EXPECT_GE(fill, 0.5f);
        } else {
            EXPECT_LE(fill, 0.5f);
        }
    }
}

TEST(GameUIControllerCV, MotivationSpriteByHappiness) {
    engine::Runtime runtime;
    auto& hud = runtime.world().CreateGameObject().AddComponent<GameUIController>();
    hud.barRedSprite = engine::Sprite::Create("r", "t", {0, 0, 1, 1});
    hud.barOrangeSprite = engine::Sprite::Create("o", "t", {0, 0, 1, 1});
    hud.barGreenSprite = engine::Sprite::Create("g", "t", {0, 0, 1, 1});
    // Both thresholds belong to the upper band: 0.5 is already orange and 0.75 already green.
    EXPECT_EQ(hud.MotivationSprite(0.49f), hud.barRedSprite);
    EXPECT_EQ(hud.MotivationSprite(0.5f), hud.barOrangeSprite);
    EXPECT_EQ(hud.MotivationSprite(0.74f), hud.barOrangeSprite);
    EXPECT_EQ(hud.MotivationSprite(0.75f), hud.barGreenSprite);
}

// Costs chosen so that each popup has a known text: every CV costs 300, a
// day 120 and the first expansion 800.
class HudPopups : public GameFlow {
protected:
    // Runs after the fixture has pinned its own values and before the scenes are registered, so
    // these win. Equal minimum and maximum happiness fix it at 0.5, which with a factor of 600
    // goes with the price of 300.
    void Tune(GameContent& c) override {
        c.tuning.Employee.minInitialHappiness = 0.5f;
        c.tuning.Employee.maxInitialHappiness = 0.5f;
        c.tuning.Employee.moneyFactor = 600.0f;
        // Indexed by office size. The game starts at size 2, so the first expansion reads entry 3
        // of the two tables below, and a day costs 120 before and after it.
        c.tuning.Office.officeDailyCost = {0, 0, 120, 120};
        c.tuning.Office.officeExpansionPrices = {0, 0, 0, 800};
        c.tuning.Office.officeExpansionMoneyTarget = {0, 0, 0, 2000};
        c.tuning.CVGeneration.DaysBeforeFirstCV = 1;
    }
};

TEST_F(HudPopups, FirstFrameShowsTheStateAndHidesThePanels) {
    Press(world().FindObjectOfType<MainMenuUIController>()->playButton.get());
    StartGame();
    GameUIController& hud = Hud();
    EXPECT_EQ(hud.moneyLabelText->text(), "$ 50");
    EXPECT_EQ(hud.daysPassedLabelText->text(), "0");
    EXPECT_FLOAT_EQ(hud.moneyProgressBarImage->fillAmount(), 50.0f / 2000.0f * 0.5f + 0.5f);
    EXPECT_EQ(hud.moneyProgressBarImage->color(), hud.barOrangeColor);
    EXPECT_FALSE(hud.cvObject->activeSelf());
    EXPECT_FALSE(hud.gameOverObject->activeSelf());
    EXPECT_FALSE(hud.dailyTaxText->gameObject().activeSelf());
    EXPECT_FALSE(hud.cvMoneyBalanceObject->activeSelf());
}

TEST_F(HudPopups, DayCvHireAndExpansionTexts) {
    Press(world().FindObjectOfType<MainMenuUIController>()->playButton.get());
    StartGame();
    GameUIController& hud = Hud();
    MoneyManager& money = *GameMetaManager::Money();
    money.AddMoney(5000 - money.CurrentMoney());
    while (GameMetaManager::Time()->DaysPassed() < 1) Frames(1);
    // The first day: an expansion at the target, then the new size's cost.
    EXPECT_EQ(hud.daysPassedLabelText->text(), "1");
    EXPECT_EQ(hud.daysPassedFallingSheetText->text(), "0");
    EXPECT_TRUE(hud.daysPassedFallingAnimationObject->activeSelf());
    EXPECT_EQ(hud.dailyTaxText->text(), "-120 $");
    EXPECT_TRUE(hud.dailyTaxText->gameObject().activeSelf());
    EXPECT_EQ(hud.expandText->text(), "-800 $");
    EXPECT_TRUE(hud.expandTweener->gameObject().activeSelf());
    // The banner says what the third step brings and what a day costs now.
    EXPECT_EQ(hud.expandDetailText->text(), "Bigger office: 3 more desks · $ 120 a day");
    EXPECT_TRUE(hud.expandDetailText->isActiveAndEnabled());
    EXPECT_EQ(hud.moneyLabelText->text(), "$ 4080");

    // The CV arrives on the first counted day.
    ASSERT_NE(GameMetaManager::CVs()->PendingCV(), nullptr);
    const EmployeeCV& cv = *GameMetaManager::CVs()->PendingCV();
    EXPECT_TRUE(hud.cvObject->activeSelf());
    EXPECT_EQ(hud.cvNameText->text(), "CV: " + cv.Name());
    EXPECT_EQ(hud.cvMoneyText->text(), "$ 300");
    EXPECT_EQ(hud.cvAcceptCaptionText->text(), "Hire for $ 300");
    EXPECT_FLOAT_EQ(hud.cvMotivationBarImage->fillAmount(), 0.5f);
    EXPECT_EQ(hud.cvMotivationBarImage->sprite(), hud.barOrangeSprite);

    const int clicks = audio->Count("ui_click");
    Press(hud.cvAcceptButton.get());
    EXPECT_EQ(hud.cvMoneyBalanceText->text(), "-300$");
    EXPECT_TRUE(hud.cvMoneyBalanceObject->activeSelf());
    EXPECT_FALSE(hud.cvObject->activeSelf());
    EXPECT_EQ(GameMetaManager::CVs()->PendingCV(), nullptr);
    EXPECT_EQ(audio->Count("ui_click"), clicks + 1);
}

// The mark for $ 0 stands where the fill ends with no money and no day below
// zero; the halves it parts lie each on its side, and the words move to the
// half they speak of.
TEST_F(GameFlow, TheBarsMarkForZeroPartsItsHalves) {
    Press(world().FindObjectOfType<MainMenuUIController>()->playButton.get());
    StartGame();
    GameUIController& hud = Hud();
    const engine::Transform& back = *hud.moneyProgressBarImage->transform().parent();
    auto box = [&back](const char* path) {
        return back.Find(path)->gameObject().GetComponent<engine::RectTransform>()->screenRect();
    };
    MoneyManager& money = *GameMetaManager::Money();
    money.AddMoney(-money.CurrentMoney());
    engine::Image& fill = *hud.moneyProgressBarImage;
    ASSERT_FLOAT_EQ(fill.fillAmount(), 0.5f);
    const engine::RectTransform& fillRect = *fill.rectTransform();
    const engine::Rect shown = fill.FillRect(fillRect.rect());
    const float zeroEnds = fillRect.LocalToScreenPoint({shown.xMax(), shown.center().y}).x;
    const engine::Rect mark = box("ZeroMark");
    EXPECT_NEAR(mark.center().x, zeroEnds, 1.0f);
    EXPECT_LE(box("DaysHalf").xMax(), mark.center().x + 1.0f);
    EXPECT_GE(box("OfficeHalf").xMin(), mark.center().x - 1.0f);
    auto wordsAt = [&] {
        return hud.moneyProgressBarLabelText->rectTransform()->screenRect().center().x;
    };
    EXPECT_GT(wordsAt(), mark.center().x);
    money.RemoveMoney(1);
    EXPECT_LT(wordsAt(), mark.center().x);
}

TEST_F(GameFlow, MoneyBelowZeroShowsTheCountdownOnTheBar) {
    Press(world().FindObjectOfType<MainMenuUIController>()->playButton.get());
    StartGame();
    GameUIController& hud = Hud();
    // 50 - 250 = -200. The label and bar follow at once, without a frame; the fill holds at 0.5
    // until a settlement counts the day.
    GameMetaManager::Money()->RemoveMoney(250);
    EXPECT_EQ(hud.moneyLabelText->text(), "$ -200");
    EXPECT_FLOAT_EQ(hud.moneyProgressBarImage->fillAmount(), 0.5f);
    EXPECT_EQ(hud.moneyProgressBarImage->color(), hud.barOrangeColor);
    while (GameMetaManager::DaysWithNegativeMoney() < 1) Frames(1);
    // One of one negative day counted: the game is lost and the bar empty.
    EXPECT_FLOAT_EQ(hud.moneyProgressBarImage->fillAmount(), 0.0f);
    EXPECT_EQ(hud.moneyProgressBarImage->color(), hud.barRedColor);
}

// With a limit of one day, the first day ended below zero leaves one more:
// the warning shows and sounds once, and goes when the money is back.
TEST_F(GameFlow, TheLastDayBelowZeroWarnsOnceAndTheWarningGoesWithTheDebt) {
    Press(world().FindObjectOfType<MainMenuUIController>()->playButton.get());
    StartGame();
    GameUIController& hud = Hud();
    // Both texts follow the office size: entry 2 of the daily costs is 10, entry 3 of the targets
    // is 300.
    EXPECT_EQ(hud.dailyCostLabelText->text(), "Costs $ 10 a day");
    EXPECT_EQ(hud.moneyProgressBarLabelText->text(), "Next office at $ 300");
    EXPECT_FALSE(hud.lastDayWarningObject->activeSelf());
    GameMetaManager::Money()->RemoveMoney(250);
    // Limit 1 plus one, with no day counted yet, leaves 2.
    EXPECT_EQ(hud.moneyProgressBarLabelText->text(), "Below $ 0: 2 days left");
    EXPECT_FALSE(hud.lastDayWarningObject->activeSelf());
    while (GameMetaManager::DaysWithNegativeMoney() < 1) Frames(1);
    Frames(1);
    EXPECT_EQ(hud.moneyProgressBarLabelText->text(), "Below $ 0: last day!");
    EXPECT_TRUE(hud.lastDayWarningObject->activeSelf());
    // Two more balance changes while the debt lasts must not start the sound again.
    GameMetaManager::Money()->RemoveMoney(5);
    GameMetaManager::Money()->AddMoney(1);
    EXPECT_EQ(audio->Count("warning"), 1);
    // Enough to lift the balance above zero, which hides the warning without waiting for a frame.
    GameMetaManager::Money()->AddMoney(1000);
    EXPECT_FALSE(hud.lastDayWarningObject->activeSelf());
    EXPECT_EQ(audio->Count("warning"), 1);
}

struct LossCase {
    // What the store holds under "_best" before the game; empty means the key is deleted.
    std::optional<int> stored;
    int day;
    bool newRecord;  // the longest game so far, of those played in the test
    int record;      // the longest after it
};

TEST_F(GameFlow, GameOverShowsTheScreenAsksForTheAdvertAndStoresTheDays) {
    // The record and "_best" are separate values. The stored 20 does not stop 12 from being a
    // record, since the record follows the games played in this test: 12, then 25, then still 25
    // after the loss at day 3. "_best" takes the days of the latest loss, even when that is lower.
    for (const LossCase c : {LossCase{20, 12, true, 12}, LossCase{std::nullopt, 25, true, 25},
                             LossCase{std::nullopt, 3, false, 25}}) {
        SCOPED_TRACE(c.day);
        if (c.stored) {
            store->SetInt("_best", *c.stored);
        } else {
            store->DeleteKey("_best");
        }
        world().scenes().LoadScene(kGameSceneIndex);
        StartGame();
        GameUIController& hud = Hud();
        Frames(4);  // the first interstitial has loaded
        // The ad service lives on across the cases, so the loss is measured as a difference.
        const int shown = ads->interstitialsShown();
        LoseAtDay(c.day);
        EXPECT_TRUE(hud.gameOverObject->activeSelf());
        EXPECT_FALSE(hud.cvObject->activeSelf());
        EXPECT_EQ(hud.GameOverText->text(), "Reached " + std::to_string(c.day) + " days");
        EXPECT_EQ(store->GetInt("_best", -1), c.day);
        // The limit is 1 and the loss comes one settlement later, hence 2 days. LoseAtDay takes
        // the money away two days ahead, so the settlements of day - 1 and day are the negative
        // ones.
        EXPECT_EQ(hud.gameOverReasonText->text(),
                  "The money stayed below $ 0 for 2 days in a row.");
        EXPECT_EQ(hud.newRecordObject->activeSelf(), c.newRecord);
        EXPECT_EQ(store->GetInt(GameUIController::kRecordKey, -1), c.record);
        EXPECT_EQ(ads->interstitialsShown(), shown + 1);
        EXPECT_EQ(ads->pendingLoadCount(), 1);  // the next one, asked for at once
        ASSERT_TRUE(ads->CurrentDisplay());
        // The day handler is gone: a further day event leaves the labels alone.
        GameMetaManager::Time()->NotifyOnDayPassed();
        EXPECT_EQ(hud.daysPassedLabelText->text(), std::to_string(c.day - 0));
        EXPECT_EQ(hud.daysPassedFallingSheetText->text(), std::to_string(c.day - 1));
        // Money still moves the label and the bar. The first crossing above
        // zero clears the negative-day count only after the bar has drawn.
        MoneyManager& money = *GameMetaManager::Money();
        const int target = GameMetaManager::Office()->GetExpandTarget();
        // Brings the balance to exactly 1, whatever debt the loss left. This is the crossing that
        // resets the count, so the bar is checked after the next change instead: half the target,
        // 150 of 300 for instance, gives 0.75.
        money.AddMoney(1 - money.CurrentMoney());
        EXPECT_EQ(hud.moneyLabelText->text(), "$ 1");
        ASSERT_EQ(GameMetaManager::DaysWithNegativeMoney(), 0);
        money.AddMoney(target / 2 - 1);
        EXPECT_EQ(hud.moneyLabelText->text(), "$ " + std::to_string(target / 2));
        EXPECT_FLOAT_EQ(hud.moneyProgressBarImage->fillAmount(), 0.75f);
        // Below zero again but with no day counted, so the expected fill is worked out with 0
        // negative days.
        money.AddMoney(-7 - money.CurrentMoney());
        EXPECT_EQ(hud.moneyLabelText->text(), "$ -7");
        EXPECT_FLOAT_EQ(hud.moneyProgressBarImage->fillAmount(),
                        GameUIController::ProgressBarFill(
                            -7, target, 0, GameMetaManager::MaxDaysWithNegativeMoney()));
        // The advert covers the game-over screen until it is closed.
        Frames(1);
        auto* overlay = world().FindObjectOfType<AdvertOverlay>();
        ASSERT_NE(overlay, nullptr);
        ASSERT_TRUE(overlay->advertObject->activeSelf());
        // The game-over screen is active underneath, but a tap cannot get to its buttons while the
        // overlay is up.
        EXPECT_FALSE(router->IsReachable(*hud.gameOverPlayAgainButton));
        Press(overlay->closeButton.get());
        EXPECT_FALSE(ads->CurrentDisplay());
        Frames(1);
        EXPECT_TRUE(hud.gameOverObject->activeSelf());
        EXPECT_TRUE(router->IsReachable(*hud.gameOverPlayAgainButton));
    }
}

TEST_F(GameFlow, MenuShowsTheLastLossAndPlayAgainStartsAFreshGame) {
    auto* menu = world().FindObjectOfType<MainMenuUIController>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->BestScore->text(), "Best - 0 days");
    EXPECT_FALSE(menu->howToPlayPanel->activeSelf());
    // The backdrop is five steps, whatever the size of the last game's office.
    auto backdropSize = [this] {
        // Looked up anew on each call because the menu scene is rebuilt after a game; -1 for a
        // missing builder fails the comparison with 5.
        const auto* builder = world().FindObjectOfType<OfficeGenerator>();
        return builder ? builder->CurrentSize() : -1;
    };
    EXPECT_EQ(backdropSize(), 5);

    const int levelUps = audio->Count("level_up");
    int games = 0;
    // The menu's label shows the days of the latest loss, not the highest: losses at 12, 25 and 7
    // leave 7. Each round plays two games, one lost at day 3 and replayed from the game-over
    // screen, and one lost at `day` that leads back to the menu.
    for (const int day : {12, 25, 7}) {
        Press(world().FindObjectOfType<MainMenuUIController>()->playButton.get());
        StartGame();
        ++games;
        EXPECT_EQ(audio->Count("level_up"), levelUps + games);
        // A Ref turns false once its object is destroyed, so it can be held across the scene
        // change where a plain reference could not.
        engine::Ref<GameUIController> firstHud(Hud());
        LoseAtDay(3);
        // Closes the advert through the service; after one frame the overlay no longer covers the
        // buttons.
        ads->CloseDisplay();
        Frames(1);
        // Play again: the first game's objects are gone; losing the second
        // must not reach them (the sanitizer build checks the memory).
        Press(Hud().gameOverPlayAgainButton.get());
        StartGame();
        ++games;
        EXPECT_FALSE(firstHud);
        EXPECT_EQ(audio->Count("level_up"), levelUps + games);
        GameMetaManager::Office()->TryExpand();  // a size the menu does not have
        LoseAtDay(day);
        EXPECT_EQ(Hud().GameOverText->text(), "Reached " + std::to_string(day) + " days");
        ads->CloseDisplay();
        Frames(1);
        Press(Hud().gameOverMenuButton.get());
        Frames(1);
        ASSERT_EQ(world().scenes().activeSceneIndex(), kMenuSceneIndex);
        EXPECT_EQ(world().FindObjectOfType<MainMenuUIController>()->BestScore->text(),
                  "Best - " + std::to_string(day) + " days");
        EXPECT_EQ(backdropSize(), 5);
    }
    EXPECT_EQ(world().FindObjectOfType<MainMenuUIController>()->BestScore->text(), "Best - 7 days");
    // One sound player and one advert controller for the whole run, with one
    // handler each on the class-level lists however many games were played.
    EXPECT_EQ(world().FindObjectsOfType<AudioManager>(true).size(), 1u);
    EXPECT_EQ(world().FindObjectsOfType<Adcontrol>(true).size(), 1u);
    EXPECT_EQ(GameMetaManager::OnUIButtonClicked.Count(), 1u);
    // LoseAtDay has removed its own handler by now, so it does not add to this count.
    EXPECT_EQ(GameMetaManager::OnLoseGame.Count(), 1u);
    // Two games in each of three rounds: 6 interstitials, one per loss.
    EXPECT_EQ(ads->interstitialsShown(), games);
}

TEST_F(GameFlow, ShareOpensTheIntentPageWithTheResult) {
    Press(world().FindObjectOfType<MainMenuUIController>()->playButton.get());
    StartGame();
    LoseAtDay(12);
    ads->CloseDisplay();
    Frames(1);
    Press(Hud().gameOverTweetButton.get());
    Press(Hud().gameOverTweetButton.get());
    ASSERT_EQ(opener->opened().size(), 2u);
    EXPECT_EQ(opener->opened()[0], opener->opened()[1]);
    EXPECT_EQ(
        opener->opened()[0].rfind(
            "https://twitter.com/intent/tweet?text=I+have+reached+the+level+2+in+12+days.", 0),
        0u);
    EXPECT_EQ(world().scenes().activeSceneIndex(), kGameSceneIndex);
    EXPECT_EQ(Hud().gameOverShareText->text(), "Opened in your browser");
}

// An opener that can hand nothing on: the card says so, and why.
TEST_F(GameFlow, ShareSaysWhyNothingOpened) {
    class Refusing final : public engine::UrlOpener {
    public:
        bool Open(std::string_view) override { return false; }
        std::string_view lastProblem() const override { return "xdg-open could not be started"; }
    };
    Press(world().FindObjectOfType<MainMenuUIController>()->playButton.get());
    StartGame();
    LoseAtDay(3);
    ads->CloseDisplay();
    Frames(1);
    EXPECT_EQ(Hud().gameOverShareText->text(), "");
    world().SetService<engine::UrlOpener>(std::make_unique<Refusing>());
    Press(Hud().gameOverTweetButton.get());
    EXPECT_EQ(Hud().gameOverShareText->text(), "Not shared: xdg-open could not be started.");
}

// Every button outside the HUD clicks once through the sound player, before
// the first game and after one (when the sound player also listens to the
// HUD's click event), and none raises a game event.
TEST_F(GameFlow, MenuAndAdvertButtonsClickWithoutAGameEvent) {
    int raised = 0;
    struct Watch {
        engine::HandlerId id;
        ~Watch() { GameMetaManager::OnUIButtonClicked.Remove(id); }
    } watch{GameMetaManager::OnUIButtonClicked.Add([&] { ++raised; })};
    auto clicksOf = [&](engine::Button* button) {
        Frames(12);  // the last click has ended
        const int before = audio->Count("ui_click");
        Press(button);
        return audio->Count("ui_click") - before;
    };
    auto menuButtons = [&] {
        auto* menu = world().FindObjectOfType<MainMenuUIController>();
        auto* sound = world().FindObjectOfType<SoundSettings>();
        ASSERT_TRUE(menu && sound);
        EXPECT_EQ(clicksOf(menu->howToPlayButton.get()), 1);
        EXPECT_TRUE(menu->howToPlayPanel->activeSelf());
        EXPECT_EQ(clicksOf(menu->howToPlayCloseButton.get()), 1);
        EXPECT_FALSE(menu->howToPlayPanel->activeSelf());
        // No credits page is set: the game's own credits come up, and go.
        const std::size_t opened = opener->opened().size();
        EXPECT_EQ(clicksOf(menu->creditsButton.get()), 1);
        EXPECT_EQ(opener->opened().size(), opened);
        ASSERT_TRUE(menu->creditsPanel && menu->creditsPanel->activeSelf());
        menu->creditsPanel->SetActive(false);
        EXPECT_EQ(clicksOf(sound->openButton.get()), 1);
        EXPECT_TRUE(sound->panel->activeSelf());
        EXPECT_EQ(clicksOf(sound->musicButton.get()), 1);
        EXPECT_TRUE(sound->musicMuted());
        EXPECT_EQ(clicksOf(sound->musicButton.get()), 1);
        EXPECT_EQ(clicksOf(sound->effectsButton.get()), 1);
        EXPECT_TRUE(sound->effectsMuted());
        // Muted effects: the toggle back is pressed unheard, then clicks again.
        EXPECT_EQ(clicksOf(sound->effectsButton.get()), 1);
        EXPECT_EQ(clicksOf(sound->closeButton.get()), 1);
        EXPECT_FALSE(sound->panel->activeSelf());
    };
    {
        SCOPED_TRACE("before the first game");
        menuButtons();
    }
    world().scenes().LoadScene(kGameSceneIndex);
    StartGame();
    Frames(4);  // the first interstitial has loaded
    LoseAtDay(4);
    Frames(1);
    auto* overlay = world().FindObjectOfType<AdvertOverlay>();
    ASSERT_TRUE(overlay && overlay->advertObject->activeSelf());
    EXPECT_EQ(clicksOf(overlay->closeButton.get()), 1);
    EXPECT_FALSE(ads->CurrentDisplay());
    EXPECT_EQ(raised, 0);
    Press(Hud().gameOverMenuButton.get());
    EXPECT_EQ(raised, 1);  // the HUD's own button
    Frames(2);
    ASSERT_EQ(world().scenes().activeSceneIndex(), kMenuSceneIndex);
    {
        SCOPED_TRACE("after a game");
        menuButtons();
    }
    EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace game
