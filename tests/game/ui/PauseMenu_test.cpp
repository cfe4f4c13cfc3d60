#include "game/ui/PauseMenu.h"

#include <gtest/gtest.h>

#include "game/hiring/CVManager.h"
#include "game/ui/AdvertOverlay.h"
#include "game/ui/MainMenuUIController.h"
#include "game/ui/ModalPanel.h"
#include "game/ui/SoundSettings.h"
#include "tests/game/ui/GameFlowFixture.h"

namespace game {
namespace {

using Key = engine::KeyRouter::Key;

// A CV at the end of every day, and money enough never to lose by accident.
class KeysAndPanels : public testing_support::GameFlow {
protected:
    void Tune(GameContent& c) override {
        c.tuning.CVGeneration.DaysBeforeFirstCV = 1;
        c.tuning.CVGeneration.MinDaysForNextCV = 1;
        c.tuning.CVGeneration.MaxDaysForNextCV = 1;
        c.tuning.Game.InitialMoney = 100000;
        c.tuning.Game.DayDurationInSeconds = 4;  // no new CV while the keys are checked
    }

    // A key as the window hands it over; it presses its button the frame after.
    void Key(engine::KeyRouter::Key key) {
        keys->Press(key);
        Frames(2);
    }

    void Play() {
        Press(world().FindObjectOfType<MainMenuUIController>()->playButton.get());
        StartGame();
    }

