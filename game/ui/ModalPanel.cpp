/*
 * Builds hidden shades and closes the top one by trying each panel's close button until the
 * pointer router accepts a press.
 */
#include "game/ui/ModalPanel.h"

#include "engine/scene/World.h"
#include "engine/ui/PointerRouter.h"
#include "game/ui/UiFactory.h"

namespace game {

ModalPanel& ModalPanel::Create(engine::GameObject& parent, const std::string& name,
                               const engine::Color& shade) {
    // Anchors from 0,0 to 1,1 with zero offsets stretch the shade over the whole parent.
    engine::Image& cover =
        UiFactory::Panel(parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0}, shade, true);
    auto& modal = cover.gameObject().AddComponent<ModalPanel>();
    cover.gameObject().SetActive(false);
    return modal;
}

bool ModalPanel::CloseTop(engine::World& world) {
    auto* router = world.GetService<engine::PointerRouter>();
    if (!router) return false;
    // Only the top panel's button is not covered by another's shade.
    for (ModalPanel* modal : world.FindObjectsOfType<ModalPanel>()) {
        // A panel without a close button is passed over and does not end the search.
        engine::Button* close = modal->closeButton.get();
        if (close && router->Press(*close)) return true;
    }
    return false;
}

}  // namespace game
