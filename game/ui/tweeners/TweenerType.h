#pragma once

namespace game::Utils::UI {

// How a tweener repeats: one pass, or passes for ever.
enum class TweenerType { Once = 0, Loop = 1 };

}  // namespace game::Utils::UI
