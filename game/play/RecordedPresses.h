#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace game {

class TraceRecorder;

// A replay's stand-in for the window's automatic player: the recording
// holds that player's clicks as pointer events, and its presses by name, so
// this tells the trace of each press in the frame and at the place in the
// frame the player did. Put it where the player was, after the recorder.
class RecordedPresses : public engine::Component {
public:
    explicit RecordedPresses(TraceRecorder& trace) : trace_(trace) {}

    // The presses of the frame about to run; the list must last through it.
    void SetFrame(const std::vector<std::string>& presses) { presses_ = &presses; }

protected:
    void Update() override;

private:
    TraceRecorder& trace_;
    const std::vector<std::string>* presses_ = nullptr;
};

}  // namespace game
