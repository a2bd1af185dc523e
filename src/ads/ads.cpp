/*
 * Installs the desktop publisher behind the facades, setting the override before registration, and
 * later builds the scheduler and its pages.
 */
#include "ads/ads.h"

namespace game {

void InstallAds(const AdsSetup& setup) {
    DesktopPublisherServices::SetAdsOverride(setup.ads);
    ResetDesktopPublisher();
    RegisterDesktopPublisher();
    PublisherServices::SetCurrent(std::make_unique<FacadePublisherServices>());
}

void BuildAdsOfFirstScene(eng::Scene&) {
    BuildPublisherPages(BuildNativeAdManger());
}

}  // namespace game
