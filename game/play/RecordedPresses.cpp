/*
 * Passes each listed press to the trace once, then forgets the borrowed list.
 */
#include "game/play/RecordedPresses.h"

#include "game/play/TraceRecorder.h"

namespace game {

void RecordedPresses::Update() {
    if (!presses_) return;
    for (const std::string& button : *presses_) trace_.RecordPress(button);
    presses_ = nullptr;
}

}  // namespace game
