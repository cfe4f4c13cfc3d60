#include "game/ui/FirstGameHints.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/content/BubbleTemplate.h"
#include "game/content/EmployeeTemplates.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeStateController.h"
#include "game/employees/EmployeeUIController.h"
#include "game/employees/StateGraph.h"
#include "game/hiring/CVManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeManager.h"
#include "game/ui/MainMenuUIController.h"
#include "game/ui/PauseMenu.h"
#include "tests/game/ui/GameFlowFixture.h"

namespace game {
namespace {

using Hint = FirstGameHints::Hint;

class Hints : public testing_support::GameFlow {
protected:
    void Tune(GameContent& c) override {
        c.tuning.Game.InitialMoney = 5000;
        c.tuning.Game.MaxDaysWithNegativeMoney = 100;
        c.tuning.CVGeneration.DaysBeforeFirstCV = 1;
        c.employees = EmployeeTemplates::Make(c.tuning.EmployeeAI,
                                              StateGraph::LoadDefault(DESKBOUND_TEST_DATA_DIR),
                                              BubbleTemplate::Make());
    }
    void Start(bool on) {
        world().SetService(std::make_unique<FirstGameHints::Setting>(FirstGameHints::Setting{on}));
        Press(world().FindObjectOfType<MainMenuUIController>()->playButton.get());
        StartGame();
    }
    FirstGameHints& Hinting() { return *world().FindObjectOfType<FirstGameHints>(); }
    // Frames until a hint or the CV shows, at most a minute of game time.
    std::optional<Hint> UntilCv() {
        for (int i = 0; i < 240 && !Hud().cvObject->activeSelf(); ++i) Frames(1);
        Frames(2);
        return Hinting().showing();
    }
};

// The first CV comes with its hint for a new player only, and only where the
// front end asks for hints; a tap takes it away, and it never comes again.
TEST_F(Hints, TheFirstCvsHintComesOncePerNewPlayer) {
    struct Case {
        const char* name;
        bool on;
        std::optional<int> best;  // a result stored by an earlier game
        bool seenBefore;
        bool shows;
    };
    const Case cases[] = {
        {"a new player", true, std::nullopt, false, true},
        {"a returning player", true, 3, false, false},
        {"seen in an earlier game", true, std::nullopt, true, false},
        {"hints off (an automatic player)", false, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->DeleteKey("_best");
        store->DeleteKey("_record");
        for (const char* key : FirstGameHints::kSeenKeys) store->DeleteKey(key);
        if (c.best) store->SetInt("_best", *c.best);
        if (c.seenBefore) store->SetInt("_hint_cv", 1);
        world().scenes().LoadScene(kMenuSceneIndex);
        Frames(2);
        Start(c.on);
        const std::optional<Hint> shown = UntilCv();
        ASSERT_TRUE(Hud().cvObject->activeSelf());
        EXPECT_EQ(shown.has_value(), c.shows);
        if (!c.shows) {
            EXPECT_TRUE(router->IsReachable(*Hud().cvAcceptButton));
            continue;
        }
        EXPECT_EQ(*shown, Hint::Cv);
        // The game holds, and nothing under the hint can be pressed.
        const double at = world().clock().time();
        Frames(20);
        EXPECT_EQ(world().clock().time(), at);
        EXPECT_FALSE(router->IsReachable(*Hud().cvAcceptButton));
        // A tap anywhere on the screen takes it away.
        router->Click({5.0f, 5.0f});
        Frames(1);
        EXPECT_FALSE(Hinting().showing());
        EXPECT_EQ(store->GetInt("_hint_cv"), 1);
        Frames(2);
        EXPECT_GT(world().clock().time(), at);
        EXPECT_TRUE(router->IsReachable(*Hud().cvAcceptButton));
        // The next CV comes without it.
        Press(Hud().cvRejectButton.get());
        EXPECT_FALSE(UntilCv().has_value());
    }
}

// On a desktop and a phone either way up, the hint's words stand beside
// what it points at, never over it, and whole on the screen.
TEST_F(Hints, TheWordsLeaveWhatTheyPointAtInSight) {
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{1280, 720}, Case{780, 1688}, Case{1688, 780}}) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        for (const char* key : FirstGameHints::kSeenKeys) store->DeleteKey(key);
        world().SetService(std::make_unique<engine::Screen>(c.width, c.height));
        world().scenes().LoadScene(kMenuSceneIndex);
        Frames(2);
        Start(true);
        ASSERT_EQ(UntilCv(), Hint::Cv);
        Frames(1);
        const engine::Rect words = Hinting().card->screenRect();
        const engine::Rect target =
            Hud().cvObject->GetComponent<engine::RectTransform>()->screenRect();
        const bool overlap = words.x < target.xMax() && target.x < words.xMax() &&
                             words.y < target.yMax() && target.y < words.yMax();
        EXPECT_FALSE(overlap);
        EXPECT_GE(words.x, 0.0f);
        EXPECT_GE(words.y, 0.0f);
        EXPECT_LE(words.xMax(), static_cast<float>(c.width));
        EXPECT_LE(words.yMax(), static_cast<float>(c.height));
    }
}