    PauseMenu& Pause() { return *world().FindObjectOfType<PauseMenu>(true); }
    SoundSettings& Sound() { return *world().FindObjectOfType<SoundSettings>(true); }
    void WaitForCV() {
        for (int i = 0; i < 200 && !Hud().cvObject->activeSelf(); ++i) Frames(1);
        ASSERT_TRUE(Hud().cvObject->activeSelf());
    }
};

TEST_F(KeysAndPanels, EscapePausesHoldsTheGameAndClosesTheTopPanelFirst) {
    Play();
    Frames(3);
    Key(Key::Escape);
    ASSERT_TRUE(Pause().isOpen());
    const int days = GameMetaManager::Time()->DaysPassed();
    const int money = GameMetaManager::Money()->CurrentMoney();
    Frames(80);  // twenty seconds of frames: five days, were the game running
    EXPECT_EQ(GameMetaManager::Time()->DaysPassed(), days);
    EXPECT_EQ(GameMetaManager::Money()->CurrentMoney(), money);
    // The pause covers the HUD: its buttons cannot be reached through it.
    EXPECT_FALSE(router->IsReachable(*Sound().openButton));

    // Sound settings over the pause: Escape takes down only the top one.
    Press(Pause().soundButton.get());
    EXPECT_TRUE(Sound().panel->activeSelf());
    EXPECT_FALSE(router->IsReachable(*Pause().resumeButton));
    Key(Key::Escape);
    EXPECT_FALSE(Sound().panel->activeSelf());
    EXPECT_TRUE(Pause().isOpen());
    Key(Key::Escape);
    EXPECT_FALSE(Pause().isOpen());
    Frames(20);
    EXPECT_GT(GameMetaManager::Time()->DaysPassed(), days);

    // P toggles; the window going away opens it without a press.
    Key(Key::P);
    EXPECT_TRUE(Pause().isOpen());
    Key(Key::P);
    EXPECT_FALSE(Pause().isOpen());
    keys->Press(Key::Pause);
    Frames(1);
    EXPECT_TRUE(Pause().isOpen());
    EXPECT_EQ(world().clock().timeScale(), 0.0f);

    // Main menu asks first, over the pause: keeping on, or Escape, leaves the
    // game as it was, still paused.
    Press(Pause().menuButton.get());
    EXPECT_TRUE(Pause().confirmPanel->activeSelf());
    EXPECT_FALSE(router->IsReachable(*Pause().resumeButton));
    Press(Pause().stayButton.get());
    EXPECT_FALSE(Pause().confirmPanel->activeSelf());
    EXPECT_TRUE(Pause().isOpen());
    Press(Pause().menuButton.get());
    Key(Key::Escape);
    EXPECT_FALSE(Pause().confirmPanel->activeSelf());
    EXPECT_TRUE(Pause().isOpen());
    EXPECT_EQ(world().scenes().activeSceneIndex(), kGameSceneIndex);
    EXPECT_EQ(world().clock().timeScale(), 0.0f);

    // Leaving goes back to the menu, whose time runs again.
    Press(Pause().menuButton.get());
    Press(Pause().leaveButton.get());
    Frames(1);
    EXPECT_EQ(world().scenes().activeSceneIndex(), kMenuSceneIndex);
    EXPECT_EQ(world().clock().timeScale(), 1.0f);
    EXPECT_GE(audio->Count("ui_click"), 5);
}

TEST_F(KeysAndPanels, EnterHiresBackspaceRejectsAndNeitherReachesUnderAPanel) {
    Play();
    WaitForCV();
    // Only a hire shows what it cost (this game has no staff to send in).
    Key(Key::Enter);
    EXPECT_FALSE(Hud().cvObject->activeSelf());
    EXPECT_TRUE(Hud().cvMoneyBalanceObject->activeSelf());
    WaitForCV();
    Hud().cvMoneyBalanceObject->SetActive(false);
    // Paused, the CV is under the pause's shade: the keys do nothing to it.
    Key(Key::Escape);
    Key(Key::Enter);
    Key(Key::Backspace);
    EXPECT_TRUE(Hud().cvObject->activeSelf());
    Key(Key::Escape);
    Key(Key::Backspace);
    EXPECT_FALSE(Hud().cvObject->activeSelf());
    EXPECT_FALSE(Hud().cvMoneyBalanceObject->activeSelf());
}

TEST_F(KeysAndPanels, EscapeClosesTheAdvertThenEnterPlaysAgain) {
    Play();
    Frames(4);  // the first interstitial has loaded
    LoseAtDay(3);
    Frames(1);
    auto* overlay = world().FindObjectOfType<AdvertOverlay>();
    ASSERT_TRUE(overlay->advertObject->activeSelf());
    // The house card: marked as an advert, a tip, and a way out at once.
    EXPECT_EQ(overlay->kindText->text(), "Advertisement");
    EXPECT_EQ(overlay->tipText->text(), AdvertOverlay::Tip(ads->interstitialsShown()));
    EXPECT_TRUE(router->IsReachable(*overlay->closeButton));
    // A lost game has no pause.
    keys->Press(Key::Pause);
    Frames(1);
    EXPECT_FALSE(Pause().isOpen());
    Key(Key::Escape);
    EXPECT_FALSE(overlay->advertObject->activeSelf());
    EXPECT_TRUE(Hud().gameOverObject->activeSelf());
    Key(Key::Enter);
    StartGame();
    EXPECT_FALSE(Hud().gameOverObject->activeSelf());
}

TEST_F(KeysAndPanels, TheMenuPanelsBlockTheButtonsUnderThemAndEscapeClosesThem) {
    auto* menu = world().FindObjectOfType<MainMenuUIController>();
    Press(menu->howToPlayButton.get());
    ASSERT_TRUE(menu->howToPlayPanel->activeSelf());
    EXPECT_FALSE(router->IsReachable(*menu->playButton));
    Key(Key::Enter);
    EXPECT_EQ(world().scenes().activeSceneIndex(), kMenuSceneIndex);
    Key(Key::Escape);
    EXPECT_FALSE(menu->howToPlayPanel->activeSelf());
    Press(Sound().openButton.get());
    EXPECT_FALSE(router->IsReachable(*menu->playButton));
    Key(Key::Escape);
    EXPECT_FALSE(Sound().panel->activeSelf());
    Key(Key::Enter);
    Frames(1);
    EXPECT_EQ(world().scenes().activeSceneIndex(), kGameSceneIndex);
}

TEST_F(KeysAndPanels, TheCreditsOpenFromTheSoundCardAndCloseBackToIt) {
    Press(Sound().openButton.get());
    Press(Sound().creditsButton.get());
    ASSERT_TRUE(Sound().creditsPanel->activeSelf());
    EXPECT_FALSE(router->IsReachable(*Sound().closeButton));
    Key(Key::Escape);
    EXPECT_FALSE(Sound().creditsPanel->activeSelf());
    EXPECT_TRUE(Sound().panel->activeSelf());
    Press(Sound().creditsButton.get());
    ASSERT_TRUE(Sound().creditsPanel->activeSelf());
    auto* back = Sound().creditsPanel->GetComponent<ModalPanel>()->closeButton.get();
    Press(back);
    EXPECT_FALSE(Sound().creditsPanel->activeSelf());
    EXPECT_TRUE(opener->opened().empty());  // inside the game, no browser
}

// The page's own credits, where the front end has one, take the card's place.
TEST_F(KeysAndPanels, ACreditsPageOpensInsteadOfTheCard) {
    const std::string page = "https://games.test/deskbound/credits.html";
    auto* menu = world().FindObjectOfType<MainMenuUIController>();
    ASSERT_NE(menu, nullptr);
    menu->MoreGame = page;
    Sound().creditsAddress = page;
    Press(menu->creditsButton.get());
    Press(Sound().openButton.get());
    Press(Sound().creditsButton.get());
    EXPECT_FALSE(Sound().creditsPanel->activeSelf());
    EXPECT_EQ(opener->opened(), (std::vector<std::string>{page, page}));
}

TEST(AdvertOverlayTips, EveryAdvertShowsATipAndTheyTakeTurns) {
    for (int shown : {-7, 0, 1, 5, 6, 1000}) {
        EXPECT_NE(std::string(AdvertOverlay::Tip(shown)), "") << shown;
        EXPECT_STREQ(AdvertOverlay::Tip(shown),
                     AdvertOverlay::Tip(shown + AdvertOverlay::kTipCount))
            << shown;
    }
    EXPECT_STRNE(AdvertOverlay::Tip(1), AdvertOverlay::Tip(2));
}

}  // namespace
}  // namespace game
