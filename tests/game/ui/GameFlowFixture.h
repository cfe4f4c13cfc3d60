#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ads/LocalAdService.h"
#include "engine/app/Runtime.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Lifetime.h"
#include "engine/core/MemoryFileSystem.h"
#include "engine/core/RecordingUrlOpener.h"
#include "engine/scene/World.h"
#include "engine/ui/KeyRouter.h"
#include "engine/ui/PointerRouter.h"
#include "game/content/GameContent.h"
#include "game/content/GameScene.h"
#include "game/content/MenuScene.h"
#include "game/core/GameMetaManager.h"
#include "game/core/MoneyManager.h"
#include "game/core/TimeManager.h"
#include "game/ui/GameSettings.h"
#include "game/ui/GameUIController.h"

namespace game::testing_support {

// A device that keeps time like the null one and remembers every clip started.
class RecordingAudioDevice final : public engine::AudioDevice {
public:
    engine::VoiceId Play(std::shared_ptr<const engine::AudioClip> clip, engine::AudioGroup group,
                         float volume, bool loop) override {
        if (clip) started.push_back(clip->Name());
        return inner.Play(std::move(clip), group, volume, loop);
    }
    void Stop(engine::VoiceId v) override { inner.Stop(v); }
    bool IsPlaying(engine::VoiceId v) const override { return inner.IsPlaying(v); }
    void SetVolume(engine::VoiceId v, float volume) override { inner.SetVolume(v, volume); }
    void SetMasterVolume(float v) override { inner.SetMasterVolume(v); }
    void SetGroupVolume(engine::AudioGroup g, float v) override { inner.SetGroupVolume(g, v); }
    void SetGroupMuted(engine::AudioGroup g, bool m) override { inner.SetGroupMuted(g, m); }
    float MasterVolume() const override { return inner.MasterVolume(); }
    float GroupVolume(engine::AudioGroup g) const override { return inner.GroupVolume(g); }
    bool GroupMuted(engine::AudioGroup g) const override { return inner.GroupMuted(g); }
    void SetPaused(bool p) override { inner.SetPaused(p); }
    bool Paused() const override { return inner.Paused(); }
    void Update(double dt) override { inner.Update(dt); }

    [[nodiscard]] int Count(const std::string& name) const {
        int n = 0;
        for (const auto& s : started) n += s == name ? 1 : 0;
        return n;
    }

    engine::NullAudioDevice inner;
    std::vector<std::string> started;
};

// The app's start-up, headless: services, the menu at scene 0 and the game at 1,
// with a one-second day and a loss at the second negative settlement.
class GameFlow : public testing::Test {
protected:
    static constexpr double kStep = 0.25;

    // In SetUp, not the constructor, so that a derived fixture's Tune is called.
    void SetUp() override {
        world().clock().SetFixedStep(kStep);
        audio = &static_cast<RecordingAudioDevice&>(
            world().SetService<engine::AudioDevice>(std::make_unique<RecordingAudioDevice>()));
        opener = &static_cast<engine::RecordingUrlOpener&>(
            world().SetService<engine::UrlOpener>(std::make_unique<engine::RecordingUrlOpener>()));
        store = &world().SetService(std::make_unique<engine::KeyValueStore>("/store", files));
        router = &world().SetService(std::make_unique<engine::PointerRouter>(world()));
        keys = &world().SetService(std::make_unique<engine::KeyRouter>());
        runtime.SetInputHook([this] {
            router->ProcessInput();
            keys->ProcessInput();
        });
        // The app's frame loop advances the device; sounds end on the frame clock.
        runtime.SetRenderHook([this] { audio->Update(world().clock().deltaTime()); });
        engine::LocalAdService::Options ads;
        ads.loadDelaySeconds = 0.5;
        this->ads = &static_cast<engine::LocalAdService&>(
            world().SetService<engine::AdClient>(std::make_unique<engine::LocalAdService>(ads)));

        auto content = std::make_shared<GameContent>();
        content->tuning = LoadTuning(DESKBOUND_TEST_DATA_DIR);
        // What the HUD's texts in these tests follow, pinned so that tuning the
        // shipped data does not move them.
        content->tuning.Game.DayDurationInSeconds = 1;
        content->tuning.Game.MaxDaysWithNegativeMoney = 1;
        content->tuning.Game.InitialMoney = 50;
        content->tuning.Game.OfficeInitialSize = 2;
        content->tuning.Office.officeExpansionPrices = {0, 0, 0, 150, 600, 1500, 3000};
        content->tuning.Office.officeExpansionMoneyTarget = {0, 0, 0, 300, 1200, 3000, 6000};
        content->tuning.Office.officeDailyCost = {0, 0, 10, 30, 90, 200, 350};
        Tune(*content);
        InstallMenuScene(world(), content, LoadGameSettings(DESKBOUND_TEST_DATA_DIR));
        RegisterGameScene(world(), content);
        world().scenes().LoadScene(kMenuSceneIndex);
        Frames(2);
    }

