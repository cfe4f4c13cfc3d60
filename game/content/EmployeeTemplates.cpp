/*
 * Builds the template trees that employees are cloned from, one tree per colour look. Make walks
 * the looks in order and hands each to makeEmployee, which puts the behaviour components on the
 * root and hangs the box-and-sphere figure, the particle effects and the highlight ring below it.
 * Node names are the contract with the rest of the game: FigurePose and the link step at the end
 * find their parts by name, so a rename here must be matched there. The order of adding matters
 * too, for the figure's torso and for the pose. The state graph, the tuning record and the bubble
 * template are shared by all looks.
 */
#include "game/content/EmployeeTemplates.h"

#include <string>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Renderer.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/content/FigurePose.h"
#include "game/employees/BubbleLink.h"
#include "game/employees/Destroyable.h"
#include "game/employees/EmployeeAnimationController.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeMovementController.h"
#include "game/employees/EmployeeParticlesController.h"
#include "game/employees/EmployeeStateController.h"
#include "game/employees/NavMeshController.h"
#include "game/employees/StateGraph.h"
#include "game/employees/TimedDestroy.h"
#include "game/ui/AnimationSpeed.h"

namespace game {
namespace {

using engine::Color;
using engine::Template;

constexpr Color kTrousers{0.22f, 0.24f, 0.32f, 1.0f};
// Also the colour of the shoes, so a change here shows at both ends of the figure.
constexpr Color kEyes{0.1f, 0.1f, 0.12f, 1.0f};
constexpr Color kCup{0.97f, 0.97f, 0.95f, 1.0f};

// A bare node with no renderer: a joint to hang pieces from. Its scale stays at the default, so
// what hangs below it is measured in plain units.
Template part(std::string name, glm::vec3 position) {
    Template t;
    t.name = std::move(name);
    t.position = position;
    return t;
}

// Adds a visible leaf to a joint. The size goes on the leaf's own scale and not on the joint's, so
// a stretched torso does not stretch its neighbours. The centre is relative to the joint. Mesh and
// colour are captured by value because the setup function is stored in the template and outlives
// this call.
void piece(Template& parent, std::string name, engine::Renderer::Mesh mesh, glm::vec3 center,
           glm::vec3 size, Color color) {
    Template t = part(std::move(name), center);
    t.scale = size;
    t.With<engine::Renderer>([mesh, color](engine::Renderer& r) {
        r.SetMesh(mesh);
        r.SetColor(color);
    });
    parent.Child(std::move(t));
}

// Hips at 0.32, shoulders at 0.6, the top of the head at about 0.9. Limbs
// hang from pivots at the hips and shoulders so the pose can swing them.
// style: which of the four haircuts.
Template makeFigure(const EmployeeLook& look, int style) {
    using Mesh = engine::Renderer::Mesh;
    Template figure = part("Figure", glm::vec3(0.0f));
    Template upper = part("Upper", {0.0f, 0.32f, 0.0f});
    // Must stay the first piece added to the figure: anything put before it would take its place
    // as the first renderer. It runs from the hips at 0.32 up to 0.62, where the head's joint
    // sits.
    piece(upper, "Torso", Mesh::Box, {0.0f, 0.15f, 0.0f}, {0.26f, 0.3f, 0.16f}, look.clothes);
    piece(upper, "Collar", Mesh::Box, {0.0f, 0.285f, 0.07f}, {0.12f, 0.04f, 0.03f},
          Color{0.96f, 0.96f, 0.98f, 1.0f});

    Template head = part("Head", {0.0f, 0.3f, 0.0f});
    piece(head, "Face", Mesh::Sphere, {0.0f, 0.13f, 0.0f}, {0.23f, 0.25f, 0.22f}, look.skin);
    // The eyes sit half sunk in the face: with a face 0.23 wide, 0.25 tall and 0.22 deep, its
    // surface at this spot lies at about z = 0.1, which is where their centres are.
    piece(head, "EyeL", Mesh::Sphere, {-0.045f, 0.14f, 0.1f}, glm::vec3(0.032f), kEyes);
    piece(head, "EyeR", Mesh::Sphere, {0.045f, 0.14f, 0.1f}, glm::vec3(0.032f), kEyes);
    // Make counts styles up from 0, so the remainder keeps extra looks in range: a fifth look,
    // style 4, would get 4 % 4 = 0 and short hair again.
    switch (style % 4) {
        case 0:  // short
            piece(head, "Hair", Mesh::Sphere, {0.0f, 0.19f, -0.02f}, {0.245f, 0.16f, 0.235f},
                  look.hair);
            break;
        case 1:  // long, down the back
            piece(head, "Hair", Mesh::Sphere, {0.0f, 0.18f, -0.025f}, {0.25f, 0.18f, 0.24f},
                  look.hair);
            piece(head, "HairBack", Mesh::Box, {0.0f, 0.06f, -0.08f}, {0.22f, 0.2f, 0.07f},
                  look.hair);
            break;
        case 2:  // a bun on top
            piece(head, "Hair", Mesh::Sphere, {0.0f, 0.19f, -0.02f}, {0.24f, 0.15f, 0.23f},
                  look.hair);
            piece(head, "Bun", Mesh::Sphere, {0.0f, 0.27f, -0.05f}, glm::vec3(0.1f), look.hair);
            break;
        default:  // a cap
            piece(head, "Hair", Mesh::Cylinder, {0.0f, 0.22f, 0.0f}, {0.24f, 0.08f, 0.24f},
                  look.hair);
            piece(head, "Peak", Mesh::Box, {0.0f, 0.195f, 0.13f}, {0.16f, 0.02f, 0.1f}, look.hair);
            break;
    }
    // The head is moved into the upper body, so its pieces have to be added before this line; the
    // local is not to be used afterwards.
    upper.Child(std::move(head));

    for (int side = 0; side < 2; ++side) {
        // The torso is 0.26 wide and a sleeve 0.07, so 0.13 + 0.035 = 0.165 puts the sleeve flush
        // against the torso's side. Side 0 is the left arm, at -x.
        const float x = side == 0 ? -0.165f : 0.165f;
        Template arm = part(side == 0 ? "ArmL" : "ArmR", {x, 0.27f, 0.0f});
        piece(arm, "Sleeve", Mesh::Box, {0.0f, -0.11f, 0.0f}, {0.07f, 0.24f, 0.08f}, look.clothes);
        piece(arm, "Hand", Mesh::Sphere, {0.0f, -0.25f, 0.0f}, glm::vec3(0.065f), look.skin);
        if (side == 1) {
            // Shown while sipping, in the hand.
            Template cup = part("Cup", {0.0f, -0.27f, 0.04f});
            // Only the joint is switched off, which hides the mug below it; FigurePose looks it up
            // as a child of ArmR and shows it.
            cup.active = false;
            piece(cup, "Mug", Mesh::Cylinder, glm::vec3(0.0f), {0.05f, 0.07f, 0.05f}, kCup);
            arm.Child(std::move(cup));
        }
        upper.Child(std::move(arm));
    }
    figure.Child(std::move(upper));

    for (int side = 0; side < 2; ++side) {
        // The legs hang from the figure and not from the upper body, so leaning the upper body
        // leaves them standing. From the hip at 0.32 the shoe's centre is at 0.02 and, being 0.04
        // high, its sole rests at 0.
        const float x = side == 0 ? -0.065f : 0.065f;
        Template leg = part(side == 0 ? "LegL" : "LegR", {x, 0.32f, 0.0f});
        piece(leg, "Trouser", Mesh::Box, {0.0f, -0.15f, 0.0f}, {0.09f, 0.3f, 0.1f}, kTrousers);
        piece(leg, "Shoe", Mesh::Box, {0.0f, -0.3f, 0.025f}, {0.095f, 0.04f, 0.14f}, kEyes);
        figure.Child(std::move(leg));
    }
    return figure;
}

engine::TemplatePtr makeEmployee(const EmployeeLook& look, int style, const EmployeeAIStats& ai,
                                 std::shared_ptr<const StateGraph> graph,
                                 engine::TemplatePtr bubble) {
    Template t;
    // The look "Blue" becomes "EmployeeBlue"; the tag is the same for every look.
    t.name = "Employee" + look.name;
    t.tag = "Employee";
    // The captured pointer shares ownership, so the bubble template lives at least as long as this
    // employee template.
    t.With<EmployeeController>([bubble](EmployeeController& c) { c.SetBubbleTemplate(bubble); });
    // The tuning record is captured by reference and passed on as a plain pointer, with no
    // ownership, unlike the graph, which is held by a shared pointer.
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
        // The steps keep time with the walk, and the jump's events are the
        // scream and the end of the employee: those three keep their pace.
        a.AddState("Walking", engine::AnimationClip(0.8f, true).SetFixedPace());
        a.AddState("Run", engine::AnimationClip(0.5f, true).SetFixedPace());
        a.AddState("Working", engine::AnimationClip(1.0f, true));
        a.AddState("Destroy", engine::AnimationClip(0.6f, true));
        // Event times are fractions of the clip, not seconds: 0.3 / 1.2 = 0.25 for the scream and
        // 1.0 for the end. Dividing the two constants keeps the scream at its second when the
        // clip's length is changed. The clip does not loop, unlike the others.
        a.AddState("Jump", engine::AnimationClip(EmployeeTemplates::kJumpSeconds, false,
                                                 {{EmployeeTemplates::kScreamSeconds /
                                                       EmployeeTemplates::kJumpSeconds,
                                                   "InitScream"},
                                                  {1.0f, "DestroyMe"}})
                               .SetFixedPace());
    });
    // The idle, work and smash animations run faster the poorer the office.
    t.With<AnimationSpeed>();
    t.With<EmployeeParticlesController>();
    t.With<Destroyable>();

