#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

// Draws the local advertising service's full-screen advert over the game
// while one is up: the game's own house card, marked as an advert, with a
// tip for playing, closeable at once with its button. The real services draw
// their own; with any other AdClient this stays hidden.
class AdvertOverlay : public engine::Component {
public:
    // Authored references: the covering panel (toggled), its line naming the
    // advert's kind, and the close button.
    engine::Ref<engine::GameObject> advertObject;
    engine::Ref<engine::Text> kindText;
    engine::Ref<engine::Button> closeButton;
    // The house card's tip, changed with each advert shown.
    engine::Ref<engine::Text> tipText;

    static constexpr int kTipCount = 6;
    // The tip of the n-th advert shown (any n; they take turns).
    [[nodiscard]] static const char* Tip(int shown);

protected:
    void Awake() override;
    void Update() override;

private:
    void Close();

    bool showing_ = false;
};

}  // namespace game
