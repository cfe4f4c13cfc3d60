#pragma once

#include "engine/scene/Component.h"

namespace game {

// A silent stand-in for the sound player: the same thirteen handlers, each
// doing nothing, subscribed by itself on its first frame.
class AudioPlaceholder : public engine::Component {
public:
    void PlayDoor() {}
    void PlayCV() {}
    void PlayBackToWork() {}
    void PlayCry() {}
    void PlayYay() {}
    void PlayUI() {}
    void PlayLevelUp() {}
    void PlayGameOver() {}
    void PlayRageWindow() {}
    void PlayRageDestroy() {}
    void PlayFired() {}
    void PlayPlane() {}
    void PlayPayMoney() {}

protected:
    void Start() override;
    // Leaves the coordinator's class-level lists, which outlive the scene.
    void OnDestroy() override;
};

}  // namespace game
