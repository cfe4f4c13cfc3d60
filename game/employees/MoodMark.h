#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class EmployeeController;

// The small face beside an employee's head that tells, by its shape as well
// as its colour, how much more the employee takes before it rages, and the
// short change of mood shown beside it whenever its happiness moves. Goes on
// an element of the bubble; the bubble layout keeps it over the head when it
// moves the bubble away.
class MoodMark : public engine::Component {
public:
    // Content: a No leaves it working. Frowning: the next No makes it rage.
    // Fuming: anything more does: a No, a prompt left to run out, a slacking
    // spell (sent back to work or not).
    enum class Mood { Content, Frowning, Fuming };

    // Seconds the mood change stays up; changes closer together than
    // kMergeSeconds show as one (a No is refused once at the tap and once
    // more when the request's state next looks).
    static constexpr float kChangeSeconds = 1.4f;
    static constexpr float kMergeSeconds = 0.3f;

    // Set by the employee's Init; none hides the mark.
    engine::Ref<EmployeeController> employee;
    // Authored: the face drawn, and the label of the change with its element
    // (activated to play its pass, hidden at its end).
    engine::Ref<engine::Image> face;
    engine::Ref<engine::Text> change;

    // happiness: the employee's, unbounded; refusal: what each refusal takes
    // (the mood tuning's requestDeniedHappiness), > 0. A prompt that runs
    // out, a slacking spell and a force-work count one refusal; a No counts
    // two. Worked out as the rules subtract, so the edges agree.
    [[nodiscard]] static Mood MoodFor(float happiness, float refusal);
    // A change of happiness as the player reads it: "+30 mood", "-80 mood".
    [[nodiscard]] static std::string ChangeText(float delta);
    // Happiness as the player reads it, mood points (1 is 100).
    [[nodiscard]] static long Points(float happiness);
    // What a No takes, from the refusal's cost: refused at the tap and once
    // more when the request's state next looks.
    [[nodiscard]] static float NoCost(float refusal) { return 2.0f * refusal; }

protected:
    void Update() override;

private:
    void showChange(float delta);

    float seen_ = 0.0f;  // the happiness last looked at
    bool seenOnce_ = false;
    float shown_ = 0.0f;     // the change on the label now
    double shownAt_ = -1.0;  // game seconds it began
    bool pulsing_ = false;
};

}  // namespace game
