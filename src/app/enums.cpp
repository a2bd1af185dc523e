/*
 * Turns enumeration values into names by using the value as an array index.
 */
#include "app/enums.h"

namespace game {
namespace {
template <size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, int32_t value) {
    // The sign test must come before the cast, which would turn -1 into a huge index. With five
    // names, 4 gives the last one and 5 gives "?".
    return value >= 0 && static_cast<size_t>(value) < N ? names[static_cast<size_t>(value)] : std::string_view("?");
}
}  // namespace

std::string_view ToString(UnlockableContentType type) {
    return NameOf(kUnlockableContentTypeNames, static_cast<int32_t>(type));
}
std::string_view ToString(ClaimType type) { return NameOf(kClaimTypeNames, static_cast<int32_t>(type)); }
std::string_view ToString(EnviroType type) { return NameOf(kEnviroTypeNames, static_cast<int32_t>(type)); }
std::string_view SceneName(Scene scene) { return NameOf(kSceneNames, static_cast<int32_t>(scene)); }

}  // namespace game
