#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace game {

class TraceRecorder;

// The final state of a run as one JSON object: days, money, office size,
// staff, games, the scene on screen, and the text and visibility of every
// label and top-level panel of that scene.
[[nodiscard]] nlohmann::ordered_json MakeRunSummary(engine::World& world,
                                                    const TraceRecorder& recorder);

}  // namespace game