    // The figure, about 0.9 tall, its face towards +z. Its first renderer,
    // the torso, is the one the game hides on holidays; the pose hides the rest
    // with it.
    t.Child(makeFigure(look, style));

    Template smash;
    smash.name = "SmashParticles";
    // On the monitor in front of the work spot.
    smash.position = {0.0f, 0.6f, 0.55f};
    smash.With<engine::ParticleSystem>([](engine::ParticleSystem& p) {
        engine::ParticleSystem::Settings s;
        s.loop = true;
        s.rateOverTime = 45.0f;
        s.lifetimeMin = 0.25f;
        s.lifetimeMax = 0.55f;
        s.speedMin = 1.2f;
        s.speedMax = 2.6f;
        s.sizeMin = 0.025f;
        s.sizeMax = 0.05f;
        s.endSizeFactor = 0.3f;
        s.coneAngle = 60.0f;
        s.gravity = {0.0f, -6.0f, 0.0f};
        s.startColor = Color{1.0f, 0.92f, 0.35f, 1.0f};
        s.endColor = Color{1.0f, 0.35f, 0.05f, 0.0f};
        // Above what the rate can fill: 45 a second living at most 0.55 seconds is about 25 at
        // once. Raise this along with the rate or the lifetime.
        s.maxParticles = 60;
        p.SetSettings(s);
    });
    Template smoke;
    smoke.name = "Smoke";
    // Relative to the sparks it hangs under, so in the employee's space it starts at (0, 0.65,
    // 0.5).
    smoke.position = {0.0f, 0.05f, -0.05f};
    smoke.With<engine::ParticleSystem>([](engine::ParticleSystem& p) {
        engine::ParticleSystem::Settings s;
        s.loop = true;
        s.rateOverTime = 9.0f;
        s.lifetimeMin = 1.2f;
        s.lifetimeMax = 2.0f;
        s.speedMin = 0.15f;
        s.speedMax = 0.35f;
        s.sizeMin = 0.08f;
        s.sizeMax = 0.14f;
        s.endSizeFactor = 2.6f;
        s.coneAngle = 20.0f;
        s.radius = 0.08f;
        // Upward, so the smoke climbs while it grows to 2.6 times its size and fades out.
        s.gravity = {0.0f, 0.25f, 0.0f};
        s.startColor = Color{0.32f, 0.32f, 0.34f, 0.75f};
        s.endColor = Color{0.65f, 0.65f, 0.68f, 0.0f};
        s.maxParticles = 40;
        p.SetSettings(s);
    });
    smash.Child(std::move(smoke));
    t.Child(std::move(smash));

