#pragma once

namespace game {

inline constexpr const char* kGameName = "Deskbound";

}  // namespace game