// With staff, the first request and the first slacker get theirs, pointing
// at the bubble; Escape takes a hint away like a tap, and the pause menu
// opened under one keeps the game held after it.
TEST_F(Hints, TheFirstRequestAndSlackerPointAtTheirBubbles) {
    Start(true);
    ASSERT_EQ(UntilCv(), Hint::Cv);
    keys->Press(engine::KeyRouter::Key::Escape);
    Frames(2);  // the key, then the tap it makes
    ASSERT_FALSE(Hinting().showing());
    Press(Hud().cvAcceptButton.get());
    ASSERT_EQ(GameMetaManager::Employee()->EmployeeList().size(), 1u);
    EmployeeController& e = *GameMetaManager::Employee()->EmployeeList()[0].get();
    EmployeeStateController& mood = *e.EmployeeStateController();
    // A request first, no procrastination roll.
    mood.SetNextProcrastinationTime(1.0e9f);
    for (int i = 0; i < 400 && !Hinting().showing(); ++i) Frames(1);
    ASSERT_EQ(Hinting().showing(), Hint::Request);
    const engine::GameObject* asked = e.EmployeeUIController()->activeObject();
    ASSERT_TRUE(asked == e.EmployeeUIController()->payRaise.get() ||
                asked == e.EmployeeUIController()->holidays.get());
    // The window goes away under the hint: the pause comes up beneath it.
    keys->Press(engine::KeyRouter::Key::Pause);
    Frames(1);
    PauseMenu& pause = *world().FindObjectOfType<PauseMenu>();
    ASSERT_TRUE(pause.isOpen());
    router->Click({5.0f, 5.0f});
    Frames(1);
    EXPECT_FALSE(Hinting().showing());
    EXPECT_EQ(world().clock().timeScale(), 0.0f) << "the pause still holds the game";
    Press(pause.resumeButton.get());
    EXPECT_EQ(world().clock().timeScale(), 1.0f);
    // Answered; then off to slack (happier than 1 always goes): the slacker's hint.
    engine::Transform* yes =
        e.EmployeeUIController()->transform().Find("Body/AnswerRequest/Accept");
    ASSERT_NE(yes, nullptr);
    Press(yes->gameObject().GetComponent<engine::Button>());
    mood.SetHappiness(2.0f);
    mood.SetNextRequestTime(1.0e9f);
    mood.SetNextProcrastinationTime(0.1f);
    for (int i = 0; i < 400 && !Hinting().showing(); ++i) Frames(1);
    ASSERT_EQ(Hinting().showing(), Hint::Slacker);
    EXPECT_EQ(e.EmployeeUIController()->activeObject(), e.EmployeeUIController()->forceWork.get());
    for (const char* key : FirstGameHints::kSeenKeys) {
        EXPECT_EQ(store->GetInt(key), std::string(key) == "_hint_slacker" ? 0 : 1) << key;
    }
}

}  // namespace
}  // namespace game
