#pragma once
// Advertising and publisher services, top to bottom: the Qd facades over the
// publisher's native side, the desktop implementation behind them (sponsor
// card, sponsor strips, analytics lines, the game's own publisher pages) and
// the ad scheduler NativeAdManger. InstallAds registers the desktop classes
// and puts the facades behind the application core's publisher view; call it
// once after the data folder is set, before the first scene loads, and pass
// BuildAdsOfFirstScene to the first scene so the scheduler is made with it.

#include <optional>

#include "ads/ad_manager.h"
#include "ads/core_manager.h"
#include "ads/desktop_publisher.h"
#include "ads/native_ad_manger.h"
#include "ads/pay_manager.h"
#include "ads/publisher_pages.h"
#include "ads/sponsor_card.h"
#include "ads/tj_manager.h"
#include "app/publisher_services.h"

namespace eng {
class Scene;
}

namespace game {

struct AdsSetup {
    /// The command line's choice of ready | none | abort (beats the settings file).
    std::optional<PublisherServices::AdMode> ads;
};

void InstallAds(const AdsSetup& setup = {});
/// The first scene's part: the ad scheduler and the publisher's pages, kept for the run.
void BuildAdsOfFirstScene(eng::Scene& scene);

}  // namespace game