    Template windowEffect;
    windowEffect.name = "WindowEffect";
    windowEffect.active = false;
    // In the window's opening, where the figure goes through.
    windowEffect.position = {0.0f, 0.7f, 0.3f};
    windowEffect.With<engine::ParticleSystem>([](engine::ParticleSystem& p) {
        engine::ParticleSystem::Settings s;
        s.duration = 0.5f;
        // No steady stream: all 40 particles come from the burst, which starts when the object is
        // switched on.
        s.rateOverTime = 0.0f;
        s.burst = 40;
        s.lifetimeMin = 0.5f;
        s.lifetimeMax = 1.0f;
        s.speedMin = 0.8f;
        s.speedMax = 2.2f;
        s.sizeMin = 0.03f;
        s.sizeMax = 0.06f;
        s.coneAngle = 70.0f;
        s.gravity = {0.0f, -5.0f, 0.0f};
        s.startColor = Color{0.85f, 0.95f, 1.0f, 1.0f};
        s.endColor = Color{0.6f, 0.8f, 1.0f, 0.0f};
        s.playOnEnable = true;
        p.SetSettings(s);
    });
    // Longer than the effect can last: 0.5 seconds of emission plus a longest life of 1.0 leaves
    // nothing to see after 1.5.
    windowEffect.With<TimedDestroy>([](TimedDestroy& d) { d.seconds = 2.0f; });
    t.Child(std::move(windowEffect));
    // The ring at the feet, shown while the employee's bubble is pointed at
    // or pressed; after the figure, whose torso stays the first renderer.
    Template highlight = part(BubbleLink::kHighlightName, {0.0f, 0.012f, 0.0f});
    highlight.active = false;
    // A flat disc, wider than the figure. With a mesh one unit high it spans 0.002 to 0.022 above
    // the floor, so it does not flicker against it.
    highlight.scale = {0.62f, 0.02f, 0.62f};
    highlight.With<engine::Renderer>([](engine::Renderer& r) {
        r.SetMesh(engine::Renderer::Mesh::Cylinder);
        r.SetColor(BubbleLink::kLit);
        r.SetCastShadows(false);
    });
    t.Child(std::move(highlight));
    // After the animator, so the pose is of this frame's state.
    t.With<FigurePose>();

