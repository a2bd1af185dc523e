#pragma once
// The desktop implementation of the publisher's native side, registered as
// "Qd.ADDesktop", "Qd.TjDesktop", "Qd.CoreDesktop" and "Qd.PayDesktop":
//   - a rewarded video or interstitial is the game's sponsor card
//     (SponsorCard); "ads" of the publisher settings chooses whether videos
//     are ready, unavailable or closed early, "adSeconds" how long they run;
//   - the banner and the native advertisement are small sponsor strips;
//   - the interstitial permission comes from "interstitialFromLevel" and
//     "interstitials" of the settings;
//   - level analytics are lines of analytics.jsonl in the data folder
//     ("levelEnter", "levelFinish", "levelFail" with "level" and "score");
//     nothing is sent anywhere;
//   - the exit dialog, the more-games page and the legal pages are the
//     game's own popups, opened through DesktopPublisherPages.
// The settings are read once, when the first platform needs them.

#include <functional>
#include <string>

#include "app/publisher_services.h"

namespace game {

/// Registers the four desktop classes with Qd::PlatformRegistry.
void RegisterDesktopPublisher();

/// The publisher settings the desktop platforms use (read on first use).
const DesktopPublisherServices::Settings& DesktopPublisherSettings();
/// Forgets them (and resets the facades), so the next use reads again.
void ResetDesktopPublisher();

/// Where the desktop's publisher pages open; the screens set these. A page
/// that is not set logs that it cannot open.
struct DesktopPublisherPages {
    static inline std::function<void()> openExitGame;
    static inline std::function<void()> openMoreGame;
    static inline std::function<void()> openPrivacyPolicy;
    static inline std::function<void()> openUserAgreement;
};

/// The application core's view of the publisher (channel, readiness)
/// answered by the facades.
class FacadePublisherServices final : public PublisherServices {
  public:
    std::string GetChannel() override;
    bool IsAdReady(std::string_view adName) override;
};

}  // namespace game
