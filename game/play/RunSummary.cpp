/*
 * Collects the end state of a run: counters from the recorder, scene and clock values from the
 * world, figures from the game's managers, then the labels and panels of the screen-space
 * canvases. The JSON type keeps insertion order, so the order of the assignments is the order of
 * the keys in the output.
 */
#include "game/play/RunSummary.h"

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameMetaManager.h"
#include "game/core/MoneyManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeManager.h"
#include "game/play/TraceRecorder.h"

namespace game {
namespace {

// Walks up to the root and puts each ancestor's name in front, giving for example
// "Canvas/Card/Title". Siblings that share a name get the same path.
std::string pathOf(const engine::GameObject& go) {
    std::string path = go.name();
    for (const engine::Transform* t = go.transform().parent(); t; t = t->parent()) {
        path = t->gameObject().name() + "/" + path;
    }
    return path;
}

// The HUD and menu are on screen-space canvases; the bubbles' world-space
// labels belong to the employees, not to the screen.
bool onScreen(const engine::GameObject& go) {
    // An object with no canvas found counts as off screen.
    const engine::Canvas* canvas = go.GetComponentInParent<engine::Canvas>();
    return canvas && canvas->renderMode() == engine::Canvas::RenderMode::ScreenSpace;
}

}  // namespace

nlohmann::ordered_json MakeRunSummary(engine::World& world, const TraceRecorder& recorder) {
    nlohmann::ordered_json s;
    s["days"] = recorder.dayEnds();
    s["games"] = recorder.gamesStarted();
    s["losses"] = recorder.losses();
    s["scene"] = world.scenes().activeSceneIndex();
    s["seconds"] = world.clock().time();
    s["frames"] = world.clock().frameCount();
    // Asked only in a game: without a coordinator the accessors log a warning.
    if (world.FindObjectOfType<GameMetaManager>()) {
        // Money, size and staff are each written only if their manager is there, so readers must
        // expect these keys to be absent.
        if (const MoneyManager* money = GameMetaManager::Money())
            s["money"] = money->CurrentMoney();
        if (const OfficeManager* office = GameMetaManager::Office())
            s["size"] = office->CurrentSize();
        if (const EmployeeManager* roster = GameMetaManager::Employee()) {
            s["staff"] = roster->CurrentEmployees();
        }
    }
    // Made an array explicitly, because a default JSON value is null and a scene without labels
    // would then give null instead of an empty list.
    nlohmann::ordered_json labels = nlohmann::ordered_json::array();
    for (const engine::Text* text : world.FindObjectsOfType<engine::Text>(true)) {
        if (!onScreen(text->gameObject())) continue;
        // Visibility is recorded, not used as a filter, so a hidden label that was found still
        // gets an entry.
        labels.push_back({{"name", pathOf(text->gameObject())},
                          {"text", text->text()},
                          {"visible", text->isActiveAndEnabled()}});
    }
    s["labels"] = std::move(labels);
    nlohmann::ordered_json panels = nlohmann::ordered_json::array();
    for (const engine::Canvas* canvas : world.FindObjectsOfType<engine::Canvas>(true)) {
        if (canvas->renderMode() != engine::Canvas::RenderMode::ScreenSpace) continue;
        // Only direct children of the canvas are looked at, and those without an Image are
        // skipped, so nested cards do not appear as panels.
        for (const engine::Transform* child : canvas->transform().children()) {
            const engine::GameObject& go = child->gameObject();
            if (!go.GetComponent<engine::Image>()) continue;
            panels.push_back({{"name", pathOf(go)}, {"visible", go.activeInHierarchy()}});
        }
    }
    s["panels"] = std::move(panels);
    return s;
}

}  // namespace game
