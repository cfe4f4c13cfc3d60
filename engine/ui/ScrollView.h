#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/SiblingCache.h"

namespace engine {

class Text;

// Lets a text longer than its rectangle be read to its end: a drag over it
// or the mouse wheel moves its lines inside the rectangle, which clips them.
// Goes on the text's own object; it sets the text to scroll and to catch
// pointers, so a drag that starts on it is its own and not the office's.
// The pointer router hands it the drags and the wheel.
class ScrollView final : public Component {
public:
    // Moves the lines by `units` canvas units of the text's space, positive
    // towards the text's end, kept between its start and its end.
    void ScrollBy(float units);
    // The same for screen pixels, along the text's own up axis on screen.
    void ScrollByPixels(float pixels);
    // Canvas units the text can move: how much taller its lines are than
    // its rectangle, as last drawn (0 before it is drawn, or when it fits).
    [[nodiscard]] float range() const;

    [[nodiscard]] Text* text() const;

protected:
    void Awake() override;

private:
    SiblingCache<Text> text_;
};

}  // namespace engine
