#pragma once
// Tags and layers the level code tests against.

namespace game {

inline constexpr const char* kPlayerCarTag = "Player";   ///< colliders of the player's car
inline constexpr const char* kOpponentCarTag = "Enemy";  ///< colliders of opponents' cars
/// Trigger volumes of the track (checkpoints, diamonds, finish) sit on the
/// engine's "Ignore Raycast" layer, so placement rays never land on them.
inline constexpr int kTrackTriggerLayer = 2;

}  // namespace game
