#include "game/content/EmployeeTemplates.h"

#include <utility>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Renderer.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/employees/Destroyable.h"
#include "game/employees/EmployeeAnimationController.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeMovementController.h"
#include "game/employees/EmployeeParticlesController.h"
#include "game/employees/EmployeeStateController.h"
#include "game/employees/NavMeshController.h"
#include "game/employees/StateGraph.h"
#include "game/employees/TimedDestroy.h"

namespace game {
namespace {

using engine::Color;
using engine::Template;

engine::TemplatePtr makeEmployee(const EmployeeLook& look, const EmployeeAIStats& ai,
                                 std::shared_ptr<const StateGraph> graph,
                                 engine::TemplatePtr bubble) {
    Template t;
    t.name = "Employee" + look.name;
    t.tag = "Employee";
    t.With<EmployeeController>([bubble](EmployeeController& c) { c.SetBubbleTemplate(bubble); });
    t.With<EmployeeStateController>([&ai, graph](EmployeeStateController& c) {
        c.SetGraph(graph);
        c.SetEmployeeAIStats(&ai);
    });
    t.With<EmployeeMovementController>();
    t.With<NavMeshController>();
    t.With<engine::NavMeshAgent>([](engine::NavMeshAgent& a) {
        a.SetSpeed(1.0f);
        a.SetAcceleration(8.0f);
        a.SetStoppingDistance(0.0f);
        a.angularSpeed = 360.0f;
    });
    t.With<EmployeeAnimationController>();
    t.With<engine::Animator>([](engine::Animator& a) {
        // The first state is the default pose until the first request.
        a.AddState("Idle", engine::AnimationClip(2.0f, true));
        a.AddState("Idle2", engine::AnimationClip(2.5f, true));
        a.AddState("Idle3", engine::AnimationClip(3.0f, true));
        a.AddState("Walking", engine::AnimationClip(0.8f, true));
        a.AddState("Run", engine::AnimationClip(0.5f, true));
        a.AddState("Working", engine::AnimationClip(1.0f, true));
        a.AddState("Destroy", engine::AnimationClip(0.6f, true));
        a.AddState("Jump", engine::AnimationClip(EmployeeTemplates::kJumpSeconds, false,
                                                 {{EmployeeTemplates::kScreamSeconds /
                                                       EmployeeTemplates::kJumpSeconds,
                                                   "InitScream"},
                                                  {1.0f, "DestroyMe"}}));
    });
    t.With<EmployeeParticlesController>();
    t.With<Destroyable>();

    // The first renderer is the one hidden while on holiday: the body, with the
    // head and hair below it so they go too.
    Template body;
    body.name = "Figure";
    body.position = {0.0f, 0.45f, 0.0f};
    body.scale = {0.35f, 0.9f, 0.25f};
    body.With<engine::Renderer>([c = look.clothes](engine::Renderer& r) {
        r.SetMesh(engine::Renderer::Mesh::Box);
        r.SetColor(c);
    });
    Template head;
    head.name = "Head";
    head.position = {0.0f, 0.72f, 0.0f};
    head.scale = {0.8f, 0.3f, 1.1f};
    head.With<engine::Renderer>([c = look.skin](engine::Renderer& r) {
        r.SetMesh(engine::Renderer::Mesh::Sphere);
        r.SetColor(c);
    });
    Template hair;
    hair.name = "Hair";
    hair.position = {0.0f, 0.35f, -0.05f};
    hair.scale = {1.05f, 0.5f, 1.0f};
    hair.With<engine::Renderer>([c = look.hair](engine::Renderer& r) {
        r.SetMesh(engine::Renderer::Mesh::Sphere);
        r.SetColor(c);
    });
    head.Child(std::move(hair));
    body.Child(std::move(head));
    t.Child(std::move(body));

    Template smash;
    smash.name = "SmashParticles";
    smash.position = {0.0f, 0.9f, 0.4f};
    smash.With<engine::ParticleSystem>([](engine::ParticleSystem& p) {
        engine::ParticleSystem::Settings s;
        s.loop = true;
        s.rateOverTime = 30.0f;
        s.startColor = Color{1.0f, 0.6f, 0.1f, 1.0f};
        s.endColor = Color{0.3f, 0.3f, 0.3f, 0.0f};
        s.maxParticles = 60;
        p.SetSettings(s);
    });
    t.Child(std::move(smash));

    Template windowEffect;
    windowEffect.name = "WindowEffect";
    windowEffect.active = false;
    windowEffect.With<engine::ParticleSystem>([](engine::ParticleSystem& p) {
        engine::ParticleSystem::Settings s;
        s.duration = 0.5f;
        s.rateOverTime = 0.0f;
        s.burst = 40;
        s.startColor = Color{0.9f, 0.9f, 1.0f, 1.0f};
        s.endColor = Color{0.9f, 0.9f, 1.0f, 0.0f};
        s.playOnEnable = true;
        p.SetSettings(s);
    });
    windowEffect.With<TimedDestroy>([](TimedDestroy& d) { d.seconds = 2.0f; });
    t.Child(std::move(windowEffect));

    t.link = [](engine::GameObject& root) {
        auto* particles = root.GetComponent<EmployeeParticlesController>();
        if (engine::Transform* smashT = root.transform().Find("SmashParticles")) {
            particles->destroyComputerParticles =
                smashT->gameObject().GetComponent<engine::ParticleSystem>();
        }
        if (engine::Transform* effect = root.transform().Find("WindowEffect")) {
            particles->windowParticles = &effect->gameObject();
        }
    };
    return std::make_shared<const Template>(std::move(t));
}

}  // namespace

const std::vector<EmployeeLook>& EmployeeTemplates::Looks() {
    static const std::vector<EmployeeLook> looks = {
        {"Blue", Color{0.20f, 0.35f, 0.75f}, Color{0.15f, 0.10f, 0.05f},
         Color{0.96f, 0.80f, 0.69f}},
        {"Green", Color{0.25f, 0.60f, 0.30f}, Color{0.85f, 0.65f, 0.25f},
         Color{0.87f, 0.67f, 0.52f}},
        {"Red", Color{0.75f, 0.20f, 0.20f}, Color{0.05f, 0.05f, 0.05f}, Color{0.55f, 0.38f, 0.26f}},
        {"Grey", Color{0.45f, 0.45f, 0.50f}, Color{0.60f, 0.30f, 0.10f},
         Color{0.36f, 0.24f, 0.16f}},
    };
    return looks;
}

std::vector<engine::TemplatePtr> EmployeeTemplates::Make(const EmployeeAIStats& ai,
                                                         std::shared_ptr<const StateGraph> graph,
                                                         engine::TemplatePtr bubble) {
    std::vector<engine::TemplatePtr> out;
    for (const EmployeeLook& look : Looks()) out.push_back(makeEmployee(look, ai, graph, bubble));
    return out;
}

}  // namespace game
