#include "game/content/BubbleTemplate.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/IconAtlas.h"
#include "game/content/ScreenBillboard.h"
#include "game/employees/BubbleLink.h"
#include "game/employees/EmployeeUIController.h"
#include "game/employees/MoodMark.h"
#include "game/employees/PromptCountdown.h"
#include "game/ui/tweeners/AnchoredPositionTweener.h"
#include "game/ui/tweeners/LocalScaleTweener.h"

namespace game {
namespace {

using engine::Template;
using Icon = IconAtlas::Icon;

constexpr engine::Color kPanel{1.0f, 1.0f, 1.0f, 0.96f};
constexpr engine::Color kPanelEdge{0.16f, 0.2f, 0.3f, 0.9f};
constexpr engine::Color kInk{0.13f, 0.14f, 0.18f, 1.0f};
constexpr engine::Color kGreen{0.12f, 0.56f, 0.22f, 1.0f};
constexpr engine::Color kRed{0.84f, 0.13f, 0.1f, 1.0f};
constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Screen-canvas units (ScreenSizedCanvas): the bubble reads like the HUD.
constexpr float kWidth = 360.0f;
constexpr float kHeight = 290.0f;
// Just above the head of a figure 0.9 tall.
constexpr float kAboveFeet = 0.95f;
constexpr float kTailWidth = 12.0f;
// Drawn over every bubble's lower layers: panels over faces and popups,
// those over the tails.
constexpr int kTailLayer = 0;
constexpr int kMarkLayer = 1;
constexpr int kPanelLayer = 2;

// Changes a component the template adds already.
template <class T, class F>
void Then(Template& t, F change) {
    t.components.emplace_back([change](engine::GameObject& go) { change(*go.GetComponent<T>()); });
}

// An element placed from the bottom centre of its parent, or from its
// centre when centred.
Template rect(std::string name, glm::vec2 at, glm::vec2 size, bool fromBottom = false) {
    Template t;
    t.name = std::move(name);
    t.With<engine::RectTransform>([at, size, fromBottom](engine::RectTransform& r) {
        if (fromBottom) r.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        r.SetAnchoredPosition(at);
        r.SetSizeDelta(size);
    });
    return t;
}

Template image(std::string name, glm::vec2 at, glm::vec2 size, engine::Color color,
               std::shared_ptr<const engine::Sprite> sprite = nullptr) {
    Template t = rect(std::move(name), at, size);
    t.With<engine::Image>([color, sprite](engine::Image& i) {
        i.SetColor(color);
        i.SetSprite(sprite);
        // Pictures lie over buttons and panels, so they must not catch the pointer in place of
        // what is under them.
        i.SetRaycastTarget(false);
    });
    return t;
}

// The labels made with empty text, Amount, Days, MoneyChange and PayRaiseFeedback, are the ones
// link hands to the controller to be filled in.
Template label(std::string name, glm::vec2 at, glm::vec2 size, float fontSize,
               std::string text = {}, engine::Color color = kInk,
               engine::Text::Alignment align = engine::Text::Alignment::MiddleCenter,
               bool fromBottom = false) {
    Template t = rect(std::move(name), at, size, fromBottom);
    t.With<engine::Text>([text, fontSize, color, align](engine::Text& l) {
        l.SetText(text);
        l.SetFontSize(fontSize);
        l.SetColor(color);
        l.SetAlignment(align);
        l.SetRaycastTarget(false);
    });
    return t;
}

// A bordered card `height` tall, its bottom just above the head.
Template panel(std::string name, float height) {
    // The position given is the centre, so half the height is added to the 12 units of clearance:
    // a panel of 190 is centred at 107 and runs from 12 to 202, one of 250 from 12 to 262. Growing
    // a panel moves its top and leaves its bottom in place.
    Template t =
        rect(std::move(name), {0.0f, 12.0f + height * 0.5f}, {kWidth - 20.0f, height}, true);
    t.active = false;
    t.With<engine::Image>([](engine::Image& i) { i.SetColor(kPanelEdge); });
    // The face is 8 units smaller than the card both ways and shares its centre, which leaves 4
    // units of the edge colour showing on each side as the border.
    t.Child(image("Face", {0.0f, 0.0f}, {kWidth - 28.0f, height - 8.0f}, kPanel));
    return t;
}

Template button(std::string name, glm::vec2 at, glm::vec2 size, std::string text,
                engine::Color color, std::shared_ptr<const engine::Sprite> icon = nullptr) {
    Template t = rect(std::move(name), at, size);
    // This image keeps its raycast target setting, while the icon and the label have theirs
    // switched off, so a press anywhere on the button lands on the object that carries the Button.
    t.With<engine::Image>([color](engine::Image& i) { i.SetColor(color); });
    t.With<engine::Button>();
    const float iconSize = size.y * 0.55f;
    // Read before the icon is moved into its child below, since the pointer is empty afterwards.
    // For a button 84 high the icon is 46.2 wide and the text moves right by 23.1.
    const float textShift = icon ? iconSize * 0.5f : 0.0f;
    if (icon) {
        t.Child(image("Icon", {-size.x * 0.5f + iconSize * 0.5f + 14.0f, 0.0f},
                      {iconSize, iconSize}, kWhite, std::move(icon)));
    }
    // Narrowing by twice the shift keeps the label's right edge 5 units inside the button, and the
    // icon's width comes off the left. With an icon on a 150 button the label is 93.8 wide, from
    // -23.8 to 70; without one on a 220 button it is 210 wide.
    t.Child(label("Label", {textShift, 0.0f}, {size.x - 2.0f * textShift - 10.0f, size.y}, 38.0f,
                  std::move(text), kWhite));
    return t;
}

// A panel with its icon and its caption along the top; one that runs out
// has its countdown ring round the icon.
Template captioned(std::string name, float height, Icon icon, std::string caption,
                   bool runsOut = true) {
    Template t = panel(std::move(name), height);
    const float top = height * 0.5f;
    if (runsOut) {
        Template ring = image("Timer", {-110.0f, top - 62.0f}, {108.0f, 108.0f}, kGreen,
                              IconAtlas::Sprite(Icon::Ring));
        Then<engine::Image>(ring, [](engine::Image& i) {
            i.SetFillMethod(engine::Image::FillMethod::Radial360);
            i.SetFillOrigin(2);  // from the top
        });
        t.Child(std::move(ring));
    }
    t.Child(image("Icon", {-110.0f, top - 62.0f}, {84.0f, 84.0f}, kWhite, IconAtlas::Sprite(icon)));
    t.Child(label("Caption", {45.0f, top - 42.0f}, {220.0f, 50.0f}, 38.0f, std::move(caption), kInk,
                  engine::Text::Alignment::MiddleLeft));
    return t;
}

// A pop-up that rises and hides itself at the end of its pass.
void risingPopup(Template& t, glm::vec2 at, bool hideAtEnd) {
    // Callers pass the same point they gave the label, so the text starts its rise where it was
    // placed.
    const glm::vec3 from{at, 0.0f};
    t.With<Utils::UI::AnchoredPositionTweener>(
        [from, hideAtEnd](Utils::UI::AnchoredPositionTweener& tw) {
            tw.playOnStart = true;
            tw.disableOnFinished = hideAtEnd;
            tw.tweenerCurve = engine::Curve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
            tw.duration = BubbleTemplate::kPopupSeconds;
            tw.initialPosition = from;
            tw.finalPosition = from + glm::vec3(0.0f, 90.0f, 0.0f);
        });
}

// Grows in place from a fifth of its size, 22 units, to the full 110. Both faces use this one
// spot, so they would cover each other if shown together.
Template face(std::string name, Icon icon) {
    Template t = rect(std::move(name), {0.0f, 120.0f}, {110.0f, 110.0f}, true);
    t.With<engine::Image>([icon](engine::Image& i) {
        i.SetSprite(IconAtlas::Sprite(icon));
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

// Where a panel's parts go, from its centre: its caption along the top, its
// icon on the left, the one answer (or the request's answer row, a sibling
// placed from the body's bottom) along the bottom.
struct PanelShape {
    float height;
    float iconY;
    float captionY;
    float captionHeight;
    float buttonY;  // the one answer's
};
struct Shape {
    float bodyHeight;
    PanelShape request;
    PanelShape answer;
    float amountY;  // a request's amount, from its panel's centre
    float amountHeight;
    float answerRowY;  // from the body's bottom
};
// As built: room around every part.
constexpr Shape kRoomy{kHeight,
                       {250.0f, 63.0f, 83.0f, 50.0f, 0.0f},
                       {190.0f, 33.0f, 53.0f, 50.0f, -38.0f},
                       30.0f,
                       70.0f,
                       80.0f};
// Compact: 40 units lower a request, 30 an answer; the same parts closer.
constexpr Shape kCompact{
    230.0f, {210.0f, 49.0f, 75.0f, 44.0f, 0.0f}, {160.0f, 0.0f, 50.0f, 44.0f, -27.0f}, 25.0f, 56.0f,
    65.0f};

void Set(engine::Transform& root, const char* path, glm::vec2 at, glm::vec2 size) {
    engine::Transform* t = root.Find(path);
    auto* rt = t ? t->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) return;
    rt->SetAnchoredPosition(at);
    rt->SetSizeDelta(size);
}

void ArrangePanel(engine::Transform& body, const std::string& name, const PanelShape& p,
                  bool oneAnswer) {
    Set(body, name.c_str(), {0.0f, 12.0f + p.height * 0.5f}, {kWidth - 20.0f, p.height});
    Set(body, (name + "/Face").c_str(), {0.0f, 0.0f}, {kWidth - 28.0f, p.height - 8.0f});
    Set(body, (name + "/Icon").c_str(), {-110.0f, p.iconY}, {84.0f, 84.0f});
    // The countdown ring round the icon, where a panel has one.
    Set(body, (name + "/Timer").c_str(), {-110.0f, p.iconY}, {108.0f, 108.0f});
    Set(body, (name + "/Caption").c_str(), {45.0f, p.captionY}, {220.0f, p.captionHeight});
    if (oneAnswer) Set(body, (name + "/Button").c_str(), {45.0f, p.buttonY}, {220.0f, 90.0f});
}

}  // namespace

void BubbleTemplate::Arrange(engine::GameObject& bubble, bool compact) {
    engine::Transform* body = bubble.transform().Find("Body");
    if (!body) return;
    const Shape& s = compact ? kCompact : kRoomy;
    if (auto* rt = body->gameObject().GetComponent<engine::RectTransform>()) {
        rt->SetSizeDelta({kWidth, s.bodyHeight});
    }
    ArrangePanel(*body, "ForceWork", s.answer, true);
    ArrangePanel(*body, "Fire", s.answer, true);
    ArrangePanel(*body, "PayRaise", s.request, false);
    ArrangePanel(*body, "Holidays", s.request, false);
    Set(*body, "PayRaise/Amount", {45.0f, s.amountY}, {220.0f, s.amountHeight});
    Set(*body, "Holidays/Days", {-5.0f, s.amountY}, {80.0f, s.amountHeight});
    Set(*body, "Holidays/Unit", {100.0f, s.amountY}, {110.0f, s.amountHeight});
    Set(*body, "AnswerRequest", {0.0f, s.answerRowY}, {kWidth - 40.0f, 90.0f});
}

engine::TemplatePtr BubbleTemplate::Make() {
    Template root = rect("EmployeeBubble", {0.0f, 0.0f}, {0.0f, 0.0f});
    root.With<engine::Canvas>([](engine::Canvas& c) {
        c.SetRenderMode(engine::Canvas::RenderMode::WorldSpace);
        c.SetSortingOrder(1);
    });
    root.With<EmployeeUIController>();
    root.With<BubbleLink>([](BubbleLink& l) { l.unlit = kPanelEdge; });
    root.With<PromptCountdown>();
    // Squarely to the camera, the size of the HUD, just above the head.
    root.scale = glm::vec3(0.005f);
    root.With<ScreenBillboard>([](ScreenBillboard& b) { b.offset = {0.0f, kAboveFeet, 0.0f}; });
    // Grows up from its bottom edge.
    Template body;
    body.name = "Body";
    body.With<engine::RectTransform>([](engine::RectTransform& r) {
        r.SetPivot({0.5f, 0.0f});
        r.SetSizeDelta({kWidth, kHeight});
        r.SetDrawLayer(kPanelLayer);
    });

    // Sent back to work, or fired: one big answer each.
    Template forceWork = captioned("ForceWork", 190.0f, Icon::Sleep, "Slacking!");
    forceWork.Child(button("Button", {45.0f, -38.0f}, {220.0f, 90.0f}, "To work!", kGreen));
    body.Child(std::move(forceWork));
    Template fire = captioned("Fire", 190.0f, Icon::Angry, "Raging!", false);
    fire.Child(button("Button", {45.0f, -38.0f}, {220.0f, 90.0f}, "Fire", kRed));
    body.Child(std::move(fire));
    // The requests: what is asked, with Yes and No along the bottom.
    Template payRaise = captioned("PayRaise", 250.0f, Icon::Coin, "Pay raise?");
    payRaise.Child(label("Amount", {45.0f, 30.0f}, {220.0f, 70.0f}, 56.0f, {}, kInk,
                         engine::Text::Alignment::MiddleLeft));
    body.Child(std::move(payRaise));
    Template holidays = captioned("Holidays", 250.0f, Icon::Holidays, "Holidays?");
    holidays.Child(label("Days", {-5.0f, 30.0f}, {80.0f, 70.0f}, 56.0f, {}, kInk,
                         engine::Text::Alignment::MiddleRight));
    holidays.Child(label("Unit", {100.0f, 30.0f}, {110.0f, 70.0f}, 38.0f, "days", kInk,
                         engine::Text::Alignment::MiddleLeft));
    body.Child(std::move(holidays));
    Template answer = rect("AnswerRequest", {0.0f, 80.0f}, {kWidth - 40.0f, 90.0f}, true);
    answer.active = false;
    answer.Child(button("Accept", {-80.0f, 0.0f}, {150.0f, 90.0f}, "Yes", kGreen,
                        IconAtlas::Sprite(Icon::Yes)));
    answer.Child(
        button("Decline", {80.0f, 0.0f}, {150.0f, 90.0f}, "No", kRed, IconAtlas::Sprite(Icon::No)));
    body.Child(std::move(answer));

    // The money change is hidden by the bubble's own finished callback; the
    // pay-raise amount and the faces hide themselves at the end of their pass.
    // Signed amounts, so the colour is never the only cue. They share one
    // layer, which the bubble layout lifts above a panel shown with them.
    Template popups;
    popups.name = "Popups";
    popups.With<engine::RectTransform>([](engine::RectTransform& r) {
        r.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        r.SetSizeDelta({0.0f, 0.0f});
        r.SetDrawLayer(kMarkLayer);
    });
    Template money = label("MoneyChange", {0.0f, 60.0f}, {300.0f, 70.0f}, 60.0f, {}, kInk,
                           engine::Text::Alignment::MiddleCenter, true);
    risingPopup(money, {0.0f, 60.0f}, false);
    popups.Child(std::move(money));
    Template feedback = label("PayRaiseFeedback", {0.0f, 140.0f}, {300.0f, 70.0f}, 60.0f, {}, kRed,
                              engine::Text::Alignment::MiddleCenter, true);
    risingPopup(feedback, {0.0f, 140.0f}, true);
    popups.Child(std::move(feedback));
    popups.Child(face("HappyFace", Icon::Happy));
    popups.Child(face("AngryFace", Icon::Angry));
    body.Child(std::move(popups));
    root.Child(std::move(body));
    // The line from the panel to the head, under everything else: placed by
    // the bubble layout, which knows where the panel went.
    Template tail = rect("Tail", {0.0f, 0.0f}, {kTailWidth, 0.0f});
    tail.active = false;
    Then<engine::RectTransform>(tail, [](engine::RectTransform& r) {
        r.SetPivot({0.5f, 0.0f});
        r.SetDrawLayer(kTailLayer);
    });
    tail.With<engine::Image>([](engine::Image& i) {
        i.SetColor(kPanelEdge);
        i.SetRaycastTarget(false);
    });
    Template core = image("Core", {0.0f, 0.0f}, {-kTailWidth * 0.5f, 0.0f}, kPanel);
    Then<engine::RectTransform>(core, [](engine::RectTransform& r) {
        r.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    });
    tail.Child(std::move(core));
    Template end = image("End", {0.0f, 0.0f}, {24.0f, 24.0f}, kPanel, IconAtlas::Sprite(Icon::Dot));
    Then<engine::RectTransform>(end, [](engine::RectTransform& r) {
        r.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    });
    tail.Child(std::move(end));
    root.Child(std::move(tail));

    // The mood beside the head, outside the body, so it stays over the
    // employee when the layout moves the body away; its changes rise beside it.
    Template mood = rect("Mood", {kMoodX, kMoodY}, {58.0f, 58.0f});
    Then<engine::RectTransform>(mood, [](engine::RectTransform& r) { r.SetDrawLayer(kMarkLayer); });
    mood.With<MoodMark>();
    mood.Child(image("Face", {0.0f, 0.0f}, {58.0f, 58.0f}, kWhite, IconAtlas::Sprite(Icon::Happy)));
    Template change = label("Change", {118.0f, 0.0f}, {170.0f, 50.0f}, 38.0f, {}, kWhite,
                            engine::Text::Alignment::MiddleLeft);
    change.active = false;
    change.With<Utils::UI::AnchoredPositionTweener>([](Utils::UI::AnchoredPositionTweener& tw) {
        tw.playOnStart = true;
        tw.disableOnFinished = true;
        tw.tweenerCurve = engine::Curve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
        tw.duration = MoodMark::kChangeSeconds;
        tw.initialPosition = {118.0f, 0.0f, 0.0f};
        tw.finalPosition = {118.0f, 46.0f, 0.0f};
    });
    mood.Child(std::move(change));
    root.Child(std::move(mood));

    root.link = [](engine::GameObject& go) {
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
        ui.payRaiseFeedback = text("Popups/PayRaiseFeedback");
        ui.moneyBalanceChangeText = text("Popups/MoneyChange");
        ui.moneyBalanceChange = obj("Popups/MoneyChange")->GetComponent<Utils::UI::Tweener>();
        ui.happyFace = obj("Popups/HappyFace")->GetComponent<Utils::UI::Tweener>();
        ui.angryFace = obj("Popups/AngryFace")->GetComponent<Utils::UI::Tweener>();
        go.GetComponent<ScreenBillboard>()->extent =
            go.transform().Find("Body")->gameObject().GetComponent<engine::RectTransform>();
        auto* mood = go.transform().Find("Mood")->gameObject().GetComponent<MoodMark>();
        mood->face = go.transform().Find("Mood/Face")->gameObject().GetComponent<engine::Image>();
        mood->change =
            go.transform().Find("Mood/Change")->gameObject().GetComponent<engine::Text>();
        auto image = [&obj](const char* path) { return obj(path)->GetComponent<engine::Image>(); };
        auto& link = *go.GetComponent<BubbleLink>();
        for (const char* panel : {"ForceWork", "Fire", "PayRaise", "Holidays"}) {
            link.edges.emplace_back(image(panel));
        }
        link.edges.emplace_back(
            go.transform().Find("Tail")->gameObject().GetComponent<engine::Image>());
        auto& countdown = *go.GetComponent<PromptCountdown>();
        for (const char* panel : {"ForceWork", "PayRaise", "Holidays"}) {
            countdown.rings.push_back({obj(panel), image((std::string(panel) + "/Timer").c_str())});
        }
        ui.greenColor = kGreen;
        ui.redColor = kRed;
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
