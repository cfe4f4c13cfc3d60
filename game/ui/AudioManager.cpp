/*
 * Plays sounds through a table of sources indexed by AudioType. Start either makes this object the
 * one player, with its loops running, or queues it for destruction; the static helpers find the
 * player by searching the world, so their callers keep no pointer to it. SubscribeEvents has to
 * run again for each new game, because the managers' lists belong to that game, while the two
 * static GameMetaManager lists carry over and are left in OnDestroy.
 */
#include "game/ui/AudioManager.h"

#include "game/ui/SoundEventSubscriptions.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/GameMetaManager.h"
#include "game/hiring/CVManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeManager.h"

namespace game {

AudioManager* AudioManager::FindLoaded(const engine::World& world) {
    for (AudioManager* player : world.FindObjectsOfType<AudioManager>(true)) {
        // A rejected copy stays findable until its queued destruction happens, so both marks are
        // checked before a player is handed out.
        if (!player->duplicate_ && !player->gameObject().destroyQueued()) return player;
    }
    return nullptr;
}

void AudioManager::SubscribeLoaded(const engine::World& world) {
    if (AudioManager* player = FindLoaded(world)) player->SubscribeEvents();
}

void AudioManager::ClickLoaded(const engine::World& world) {
    if (AudioManager* player = FindLoaded(world)) player->PlayUI();
}

void AudioManager::Start() {
    world().DontDestroyOnLoad(gameObject());
    // Objects already on their way out do not count, so two newcomers in one
    // frame leave one player rather than none.
    std::size_t alive = 0;
    for (AudioManager* player : world().FindObjectsOfType<AudioManager>(true)) {
        if (!player->gameObject().destroyQueued()) ++alive;
    }
    // The count includes this player, hence more than one. Of two newcomers, the first to start
    // counts 2 and queues itself; the second then counts 1 and stays.
    if (alive > 1) {
        duplicate_ = true;
        world().Destroy(gameObject());
        return;
    }
    // Only the player that stays gets here, so a scene load never lays a second set of loops over
    // the first.
    PlaySound(AudioType::Main, true);
    PlaySound(AudioType::Loop, true);
    PlaySound(AudioType::Typing, true);
}

void AudioManager::OnDestroy() {
    GameMetaManager::OnUIButtonClicked.RemoveAll(*this);
    GameMetaManager::OnLoseGame.RemoveAll(*this);
}

void AudioManager::PlaySound(AudioType audioType, bool loop) {
    const auto index = static_cast<std::size_t>(audioType);
    // The table may be shorter than the enum or hold empty entries; such kinds are silent. The
    // size test has to come first, as it guards the indexing and front().
    if (index >= _audios.size() || _audios[index].audioClips.empty()) return;
    if (engine::AudioSource* source = _audios[index].audioClips.front().get()) source->Play(loop);
}

void AudioManager::SubscribeEvents() {
    PlaySound(AudioType::LevelUp, false);

    EmployeeManager* employees = GameMetaManager::Employee();
    CVManager* cvs = GameMetaManager::CVs();
    OfficeManager* office = GameMetaManager::Office();
    // The class-level lists outlive every game: without this, each game
    // started would leave one more handler behind.
    GameMetaManager::OnUIButtonClicked.RemoveAll(*this);
    GameMetaManager::OnLoseGame.RemoveAll(*this);
    // These eleven manager lists and the two static ones above are the thirteen that get a
    // handler. A list added to the subscriptions needs its removal here too, or a second call in
    // the same game would leave two handlers on it.
    if (employees) {
        employees->OnBackToWork.RemoveAll(*this);
        employees->OnEmployeeCreated.RemoveAll(*this);
        employees->OnAnswerCry.RemoveAll(*this);
        employees->OnAnswerYay.RemoveAll(*this);
        employees->OnRageWindow.RemoveAll(*this);
        employees->OnRageDestroy.RemoveAll(*this);
        employees->OnFired.RemoveAll(*this);
        employees->OnPlane.RemoveAll(*this);
        employees->OnPayMoney.RemoveAll(*this);
    }
    if (cvs) cvs->OnNewCVGenerated.RemoveAll(*this);
    if (office) office->OnExpansion.RemoveAll(*this);

    SubscribeSoundEvents(*this, employees, cvs, office);
}

void AudioManager::OnAnimationStart() {
    PlaySound(AudioType::Loop, false);
}
// The one-shots from here on pass false so that they end by themselves. An event that comes while
// its sound still plays adds no second layer.
void AudioManager::PlayDoor() {
    PlaySound(AudioType::Door, false);
}
void AudioManager::PlayCV() {
    PlaySound(AudioType::CV, false);
}
void AudioManager::PlayBackToWork() {
    PlaySound(AudioType::BackToWork, false);
}
void AudioManager::PlayCry() {
    PlaySound(AudioType::Cry, false);
}
void AudioManager::PlayYay() {
    PlaySound(AudioType::Yay, false);
}
void AudioManager::PlayUI() {
    PlaySound(AudioType::UI, false);
}
void AudioManager::PlayLevelUp() {
    PlaySound(AudioType::LevelUp, false);
}
void AudioManager::PlayGameOver() {
    PlaySound(AudioType::Gameover, false);
}
void AudioManager::PlayRageWindow() {
    PlaySound(AudioType::RageWindow, false);
}
void AudioManager::PlayRageDestroy() {
    PlaySound(AudioType::RageDestroy, false);
}
void AudioManager::PlayFired() {
    PlaySound(AudioType::Fired, false);
}
void AudioManager::PlayPlane() {
    PlaySound(AudioType::Plane, false);
}
void AudioManager::PlayPayMoney() {
    PlaySound(AudioType::PayMoney, false);
}

}  // namespace game
