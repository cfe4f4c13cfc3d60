/*
 * Drives the sound switches by pressing their buttons and checks the outcome in the audio device's
 * mute flags, the card's texts and the key-value store. The tests share the GameFlow fixture's
 * world, device, store and files. Restart builds another world over the same files, so a choice
 * that shows up there must have travelled through the store. A settings object goes with its
 * scene, so SettingsIn is asked again once another scene or world is in use.
 */
#include "game/ui/SoundSettings.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/game/ui/GameFlowFixture.h"

namespace game {
namespace {

using engine::AudioGroup;
using testing_support::GameFlow;
using testing_support::RecordingAudioDevice;

// EXPECT rather than ASSERT, because gtest's fatal checks only compile in functions returning
// void. The scene must be loaded before this is called.
SoundSettings& SettingsIn(engine::World& world) {
    auto* settings = world.FindObjectOfType<SoundSettings>();
    EXPECT_NE(settings, nullptr);
    return *settings;
}

// A second run of the app on the same disk: a new world, a new device, the
// store read afresh from the same files, the menu loaded.
struct Restart {
    // The services and both scenes go in before LoadScene, so the menu starts with the device and
    // the store in place. `files` comes from the caller and is the only thing that links this run
    // to the one before.
    explicit Restart(engine::MemoryFileSystem& files) {
        world().clock().SetFixedStep(0.25);
        device = &static_cast<RecordingAudioDevice&>(
            world().SetService<engine::AudioDevice>(std::make_unique<RecordingAudioDevice>()));
        world().SetService(std::make_unique<engine::KeyValueStore>("/store", files));
        world().SetService(std::make_unique<engine::PointerRouter>(world()));
        auto content = std::make_shared<GameContent>();
        content->tuning = LoadTuning(DESKBOUND_TEST_DATA_DIR);
        InstallMenuScene(world(), content, LoadGameSettings(DESKBOUND_TEST_DATA_DIR));
        RegisterGameScene(world(), content);
        world().scenes().LoadScene(kMenuSceneIndex);
        for (int i = 0; i < 2; ++i) runtime.RunFrame();
    }
    engine::World& world() { return runtime.world(); }

    engine::Runtime runtime{9};
    RecordingAudioDevice* device = nullptr;
};

TEST_F(GameFlow, SoundStartsOnAndTheCardOpensAndClosesFromItsButton) {
    SoundSettings& settings = SettingsIn(world());
    EXPECT_FALSE(audio->GroupMuted(AudioGroup::Music));
    EXPECT_FALSE(audio->GroupMuted(AudioGroup::Effects));
    EXPECT_EQ(settings.musicText->text(), "Music: on");
    EXPECT_FALSE(settings.panel->activeSelf());
    Press(settings.openButton.get());
    EXPECT_TRUE(settings.panel->activeSelf());
    Press(settings.closeButton.get());
    EXPECT_FALSE(settings.panel->activeSelf());
    // The sound switches themselves touch nothing while only looked at.
    EXPECT_FALSE(store->HasKey(SoundSettings::kMuteMusicKey));
}

TEST_F(GameFlow, MutingFromTheMenuSurvivesARestart) {
    SoundSettings& settings = SettingsIn(world());
    Press(settings.openButton.get());
    Press(settings.musicButton.get());
    EXPECT_TRUE(audio->GroupMuted(AudioGroup::Music));
    EXPECT_FALSE(audio->GroupMuted(AudioGroup::Effects));
    EXPECT_EQ(settings.musicText->text(), "Music: off");
    EXPECT_TRUE(settings.musicOffMark->activeSelf());
    EXPECT_EQ(store->GetInt(SoundSettings::kMuteMusicKey), 1);

    {
        // The block ends the second run before the third begins, so the third can learn of the
        // switch back only from `files`.
        Restart next(files);
        EXPECT_TRUE(next.device->GroupMuted(AudioGroup::Music));
        EXPECT_FALSE(next.device->GroupMuted(AudioGroup::Effects));
        SoundSettings& again = SettingsIn(next.world());
        EXPECT_EQ(again.musicText->text(), "Music: off");
        // Switched back on there, it stays on for the run after.
        again.SetMusicMuted(false);
    }
    Restart third(files);
    EXPECT_FALSE(third.device->GroupMuted(AudioGroup::Music));
}

TEST_F(GameFlow, TheHudTogglesEffectsApartFromMusicAndTheMenuShowsIt) {
    world().scenes().LoadScene(kGameSceneIndex);
    StartGame();
    SoundSettings& hud = SettingsIn(world());
    Press(hud.openButton.get());
    Press(hud.effectsButton.get());
    EXPECT_TRUE(audio->GroupMuted(AudioGroup::Effects));
    EXPECT_FALSE(audio->GroupMuted(AudioGroup::Music));
    EXPECT_EQ(hud.effectsText->text(), "Effects: off");
    // Effects are off after the first press above, so these two turn them on and off again. They
    // end muted, and the menu has something other than the default to show.
    Press(hud.effectsButton.get());
    Press(hud.effectsButton.get());

    world().scenes().LoadScene(kMenuSceneIndex);
    Frames(2);
    EXPECT_TRUE(audio->GroupMuted(AudioGroup::Effects));
    EXPECT_EQ(SettingsIn(world()).effectsText->text(), "Effects: off");
    EXPECT_EQ(SettingsIn(world()).musicText->text(), "Music: on");
}

}  // namespace
}  // namespace game
