#include "game/content/GameScene.h"

#include <utility>

#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "game/content/BubbleLayout.h"
#include "game/content/HudLayout.h"
#include "game/content/HudTemplate.h"
#include "game/core/GameMetaManager.h"
#include "game/core/TimeManager.h"
#include "game/hiring/EmployeeGenerator.h"
#include "game/office/CameraManager.h"
#include "game/office/OfficeGenerator.h"
#include "game/ui/GameUIController.h"

namespace game {

namespace {

// Seen from above the far corner, so the two walled sides are at the back.
constexpr glm::vec3 kCameraAngles{35.0f, 225.0f, 0.0f};
constexpr float kCameraDistance = 30.0f;
constexpr engine::Color kBackground{0.16f, 0.24f, 0.36f, 1.0f};

}  // namespace

void BuildGameScene(engine::World& world, const GameContent& content) {
    // Fields are authored before anything is created, as a template would be.
    world.BeginConstruction();

    // Half a cell in, so the office's cells span 0 .. size and the framing
    // centre size / 2 is the office's centre.
    engine::GameObject& office = world.CreateGameObject("Office");
    office.transform().SetLocalPosition({0.5f, 0.0f, 0.5f});
    auto& generator = office.AddComponent<OfficeGenerator>();
    content.office.ApplyTo(generator);

    auto& spawner = world.CreateGameObject("EmployeeSpawner").AddComponent<EmployeeGenerator>();
    spawner.employees = content.employees;

    engine::GameObject& pivot = world.CreateGameObject("CameraPivot");
    engine::GameObject& cameraObject = world.CreateGameObject("MainCamera", &pivot.transform());
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetLocalEulerAngles(kCameraAngles);
    cameraObject.transform().SetLocalPosition(
        -cameraObject.transform().forward() * kCameraDistance +
        cameraObject.transform().up() * HudLayout::kCameraLift);

    engine::GameObject& root = world.CreateGameObject("GameManager");
    auto& coordinator = root.AddComponent<GameMetaManager>();
    coordinator.gameStats = &content.tuning.Game;
    coordinator.cvGenerationStats = &content.tuning.CVGeneration;
    coordinator.officeGenerator = &generator;
    coordinator.officeStats = &content.tuning.Office;
    coordinator.employeeStats = &content.tuning.Employee;
    coordinator.employeeGenerator = &spawner;
    auto& clock = root.AddComponent<TimeManager>();
    clock.gameStats = &content.tuning.Game;
    auto& framing = root.AddComponent<CameraManager>();
    framing.cameraPivot = &pivot;
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    // The framing gives half the office's side; the HUD sets the lens that
    // turns it into a view, for the room it leaves on each screen.
    camera.SetBackgroundColor(kBackground);
    framing.mainCamera = &camera;
    framing.positionCurve = engine::Curve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    framing.sizeCurve = engine::Curve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    framing.startDelay = 0.3f;
    framing.duration = 1.0f;

    GameUIController& hud = BuildHud(world, &camera);
    // The bubbles keep clear of the HUD's bars, cards and buttons; the HUD's
    // popups, up for a moment, keep clear of the bubbles.
    auto& layout = world.CreateGameObject("BubbleLayout").AddComponent<BubbleLayout>();
    for (const char* name : {"TopBar", "CV", "SoundButton", "PauseButton", "LastDayWarning"}) {
        if (engine::Transform* t = hud.transform().Find(name)) {
            layout.obstacles.emplace_back(t->gameObject().GetComponent<engine::RectTransform>());
        }
    }
    for (const char* name : {"DailyCost", "HireCost"}) {
        if (engine::Transform* t = hud.transform().Find(name)) {
            layout.screenPopups.emplace_back(t->gameObject().GetComponent<engine::RectTransform>());
        }
    }

    world.EndConstruction();
}

void RegisterGameScene(engine::World& world, std::shared_ptr<const GameContent> content) {
    world.scenes().Register(
        kGameSceneIndex, "Game",
        [content = std::move(content)](engine::World& w) { BuildGameScene(w, *content); });
}

}  // namespace game
