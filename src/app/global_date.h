#pragma once
// Process-wide game flags read by several screens: the distribution channel
// (set by the loading screen from the publisher services) and whether the
// banner was requested.

#include <string>

namespace game {

struct GlobalDate {
    static inline std::string channel;        ///< e.g. "huawei", "oppo", "vivo"
    static inline bool isOpenBanner = false;  ///< set once the banner was requested
};

}  // namespace game
