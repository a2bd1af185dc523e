#pragma once
// How the result screens reach the ad scheduler: readiness of a rewarded
// video, a video whose reward runs only after it was watched to the end,
// interstitials and the native advertisement. In a run without the
// scheduler (tests of a screen alone) videos are never ready and the other
// requests are logged and dropped.

#include <functional>
#include <string>

namespace game {

struct RewardAds {
    static bool IsAdReady(const std::string& placement);
    /// `onWatched` runs once, after a video watched to the end; nothing runs
    /// for a video closed early or not available.
    static void OpenAd(const std::string& placement, std::function<void()> onWatched);
    static void OpenPlaqueAd(const std::string& placement, float delay = 0.f);
    static void OpenNativeAd(float delay = 0.f);
    static void CloseNativeAd();
};

}  // namespace game
