/*
 * Plays the game flow with an audio device that records every sound started, and checks which
 * sounds the sound player starts, how often, and that it outlives scene loads. Game events reach
 * the player through its subscriptions, so the tests raise an event, or cause one, and then read
 * the recorded names. Waits of 12 frames let a one-shot end, because one that is still playing is
 * not started again. The last test covers the animation speed, which follows the money instead of
 * an event.
 */
#include "game/ui/AudioManager.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/SoundName.h"
#include "game/hiring/CVManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeManager.h"
#include "game/ui/AnimationSpeed.h"
#include "game/ui/MainMenuUIController.h"
#include "tests/game/ui/GameFlowFixture.h"

namespace game {
namespace {

using testing_support::GameFlow;
using Type = AudioManager::AudioType;

// Gives the first source of a sound type. The enum value is used as the index, so _audios must be
// in enum order, and the entry must hold at least one clip.
engine::AudioSource& Source(AudioManager& player, Type type) {
    return *player._audios[static_cast<std::size_t>(type)].audioClips.front();
}

TEST_F(GameFlow, SoundPlayerStartsTheLoopsOnceAndSurvivesEveryLoad) {
    AudioManager* player = AudioManager::FindLoaded(world());
    // The player exists before the test loads any scene, and its loops have already started.
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(audio->Count("music"), 1);
    EXPECT_EQ(audio->Count("room_tone"), 1);
    EXPECT_EQ(audio->Count("typing"), 1);
    EXPECT_TRUE(Source(*player, Type::Main).isPlaying());

    // The last two entries load the game straight after the game, so the list covers a restart as
    // well as the way through the menu.
    for (const int scene : {kGameSceneIndex, kMenuSceneIndex, kGameSceneIndex, kGameSceneIndex}) {
        world().scenes().LoadScene(scene);
        Frames(12);  // longer than the level-up sound
    }
    EXPECT_EQ(world().FindObjectsOfType<AudioManager>(true).size(), 1u);
    EXPECT_EQ(AudioManager::FindLoaded(world()), player);
    EXPECT_EQ(audio->Count("music"), 1);
    // Each of the three game starts played the level-up sound once.
    EXPECT_EQ(audio->Count("level_up"), 3);
}

TEST_F(GameFlow, ALaterSoundPlayerRemovesItselfWithoutTouchingTheSounds) {
    AudioManager* player = AudioManager::FindLoaded(world());
    engine::GameObject& copy = world().CreateGameObject("AudioManager");
    auto& second = copy.AddComponent<AudioManager>();
    // The copy gets the very same sources before its first frame, so anything it started on its
    // way out would show up in the recorded counts.
    second._audios = player->_audios;
    // The copy is gone after the frames below; the Ref can still be asked, the plain reference
    // cannot.
    engine::Ref<AudioManager> secondRef(second);
    Frames(2);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(world().FindObjectsOfType<AudioManager>(true).size(), 1u);
    EXPECT_EQ(audio->Count("music"), 1);
}

TEST_F(GameFlow, AOneShotIsNotRestartedWhilePlaying) {
    world().scenes().LoadScene(kGameSceneIndex);
    Frames(2);
    AudioManager& player = *AudioManager::FindLoaded(world());
    // Both clicks come with no frame between them, so the second finds the sound still playing and
    // is dropped.
    GameMetaManager::OnUIButtonClicked.Raise();
    GameMetaManager::OnUIButtonClicked.Raise();
    EXPECT_EQ(audio->Count("ui_click"), 1);
    EXPECT_FALSE(Source(player, Type::UI).loop());
    Frames(12);  // the click has ended
    GameMetaManager::OnUIButtonClicked.Raise();
    EXPECT_EQ(audio->Count("ui_click"), 2);

    // The ambient loop keeps playing, looping: the animation event leaves it alone.
    player.OnAnimationStart();
    EXPECT_EQ(audio->Count("room_tone"), 1);
    EXPECT_TRUE(Source(player, Type::Loop).loop());
    // Once stopped, the event starts it again once, not looping.
    Source(player, Type::Loop).Stop();
    // Called twice on purpose: the first call starts the stopped source and the second finds it
    // playing. The count of 2 is the start at launch plus this one.
    player.OnAnimationStart();
    player.OnAnimationStart();
    EXPECT_EQ(audio->Count("room_tone"), 2);
    EXPECT_FALSE(Source(player, Type::Loop).loop());

    // A real expansion, so the sound arrives by way of OnExpansion. The count of 2 below is the
    // one from the game's start plus this one.
    GameMetaManager::Office()->TryExpand();
    Frames(12);
    GameMetaManager::OnLoseGame.Raise();
    EXPECT_EQ(audio->Count("level_up"), 2);
    EXPECT_EQ(audio->Count("game_over"), 1);
}

// Each of the thirteen game events starts its own sound and nothing else,
// raised in the order the sound player subscribes to them.
TEST_F(GameFlow, EveryGameEventPlaysItsOwnSound) {
    world().scenes().LoadScene(kGameSceneIndex);
    Frames(2);
    // The managers are fetched after the load because they belong to the game just started; events
    // raised on those of an earlier game would not reach the current subscriptions.
    EmployeeManager& roster = *GameMetaManager::Employee();
    CVManager& cvs = *GameMetaManager::CVs();
    OfficeManager& office = *GameMetaManager::Office();
    using engine::SoundName;
    const struct {
        const char* event;
        std::function<void()> raise;
        SoundName sound;
    } wirings[] = {
        {"OnBackToWork", [&] { roster.OnBackToWork.Raise(); }, SoundName::BackToWork},
        {"OnEmployeeCreated", [&] { roster.OnEmployeeCreated.Raise(); }, SoundName::Door},
        {"OnAnswerCry", [&] { roster.OnAnswerCry.Raise(); }, SoundName::Cry},
        {"OnAnswerYay", [&] { roster.OnAnswerYay.Raise(); }, SoundName::Cheer},
        {"OnNewCVGenerated", [&] { cvs.OnNewCVGenerated.Raise(); }, SoundName::CvArrival},
        {"OnUIButtonClicked", [] { GameMetaManager::OnUIButtonClicked.Raise(); },
         SoundName::UiClick},
        {"OnExpansion", [&] { office.OnExpansion.Raise(); }, SoundName::LevelUp},
        {"OnRageWindow", [&] { roster.OnRageWindow.Raise(); }, SoundName::Scream},
        {"OnRageDestroy", [&] { roster.OnRageDestroy.Raise(); }, SoundName::Smash},
        {"OnFired", [&] { roster.OnFired.Raise(); }, SoundName::Fired},
        {"OnPlane", [&] { roster.OnPlane.Raise(); }, SoundName::Plane},
        {"OnPayMoney", [&] { roster.OnPayMoney.Raise(); }, SoundName::Cash},
        // Last: it ends the game.
        {"OnLoseGame", [] { GameMetaManager::OnLoseGame.Raise(); }, SoundName::GameOver},
    };
    // The order matters at the end: losing the game comes last so that the other events are raised
    // in a running game.
    for (const auto& w : wirings) {
        SCOPED_TRACE(w.event);
        Frames(12);  // every one-shot before has ended
        // Comparing the total, not one sound's count, catches a second sound started by the same
        // event as well as a missing one.
        const std::size_t before = audio->started.size();
        w.raise();
        // Fatal on purpose, because the next check reads the last entry, which would belong to an
        // earlier event if nothing had started.
        ASSERT_EQ(audio->started.size(), before + 1);
        EXPECT_EQ(audio->started.back(), std::string(engine::SoundNameText(w.sound)));
    }
}

TEST_F(GameFlow, AGoneSoundPlayerIsNeverCalled) {
    world().scenes().LoadScene(kGameSceneIndex);
    Frames(2);
    AudioManager* player = AudioManager::FindLoaded(world());
    world().Destroy(player->gameObject());
    // The player's subscriptions are gone after this frame. The click event is static and outlives
    // the player, so a handler left on it would be called on a destroyed object.
    Frames(1);
    EXPECT_EQ(GameMetaManager::OnUIButtonClicked.Count(), 0u);
    GameMetaManager::OnUIButtonClicked.Raise();
    GameMetaManager::Office()->TryExpand();
    EXPECT_EQ(audio->Count("ui_click"), 0);
    // A new game finds no sound player and runs silently.
    world().scenes().LoadScene(kGameSceneIndex);
    Frames(2);
    // The game must start without a sound player, not only stay quiet.
    EXPECT_NE(GameMetaManager::Instance(), nullptr);
}

TEST_F(GameFlow, AnimationSpeedFollowsTheMoney) {
    world().scenes().LoadScene(kGameSceneIndex);
    Frames(2);
    engine::GameObject& go = world().CreateGameObject("Typist");
    // The animator is added first, on the same object, as it is the one whose speed the component
    // sets.
    auto& animator = go.AddComponent<engine::Animator>();
    go.AddComponent<AnimationSpeed>();
    MoneyManager& money = *GameMetaManager::Money();
    const int target = GameMetaManager::Office()->GetExpandTarget();
    // With a target of 0 the cases below would collapse into one another.
    ASSERT_GT(target, 0);
    const struct {
        int money;
        // The speed falls from 2.5 at no money to 0.5 at the target and is held at both ends: half
        // the target gives 2.5 - 2 * 0.5 = 1.5. Half is an integer division, so the exact 1.5
        // counts on an even target.
        float speed;
    } cases[] = {{-500, 2.5f}, {0, 2.5f}, {target / 2, 1.5f}, {target, 0.5f}, {2 * target, 0.5f}};
    for (const auto& c : cases) {
        // AddMoney takes a change, so the difference is added to land on the wanted balance: going
        // from -500 to 0 adds 500.
        money.AddMoney(c.money - money.CurrentMoney());
        Frames(1);
        EXPECT_FLOAT_EQ(animator.speed(), c.speed) << c.money;
    }
    // A target of 0 leaves no range to work out a share from, so the result is one end or the
    // other: 0 counts as reached and gives 0.5, while -1 is short of it and gives 2.5.
    EXPECT_FLOAT_EQ(AnimationSpeed::SpeedFor(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(AnimationSpeed::SpeedFor(-1, 0), 2.5f);
}

}  // namespace
}  // namespace game
