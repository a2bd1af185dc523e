#pragma once
// The enumerations of the authored content. Their values are saved (item
// kinds index the owned lists) or authored: they are explicit and append-only;
// never reorder them.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

/// An item's kind; also the index of its catalogue array.
enum class UnlockableContentType : int32_t { BODY = 0, WHEEL = 1, FLAG = 2, FX = 3, CAR = 4 };
inline constexpr int kUnlockableContentTypeCount = 5;

/// How an item is obtained.
enum class ClaimType : int32_t { Shop = 0, RV = 1, Tournament = 2, Mission = 3, VIP = 4 };

/// The environment look of a level; the count is used as a modulus.
enum class EnviroType : int32_t { Green = 0, Beach = 1, Snow = 2, Lava = 3, Mars = 4, RockySea = 5, Forest = 6 };
inline constexpr int kEnviroTypeCount = 7;

/// The kind of a level template (the level code names it Level::LevelType).
enum class LevelType : int32_t { Classic = 0, Tournament = 1 };

/// The game's two scenes, by build index (the screen framework names it
/// ASceneManager::Scene). A scene is loaded by the value's name.
enum class Scene : int32_t { InitScene = 0, MainScene = 1 };

/// Names of the values, in value order (for content files and log lines).
inline constexpr std::array<std::string_view, 5> kUnlockableContentTypeNames = {"BODY", "WHEEL", "FLAG", "FX",
                                                                                "CAR"};
inline constexpr std::array<std::string_view, 5> kClaimTypeNames = {"Shop", "RV", "Tournament", "Mission", "VIP"};
inline constexpr std::array<std::string_view, 7> kEnviroTypeNames = {"Green", "Beach",    "Snow",  "Lava",
                                                                     "Mars",  "RockySea", "Forest"};
inline constexpr std::array<std::string_view, 2> kSceneNames = {"InitScene", "MainScene"};

std::string_view ToString(UnlockableContentType type);
std::string_view ToString(ClaimType type);
std::string_view ToString(EnviroType type);
/// "InitScene" or "MainScene".
std::string_view SceneName(Scene scene);

}  // namespace game
