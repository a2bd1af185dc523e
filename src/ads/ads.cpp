#include "ads/ads.h"

#include "ui/main_scene_ui.h"

namespace game {

void InstallAds(const AdsSetup& setup) {
    DesktopPublisherServices::SetAdsOverride(setup.ads);
    ResetDesktopPublisher();
    RegisterDesktopPublisher();
    PublisherServices::SetCurrent(std::make_unique<FacadePublisherServices>());
    // At the screens' root page the back key is the device's: the exit dialog.
    MainSceneUIManager::exitDialog = [] {
        if (NativeAdManger* ads = NativeAdManger::Instance()) ads->OnBackKey();
    };
}

void BuildAdsOfFirstScene(eng::Scene&) {
    BuildPublisherPages(BuildNativeAdManger());
}

}  // namespace game