    // Runs on a clone's root and captures nothing, so each clone is wired to its own children and
    // not to another's. The particles controller is used without a check because it is added to
    // the root above. A child that is not found leaves its field untouched.
    t.link = [](engine::GameObject& root) {
        auto* particles = root.GetComponent<EmployeeParticlesController>();
        if (engine::Transform* smashT = root.transform().Find("SmashParticles")) {
            particles->destroyComputerParticles =
                smashT->gameObject().GetComponent<engine::ParticleSystem>();
        }
        if (engine::Transform* effect = root.transform().Find("WindowEffect")) {
            // The object is handed over rather than its particle system, since switching the
            // object on is what starts the burst.
            particles->windowParticles = &effect->gameObject();
        }
    };
    // Frozen as const from here on, because the clones share it.
    return std::make_shared<const Template>(std::move(t));
}

}  // namespace

// Built on the first call and kept for the rest of the run, so the reference stays valid. Each row
// gives the clothes, hair and skin colours in that order. A row's position also picks its haircut:
// Blue is short, Green long, Red has the bun and Grey the cap, so reordering rows changes hair as
// well.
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

// The result has one template per look, in the order of Looks, with the style counter starting at
// 0. Graph and bubble are passed as shared pointers, so every template refers to the same two
// objects.
std::vector<engine::TemplatePtr> EmployeeTemplates::Make(const EmployeeAIStats& ai,
                                                         std::shared_ptr<const StateGraph> graph,
                                                         engine::TemplatePtr bubble) {
    std::vector<engine::TemplatePtr> out;
    int style = 0;
    for (const EmployeeLook& look : Looks()) {
        out.push_back(makeEmployee(look, style++, ai, graph, bubble));
    }
    return out;
}

}  // namespace game
