#pragma once
// Where the screens ask for advertisements they do not wait for (an
// interstitial at a placement, e.g. "restart_game" when a race is left). The
// ad scheduler installs the handler; until then the request is logged and
// nothing is shown.

#include <functional>
#include <string_view>

namespace game {

struct ScreenAds {
    /// (placement, delay in s) → show the interstitial if the publisher permits it.
    static inline std::function<void(std::string_view, float)> openPlaqueAd;
    static void OpenPlaqueAd(std::string_view placement, float delay);
};

}  // namespace game
