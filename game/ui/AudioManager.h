#pragma once

#include <cstddef>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class World;
}

namespace game {

// The game's one sound player: one source per kind of sound, the three
// ambient loops from its first frame on, and a one-shot for each game event.
// It survives scene loads; a later copy removes itself on its first frame.
// Each game scene's coordinator hands it its subscriptions (SubscribeEvents).
class AudioManager : public engine::Component {
public:
    // Values index _audios.
    enum class AudioType {
        Default = 0,
        Main = 1,
        Gameover = 2,
        Loop = 3,
        Door = 4,
        CV = 5,
        Typing = 6,
        BackToWork = 7,
        Cry = 8,
        Yay = 9,
        UI = 10,
        LevelUp = 11,
        RageWindow = 12,
        RageDestroy = 13,
        Fired = 14,
        Plane = 15,
        PayMoney = 16,
    };
    static constexpr std::size_t kAudioTypeCount = 17;

    struct AudioStruct {
        AudioType audioType = AudioType::Default;  // a label; the index is what counts
        // Only the first source is played.
        std::vector<engine::Ref<engine::AudioSource>> audioClips;
    };

    // Authored: entry i serves the kind whose value is i.
    std::vector<AudioStruct> _audios;

    // The first sound player alive in the world, not on its way out, or nullptr.
    [[nodiscard]] static AudioManager* FindLoaded(const engine::World& world);
    // Hands the loaded sound player, if any, its subscriptions for a new game.
    static void SubscribeLoaded(const engine::World& world);
    // The click of a button outside the HUD (the menu's, the sound card's,
    // the advert's): played straight through the loaded sound player, if
    // any, raising no game event.
    static void ClickLoaded(const engine::World& world);

    // Starts the kind's source with the loop flag, unless it is playing: a
    // sound that plays is neither restarted nor changed. Kinds without a
    // source are skipped.
    void PlaySound(AudioType audioType, bool loop);

    // Plays the level-up sound and subscribes the thirteen handlers to the
    // current game's lists. Subscriptions of an earlier call are dropped
    // first, so a run of many games keeps one handler per list.
    void SubscribeEvents();

    void OnAnimationStart();
    void PlayDoor();
    void PlayCV();
    void PlayBackToWork();
    void PlayCry();
    void PlayYay();
    void PlayUI();
    void PlayLevelUp();
    void PlayGameOver();
    void PlayRageWindow();
    void PlayRageDestroy();
    void PlayFired();
    void PlayPlane();
    void PlayPayMoney();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool duplicate_ = false;
};

}  // namespace game
