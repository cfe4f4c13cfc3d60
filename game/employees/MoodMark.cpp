#include "game/employees/MoodMark.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/content/IconAtlas.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeStateController.h"

namespace game {
namespace {

constexpr engine::Color kGain{0.3f, 0.85f, 0.35f, 1.0f};
constexpr engine::Color kLoss{1.0f, 0.35f, 0.3f, 1.0f};
// Fuming, the face beats: nothing more may be asked of it.
constexpr float kPulseSpeed = 9.0f;
constexpr float kPulseSize = 0.14f;

}  // namespace

MoodMark::Mood MoodMark::MoodFor(float happiness, float refusal) {
    if (!(refusal > 0.0f)) return happiness > 0.0f ? Mood::Content : Mood::Fuming;
    const float once = happiness - refusal;
    if (once <= 0.0f) return Mood::Fuming;
    if (once - refusal <= 0.0f) return Mood::Frowning;
    return Mood::Content;
}

long MoodMark::Points(float happiness) {
    return std::lround(static_cast<double>(happiness) * 100.0);
}

std::string MoodMark::ChangeText(float delta) {
    const long points = Points(delta);
    return fmt::format("{0}{1} mood", points > 0 ? "+" : "", points);
}

void MoodMark::Update() {
    // The mark is only looked at (nothing can tap it): unseen, it rests.
    if (!world().presented()) {
        StopUpdating();
        return;
    }
    engine::Image* image = face.get();
    if (!image) return;
    const EmployeeController* e = employee.get();
    const EmployeeStateController* state = e ? e->EmployeeStateController() : nullptr;
    // Away on holiday there is nobody to mark.
    const bool shown = state && e->holidayEnd == 0;
    image->SetEnabled(shown);
    if (!state) return;
    const float happiness = state->Happiness();
    if (seenOnce_ && happiness != seen_) showChange(happiness - seen_);
    seen_ = happiness;
    seenOnce_ = true;
    if (!shown) return;
    using Icon = IconAtlas::Icon;
    const Mood mood = MoodFor(happiness, state->EmployeeAIStats().requestDeniedHappiness);
    switch (mood) {
        case Mood::Content:
            image->SetSprite(IconAtlas::Sprite(Icon::Happy));
            break;
        case Mood::Frowning:
            image->SetSprite(IconAtlas::Sprite(Icon::Angry));
            break;
        case Mood::Fuming:
            image->SetSprite(IconAtlas::Sprite(Icon::Fuming));
            break;
    }
    const bool pulse = mood == Mood::Fuming;
    if (pulse || pulsing_) {
        const float beat = pulse ? 1.0f + kPulseSize * std::abs(std::sin(static_cast<float>(
                                                           world().clock().time() * kPulseSpeed)))
                                 : 1.0f;
        image->transform().SetLocalScale(glm::vec3(beat, beat, 1.0f));
        pulsing_ = pulse;
    }
}

void MoodMark::showChange(float delta) {
    engine::Text* label = change.get();
    if (!label) return;
    engine::GameObject& go = label->gameObject();
    const double now = world().clock().time();
    // Parts of one answer come a frame apart: they show as one change.
    const bool merge = go.activeSelf() && now - shownAt_ < kMergeSeconds;
    shown_ = merge ? shown_ + delta : delta;
    if (!merge) shownAt_ = now;
    // Rounded to nothing (a clamp at 1 that moved a hair): nothing to say.
    if (Points(shown_) == 0) return;
    label->SetText(ChangeText(shown_));
    label->SetColor(shown_ > 0.0f ? kGain : kLoss);
    // Shown again from the start of its pass.
    if (!merge) go.SetActive(false);
    go.SetActive(true);
}

}  // namespace game
