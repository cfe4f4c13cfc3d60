#pragma once

#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "game/play/ButtonDirectory.h"
#include "game/play/Script.h"

namespace game {

class TraceRecorder;

// Plays a script: each action presses its button through the pointer router
// once its time or day has come, one press a frame, in file order. A button
// that cannot be pressed then ends the script with an error naming the line.
class ScriptPlayer : public engine::Component {
public:
    ScriptPlayer(Script script, TraceRecorder& trace);

    // True when every action ran, or one failed.
    [[nodiscard]] bool finished() const { return next_ >= script_.actions.size() || error_; }
    // The failure, as one line naming the script and the line.
    [[nodiscard]] const std::optional<std::string>& error() const { return error_; }

protected:
    void Update() override;

private:
    Script script_;
    TraceRecorder& trace_;
    ButtonDirectory buttons_;
    int seenLoads_ = -1;
    std::size_t next_ = 0;
    std::optional<std::string> error_;
};

}  // namespace game
