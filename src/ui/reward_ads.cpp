/*
 * Forwards ad requests to the scheduler singleton, checking first that it exists so that
 * Instance() is not called without one.
 */
#include "ui/reward_ads.h"

#include "ads/native_ad_manger.h"
#include "engine/core/log.h"

namespace game {

bool RewardAds::IsAdReady(const std::string& placement) {
    return NativeAdManger::HasInstance() && NativeAdManger::Instance()->IsAdReady(placement);
}

void RewardAds::OpenAd(const std::string& placement, std::function<void()> onWatched) {
    // Without a scheduler `onWatched` is dropped uncalled, so a caller must not depend on it to
    // carry on.
    if (!NativeAdManger::HasInstance()) {
        eng::LogInfo("Rewarded video requested at \"" + placement +
                     "\"; no ad scheduler in this run");
        return;
    }
    NativeAdManger::Instance()->OpenAd(placement, std::move(onWatched));
}

void RewardAds::OpenPlaqueAd(const std::string& placement, float delay) {
    if (NativeAdManger::HasInstance())
        NativeAdManger::Instance()->OpenPlaqueAd(placement, delay);
    else
        eng::LogInfo("Interstitial requested at \"" + placement +
                     "\"; no ad scheduler in this run");
}

// Unlike the two requests above, this one leaves no log line when there is no scheduler.
void RewardAds::OpenNativeAd(float delay) {
    if (NativeAdManger::HasInstance()) NativeAdManger::Instance()->OpenNativeAd(delay);
}

void RewardAds::CloseNativeAd() {
    if (NativeAdManger::HasInstance()) NativeAdManger::Instance()->CloseNativeAd();
}

}  // namespace game
