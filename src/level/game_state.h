#pragma once
// The state of play kept by the game manager. Values are explicit: reports
// and tools print them by name.

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

enum class GameState : int32_t { InMenu = 0, InGame = 1, EndGame = 2 };

inline constexpr std::array<std::string_view, 3> kGameStateNames = {"InMenu", "InGame", "EndGame"};

/// "InMenu", "InGame" or "EndGame".
inline std::string_view ToString(GameState state) {
    const auto i = static_cast<size_t>(state);
    return i < kGameStateNames.size() ? kGameStateNames[i] : std::string_view("InMenu");
}

}  // namespace game
