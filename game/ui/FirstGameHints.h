#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
class KeyValueStore;
}

namespace game {

class GameUIController;
class PauseMenu;
struct EmployeeAIStats;
struct EmployeeStats;

// The first game teaches: a hint points at the first CV, one at the first
// request and one at the first slacker, each shown once per player (kept in
// the store) and holding the game until a tap anywhere takes it away. A
// player who has finished a game before sees none. Whether a run shows them
// at all is its front end's to say: a person at the screen gets them, an
// automatic player or a script only when asked, so their runs stay as they
// were. Goes on the HUD's object.
class FirstGameHints : public engine::Component {
public:
    // The front end's word, as a world service; without it nothing is shown.
    struct Setting {
        bool on = false;
    };

    enum class Hint { Cv, Request, Slacker };
    static constexpr int kHintCount = 3;
    // Store keys, by hint: 1 once the player has seen it.
    static constexpr std::array<const char*, kHintCount> kSeenKeys = {"_hint_cv", "_hint_request",
                                                                      "_hint_slacker"};

    // Authored (the HUD template sets them).
    engine::Ref<engine::GameObject> panel;  // covers the screen; a tap on it goes on
    engine::Ref<engine::Button> dismissButton;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::RectTransform> card;   // the words
    engine::Ref<engine::RectTransform> frame;  // round what the hint points at
    // The shade, in four parts round the hole left for what is pointed at.
    std::array<engine::Ref<engine::RectTransform>, 4> shades;
    engine::Ref<PauseMenu> pauseMenu;
    engine::Ref<GameUIController> hud;

    // A player with this store has not finished a game yet.
    [[nodiscard]] static bool NewPlayer(const engine::KeyValueStore& store);
    // The hint's words, with the game's own amounts.
    [[nodiscard]] static std::string TextFor(Hint hint, const EmployeeStats& employees,
                                             const EmployeeAIStats& ai);

    [[nodiscard]] std::optional<Hint> showing() const { return showing_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // What a hint would point at now, or none.
    [[nodiscard]] engine::RectTransform* targetOf(Hint hint) const;
    // Shows the first hint not yet seen whose target is up, if any may show.
    void tryShow();
    void show(Hint hint, engine::RectTransform& target);
    void place();
    void dismiss();

    bool enabled_ = false;
    std::array<bool, kHintCount> seen_{};
    std::optional<Hint> showing_;
    engine::Ref<engine::RectTransform> target_;
    bool lost_ = false;
};

}  // namespace game
