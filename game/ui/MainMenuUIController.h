#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

struct EmployeeAIStats;

// The menu's buttons and its best-result line. The buttons raise no game
// event; they click through the sound player directly.
class MainMenuUIController : public engine::Component {
public:
    static constexpr int kGameSceneIndex = 1;

    // Authored references.
    engine::Ref<engine::Button> howToPlayButton;
    engine::Ref<engine::Button> playButton;
    engine::Ref<engine::Button> creditsButton;
    // The credits page, from the settings; empty for the game's own credits
    // panel.
    std::string MoreGame;
    engine::Ref<engine::GameObject> creditsPanel;
    engine::Ref<engine::GameObject> howToPlayPanel;
    // On the panel: hides it again.
    engine::Ref<engine::Button> howToPlayCloseButton;
    engine::Ref<engine::Text> BestScore;

    // The rules in a few paragraphs, with what costs mood worked out from
    // the tuning (the mood shown from 0 to 100).
    [[nodiscard]] static std::string HowToPlayText(const EmployeeAIStats& ai);

    void OnHowToPlayButtonClick();
    void OnPlayButtonClick();
    // Opens MoreGame through the world's URL opener, never a shell; without
    // one, shows creditsPanel.
    void OnCreditsButtonClick();

protected:
    void Awake() override;
    // Reads the days of the last lost game from the key-value store (0 when none).
    void Start() override;
};

}  // namespace game
