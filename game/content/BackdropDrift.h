#pragma once

#include "engine/scene/Component.h"

namespace game {

// Sways its object's yaw slowly to and fro about where it was authored: the
// menu's camera pivot, so the backdrop office is seen from slowly changing
// angles. Only the look.
class BackdropDrift : public engine::Component {
public:
    float amplitudeDegrees = 9.0f;
    float periodSeconds = 40.0f;

protected:
    void Awake() override;
    void Update() override;

private:
    float baseYaw_ = 0.0f;
    double elapsed_ = 0.0;
};

}  // namespace game
