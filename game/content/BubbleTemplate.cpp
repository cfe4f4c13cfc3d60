#include "game/content/BubbleTemplate.h"

#include <utility>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/employees/EmployeeUIController.h"
#include "game/ui/tweeners/AnchoredPositionTweener.h"
#include "game/ui/tweeners/LocalScaleTweener.h"

namespace game {
namespace {

using engine::Template;

// Canvas units; the world-space canvas scales them down to metres.
constexpr float kUnitsPerMetre = 100.0f;

Template rect(std::string name, glm::vec2 at, glm::vec2 size) {
    Template t;
    t.name = std::move(name);
    t.With<engine::RectTransform>([at, size](engine::RectTransform& r) {
        r.SetAnchoredPosition(at);
        r.SetSizeDelta(size);
    });
    return t;
}

Template panel(std::string name, engine::Color color) {
    Template t = rect(std::move(name), {0.0f, 0.0f}, {120.0f, 50.0f});
    t.active = false;
    t.With<engine::Image>([color](engine::Image& i) { i.SetColor(color); });
    return t;
}

Template label(std::string name, glm::vec2 at, std::string text = {}) {
    Template t = rect(std::move(name), at, {120.0f, 30.0f});
    t.With<engine::Text>([text](engine::Text& l) {
        l.SetText(text);
        l.SetFontSize(22.0f);
        l.SetAlignment(engine::Text::Alignment::MiddleCenter);
        l.SetRaycastTarget(false);
    });
    return t;
}

Template button(std::string name, glm::vec2 at, std::string text, engine::Color color) {
    Template t = rect(std::move(name), at, {56.0f, 40.0f});
    t.With<engine::Image>([color](engine::Image& i) { i.SetColor(color); });
    t.With<engine::Button>();
    t.Child(label("Label", {0.0f, 0.0f}, std::move(text)));
    return t;
}

// A pop-up that rises and hides itself at the end of its pass.
void risingPopup(Template& t, glm::vec2 at, bool hideAtEnd) {
    const glm::vec3 from{at, 0.0f};
    t.With<Utils::UI::AnchoredPositionTweener>(
        [from, hideAtEnd](Utils::UI::AnchoredPositionTweener& tw) {
            tw.playOnStart = true;
            tw.disableOnFinished = hideAtEnd;
            tw.tweenerCurve = engine::Curve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
            tw.duration = BubbleTemplate::kPopupSeconds;
            tw.initialPosition = from;
            tw.finalPosition = from + glm::vec3(0.0f, 40.0f, 0.0f);
        });
}

Template face(std::string name, engine::Color color) {
    Template t = rect(std::move(name), {0.0f, 60.0f}, {40.0f, 40.0f});
    t.With<engine::Image>([color](engine::Image& i) {
        i.SetColor(color);
        i.SetRaycastTarget(false);
    });
    t.With<Utils::UI::LocalScaleTweener>([](Utils::UI::LocalScaleTweener& tw) {
        tw.playOnStart = true;
        tw.disableOnFinished = true;
        tw.tweenerCurve = engine::Curve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
        tw.duration = BubbleTemplate::kPopupSeconds;
        tw.initialLocalScale = glm::vec3(0.2f);
        tw.finalLocalScale = glm::vec3(1.0f);
    });
    return t;
}

}  // namespace

engine::TemplatePtr BubbleTemplate::Make() {
    const engine::Color panelColor{1.0f, 1.0f, 1.0f, 0.9f};
    const engine::Color green{0.15f, 0.75f, 0.25f, 1.0f};
    const engine::Color red{0.90f, 0.15f, 0.10f, 1.0f};

    Template root = rect("EmployeeBubble", {0.0f, 0.0f}, {160.0f, 120.0f});
    root.With<engine::Canvas>([](engine::Canvas& c) {
        c.SetRenderMode(engine::Canvas::RenderMode::WorldSpace);
        c.SetSortingOrder(1);
    });
    root.With<EmployeeUIController>();
    // The bubble stands above the employee's head.
    Template body = rect("Body", {0.0f, 0.0f}, {160.0f, 120.0f});
    body.position = {0.0f, 1.6f, 0.0f};
    body.scale = glm::vec3(1.0f / kUnitsPerMetre);

    Template forceWork = panel("ForceWork", panelColor);
    forceWork.Child(button("Button", {0.0f, 0.0f}, "Work!", green));
    body.Child(std::move(forceWork));
    Template fire = panel("Fire", panelColor);
    fire.Child(button("Button", {0.0f, 0.0f}, "Fire", red));
    body.Child(std::move(fire));
    Template payRaise = panel("PayRaise", panelColor);
    payRaise.Child(label("Amount", {0.0f, 0.0f}));
    body.Child(std::move(payRaise));
    Template holidays = panel("Holidays", panelColor);
    holidays.Child(label("Days", {0.0f, 0.0f}));
    body.Child(std::move(holidays));
    Template answer = rect("AnswerRequest", {0.0f, -45.0f}, {120.0f, 40.0f});
    answer.active = false;
    answer.Child(button("Accept", {-30.0f, 0.0f}, "Yes", green));
    answer.Child(button("Decline", {30.0f, 0.0f}, "No", red));
    body.Child(std::move(answer));

    // The money change is hidden by the bubble's own finished callback; the
    // pay-raise amount and the faces hide themselves at the end of their pass.
    Template money = label("MoneyChange", {0.0f, 50.0f});
    risingPopup(money, {0.0f, 50.0f}, false);
    body.Child(std::move(money));
    Template feedback = label("PayRaiseFeedback", {0.0f, 80.0f});
    risingPopup(feedback, {0.0f, 80.0f}, true);
    body.Child(std::move(feedback));
    body.Child(face("HappyFace", engine::Color{1.0f, 0.85f, 0.1f, 1.0f}));
    body.Child(face("AngryFace", engine::Color{0.85f, 0.2f, 0.1f, 1.0f}));
    root.Child(std::move(body));

    root.link = [green, red](engine::GameObject& go) {
        auto& ui = *go.GetComponent<EmployeeUIController>();
        engine::Transform& t = *go.transform().Find("Body");
        auto obj = [&t](const char* path) { return &t.Find(path)->gameObject(); };
        auto text = [&obj](const char* path) { return obj(path)->GetComponent<engine::Text>(); };
        ui.forceWork = obj("ForceWork");
        ui.fire = obj("Fire");
        ui.payRaise = obj("PayRaise");
        ui.holidays = obj("Holidays");
        ui.answerRequest = obj("AnswerRequest");
        ui.payRaiseText = text("PayRaise/Amount");
        ui.holidaysText = text("Holidays/Days");
        ui.payRaiseFeedback = text("PayRaiseFeedback");
        ui.moneyBalanceChangeText = text("MoneyChange");
        ui.moneyBalanceChange = obj("MoneyChange")->GetComponent<Utils::UI::Tweener>();
        ui.happyFace = obj("HappyFace")->GetComponent<Utils::UI::Tweener>();
        ui.angryFace = obj("AngryFace")->GetComponent<Utils::UI::Tweener>();
        ui.greenColor = green;
        ui.redColor = red;
        engine::Ref<EmployeeUIController> bubble(&ui);
        auto bind = [&](const char* path, void (EmployeeUIController::*handler)()) {
            obj(path)->GetComponent<engine::Button>()->onClick().Add(ui, [bubble, handler] {
                if (EmployeeUIController* b = bubble.get()) (b->*handler)();
            });
        };
        bind("ForceWork/Button", &EmployeeUIController::ForceWork);
        bind("Fire/Button", &EmployeeUIController::Fire);
        bind("AnswerRequest/Accept", &EmployeeUIController::AcceptRequest);
        bind("AnswerRequest/Decline", &EmployeeUIController::DeclineRequest);
    };
    return std::make_shared<const Template>(std::move(root));
}

}  // namespace game
