#pragma once
// Physics layers, tags and shared names of the environment elements. Planks,
// logs and mud are ground for the cars (layer 9, which the cars' ground
// probes see); loose rocks have a layer of their own, broken planks fall on
// a layer that meets only the ground, and the opponents' helper collider of a
// bridge meets only opponents.

namespace game {

inline constexpr int kElementGroundLayer = 9;   ///< the terrain's ground layer
inline constexpr int kElementPlankLayer = 9;    ///< bridge planks while intact
inline constexpr int kElementFloatLayer = 9;    ///< floating logs
inline constexpr int kElementWaterLayer = 4;    ///< water volumes (the engine's "Water")
inline constexpr int kElementRockLayer = 12;    ///< loose rocks
inline constexpr int kElementDebrisLayer = 13;  ///< broken planks: meet the ground only
inline constexpr int kElementAILayer = 14;      ///< the bridge's collider for opponents
inline constexpr int kElementTriggerLayer = 2;  ///< trigger areas ("Ignore Raycast")

inline constexpr const char* kBridgeTag = "Bridge";
inline constexpr const char* kLogBridgeTag = "LogBridge";

/// Height of a cave roof's underside over the road as authored
/// (Obstacle_Ceiling), m: room for a low car of the catalogue standing on
/// its wheels (its stuck trigger ends about 1.55 over the road), less than
/// such a car needs to roll over from its back; the roof stands higher while
/// a taller car is the player's.
inline constexpr float kCeilingClearance = 2.0f;
/// Template name of the cave roof; no tree of the terrain stands under one.
inline constexpr const char* kCeilingTemplate = "Obstacle_Ceiling";

/// Speed of a wheel's landing (relative, units/s) above which it raises dust.
inline constexpr float kLandingDustSpeed = 5.f;
/// The one-shot dust of a landing wheel.
inline constexpr const char* kLandingDustTemplate = "LandingDust";

}  // namespace game