    ~GameFlow() override { GameMetaManager::OnLoseGame.Remove(loseWatch_); }

    // Lets a test change the records before the scenes are registered.
    virtual void Tune(GameContent&) {}

    engine::World& world() { return runtime.world(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.RunFrame();
    }

    // Taps a button the way a player would, and runs the frame that delivers it.
    void Press(engine::Button* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(router->Press(*button)) << button->gameObject().name();
        Frames(1);
    }

    GameUIController& Hud() {
        GameUIController* hud = world().FindObjectOfType<GameUIController>(true);
        EXPECT_NE(hud, nullptr);
        return *hud;
    }

    // From the menu (or the game-over screen, by `button`) into a fresh game.
    void StartGame() {
        Frames(2);
        ASSERT_EQ(world().scenes().activeSceneIndex(), kGameSceneIndex);
        ASSERT_NE(GameMetaManager::Instance(), nullptr);
    }

    // Plays the running game to a loss at the end of day `day` (>= 2): the
    // money is held above zero until two days before, then taken away.
    void LoseAtDay(int day) {
        auto lost = std::make_shared<bool>(false);
        GameMetaManager::OnLoseGame.Remove(loseWatch_);
        loseWatch_ = GameMetaManager::OnLoseGame.Add(watchLife_, [lost] { *lost = true; });
        MoneyManager* money = GameMetaManager::Money();
        TimeManager* time = GameMetaManager::Time();
        ASSERT_TRUE(money && time);
        // Bounded: a game lost on the way stops the clock for good.
        for (int i = 0; i < 100000 && time->DaysPassed() < day - 2 && !*lost; ++i) {
            if (money->CurrentMoney() < 100) money->AddMoney(100);
            Frames(1);
        }
        ASSERT_FALSE(*lost) << "lost before day " << day;
        ASSERT_GE(time->DaysPassed(), day - 2);
        money->RemoveMoney(1'000'000);
        for (int i = 0; i < 1000 && !*lost; ++i) Frames(1);
        GameMetaManager::OnLoseGame.Remove(loseWatch_);
        ASSERT_TRUE(*lost);
        ASSERT_EQ(time->DaysPassed(), day);
    }

    engine::Runtime runtime{7};
    engine::MemoryFileSystem files;
    RecordingAudioDevice* audio = nullptr;
    engine::RecordingUrlOpener* opener = nullptr;
    engine::KeyValueStore* store = nullptr;
    engine::PointerRouter* router = nullptr;
    engine::KeyRouter* keys = nullptr;
    engine::LocalAdService* ads = nullptr;

private:
    engine::LifetimeHandle watchLife_ = std::make_shared<engine::Lifetime>();
    engine::HandlerId loseWatch_;
};

}  // namespace game::testing_support
