/*
 * Plays the publisher's part inside the game: ads become a sponsor card or strips, level events
 * become analytics lines, and publisher pages become callbacks set by the screens.
 * RegisterDesktopPublisher() hands factories for these classes to the registry. From then on calls
 * come in through the Qd facades, and the end of a video travels back to ADManager as a text
 * message. The settings and the strips are shared through function-local statics, built on first
 * use.
 */
#include "ads/desktop_publisher.h"

#include <optional>

#include "ads/ad_manager.h"
#include "ads/core_manager.h"
#include "ads/internal/ad_shapes.h"
#include "ads/pay_manager.h"
#include "ads/publisher_platform.h"
#include "ads/sponsor_card.h"
#include "ads/tj_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/analytics.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "ui/framework/strings.h"

namespace game {
namespace {

using Settings = DesktopPublisherServices::Settings;
using AdMode = PublisherServices::AdMode;

constexpr const char* kBannerName = "banner";
constexpr int kStripSortingOrder = 850;  // over the screens, under the sponsor card
constexpr float kBannerHeight = 150.f;   // reference px

// Empty until DesktopPublisherSettings() loads it; ResetDesktopPublisher() empties it again.
std::optional<Settings>& SharedSettings() {
    static std::optional<Settings> settings;
    return settings;
}

void OpenPage(const std::function<void()>& page, const char* what) {
    if (page)
        page();
    else
        eng::LogWarning(std::string("Publisher services: the ") + what +
                        " page cannot open in this scene");
}

// The banner and the native advertisement: small sponsor strips on their own
// canvas in the persistent scene.
struct Strips {
    // Doubles as the "already built" mark that EnsureStrips() tests.
    eng::Handle<eng::Canvas> canvas;
    eng::Handle<eng::GameObject> banner;
    eng::Handle<eng::GameObject> native;
};

Strips& SharedStrips() {
    static Strips strips;
    return strips;
}

// Builds one hidden strip: a holder with the shadow and the card as children, and the tag and the
// tip text on the card. The number picks the text, so tip 3 shows "ads.tip.3".
eng::GameObject* AddStrip(eng::Transform* parent, const char* name, int tip) {
    eng::GameObject* holder = eng::CreateUiObject(name, parent);
    eng::EnsureRectTransform(*holder)->SetCentered({1000.f, kBannerHeight});
    eng::Image* strip = ads::AddCard(holder->transform(), "Card", {1000.f, kBannerHeight},
                                     {0.f, 0.f}, eng::Color::FromHex(0xFFF6DD), 28);
    // Card and shadow follow the holder's rectangle (the native ad is placed by the caller).
    eng::RectTransform* cardRect = eng::EnsureRectTransform(*strip->gameObject());
    // AddCard() gives fixed sizes. Stretching makes the card follow when OpenYsAd() resizes the
    // holder.
    cardRect->SetStretchFull();
    // Child 0 is the shadow because AddCard() creates it before the card; changing that order
    // would stretch the wrong object.
    eng::RectTransform* shadowRect =
        eng::EnsureRectTransform(*holder->transform()->GetChild(0)->gameObject());
    shadowRect->SetStretchFull();
    // These offsets repeat AddCard()'s shadow for a stretched rectangle: 24 px of blur on each
    // side, moved down by 10, gives -24 - 10 = -34 below and 24 - 10 = 14 above.
    shadowRect->SetOffsetMin({-24.f, -34.f});
    shadowRect->SetOffsetMax({24.f, 14.f});
    eng::Image* tag = ads::AddImage(strip->transform(), "AdTag", {96.f, 48.f}, {0.f, 0.f},
                                    eng::Color::FromHex(0xB0B8C4), ads::RoundedSprite(24));
    tag->raycastTarget = false;
    eng::RectTransform* tagRect = eng::EnsureRectTransform(*tag->gameObject());
    // The tag hangs from the card's top-left corner. Centred 66 px from the left edge and 96 px
    // wide, it ends at 66 + 48 = 114, clear of the tip text, which starts at 130.
    tagRect->SetAnchors({0.f, 1.f}, {0.f, 1.f});
    tagRect->SetAnchoredPosition({66.f, -36.f});
    ads::AddText(tag->transform(), "Label", {96.f, 48.f}, {0.f, 0.f},
                 Strings::Get("ads.sponsor.tag"), 28, eng::Color::White());
    eng::Text* text = ads::AddText(strip->transform(), "Tip", {820.f, 120.f}, {0.f, 0.f},
                                   Strings::Get("ads.tip." + std::to_string(tip)), 34,
                                   eng::Color::FromHex(0x243447));
    eng::RectTransform* textRect = eng::EnsureRectTransform(*text->gameObject());
    textRect->SetStretchFull();
    textRect->SetOffsetMin({130.f, 8.f});
    textRect->SetOffsetMax({-24.f, -8.f});
    holder->SetActive(false);
    return holder;
}

// Returns the existing strips or builds both at once. Only the banner gets its final place here;
// the native strip is placed by OpenYsAd() when it opens.
Strips& EnsureStrips() {
    Strips& strips = SharedStrips();
    if (strips.canvas) return strips;
    eng::GameObject* root = eng::CreateUiObject("SponsorStrips", nullptr);
    // The strips belong to no scene, so a banner stays up while scenes change.
    eng::SceneManager::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<eng::Canvas>();
    canvas->screenMatchMode = eng::ScreenMatchMode::Expand;
    canvas->sortingOrder = kStripSortingOrder;
    strips.canvas = canvas;
    strips.banner = AddStrip(root->transform(), "Banner", 3);
    strips.native = AddStrip(root->transform(), "NativeAd", 4);
    // The banner sits at the bottom edge.
    eng::RectTransform* banner = eng::EnsureRectTransform(*strips.banner.get());
    // Anchor and pivot share the bottom centre, so the position is simply a 10 px gap above the
    // screen edge.
    banner->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
    banner->SetPivot({0.5f, 0.f});
    banner->SetAnchoredPosition({0.f, 10.f});
    banner->SetSizeDelta({1000.f, kBannerHeight});
    return strips;
}

class DesktopAd final : public Qd::IAdPlatform {
  public:
    // The banner only becomes visible and reports nothing back. Other names open the sponsor card,
    // which reports its end through VideoCallBack().
    void OpenAd(const std::string& adName) override {
        const Settings& s = DesktopPublisherSettings();
        if (adName == kBannerName) {
            if (eng::GameObject* banner = EnsureStrips().banner.get()) banner->SetActive(true);
            return;
        }
        SponsorCard* card = SponsorCard::Ensure();
        if (!card) return;
        // An ad counts as rewarded when a callback is waiting under its name, so the callback has
        // to be queued before this call. An interstitial from NativeAdManger::OpenPlaqueAd()
        // passes none.
        const bool rewarded = Qd::ADManager::Instance().WaitingCallbacks(adName) > 0;
        card->Show(
            adName, s.adSeconds, s.ads == AdMode::Abort, rewarded,
            [](const std::string& name, bool watched) {
                // The result is one string, name and outcome joined by "#", for example
                // "exit_game#false".
                Qd::ADManager::Instance().VideoCallBack(name + "#" + (watched ? "true" : "false"));
            });
    }
    // Places the native strip over a rectangle given in screen pixels. With a canvas scale of 0.5,
    // a width of 400 px becomes 800 reference px and x = 30 becomes 60.
    void OpenYsAd(const std::string& adName, int width, int height, int x, int y) override {
        Strips& strips = EnsureStrips();
        eng::GameObject* native = strips.native.get();
        eng::Canvas* canvas = strips.canvas.get();
        if (!native || !canvas) return;
        // Screen px from the bottom-left corner → the canvas's reference px.
        const float scale = canvas->scaleFactor();
        eng::RectTransform* rect = eng::EnsureRectTransform(*native);
        // Anchors and pivot at the bottom-left corner let x and y be used directly as the strip's
        // own corner.
        rect->SetAnchors({0.f, 0.f}, {0.f, 0.f});
        rect->SetPivot({0.f, 0.f});
        rect->SetAnchoredPosition({x / scale, y / scale});
        rect->SetSizeDelta({width / scale, height / scale});
        native->SetActive(true);
        eng::LogInfo(eng::Format("Native advertisement \"{0}\" at {1}x{2}+{3}+{4} px", adName,
                                 width, height, x, y));
    }
    // Reads the strips without building them, so closing an ad that was never opened creates no
    // canvas. For names other than the banner's, a visible native strip is hidden first; the
    // sponsor card is considered only when none is showing.
    void CloseAd(const std::string& adName) override {
        Strips& strips = SharedStrips();
        if (adName == kBannerName) {
            if (eng::GameObject* banner = strips.banner.get()) banner->SetActive(false);
            return;
        }
        if (eng::GameObject* native = strips.native.get(); native && native->activeSelf()) {
            native->SetActive(false);
            return;
        }
        SponsorCard* card = SponsorCard::Ensure();
        // The card closes only if it is showing this very ad, so a late close for another name
        // leaves it running.
        if (card && card->isShowing() && card->adName() == adName) card->Close();
    }
    // The answer is the same for every name. Abort mode still counts as ready, because the video
    // must open before it can be closed early.
    bool IsAdReady(const std::string&) override {
        return DesktopPublisherSettings().ads != AdMode::None;
    }
    bool IsAdBeOpenInLevel(const std::string& adName, int level) override {
        return DesktopPublisherSettings().IsInterstitialAllowed(adName, level);
    }
};

class DesktopTj final : public Qd::ITjPlatform {
  public:
    void StartLevel(const std::string& level) override {
        eng::Analytics::Event("levelEnter", {{"level", level}});
    }
    // NativeAdManger passes names such as "L_12" and an empty score.
    void FinishLevel(const std::string& level, const std::string& score) override {
        eng::Analytics::Event("levelFinish", {{"level", level}, {"score", score}});
    }
    void FailLevel(const std::string& level, const std::string& score) override {
        eng::Analytics::Event("levelFail", {{"level", level}, {"score", score}});
    }
};

class DesktopCore final : public Qd::ICorePlatform {
  public:
    // The game's own exit dialog is used on the desktop.
    bool IsSupportExit() override { return false; }
    // NativeAdManger::OnBackKey() calls this only when IsSupportExit() is true, so on the desktop
    // the back key uses that manager's exitPanel instead.
    void OpenExitGame() override { OpenPage(DesktopPublisherPages::openExitGame, "exit"); }
    void OpenMoreGame() override { OpenPage(DesktopPublisherPages::openMoreGame, "more-games"); }
    std::string GetChannel() override { return DesktopPublisherSettings().channel; }
};

class DesktopPay final : public Qd::IPayPlatform {
  public:
    void OpenPrivacyPolicy() override {
        OpenPage(DesktopPublisherPages::openPrivacyPolicy, "privacy policy");
    }
    void OpenUserAgreementByWeb() override {
        OpenPage(DesktopPublisherPages::openUserAgreement, "user agreement");
    }
};

}  // namespace

void RegisterDesktopPublisher() {
    // The registry key joins "Qd.", the facade's tag and the platform name: "Core" with "Desktop"
    // gives "Qd.CoreDesktop". Changing a kTag therefore changes the key as well.
    const std::string platform = Qd::PlatformRegistry::PlatformName();
    Qd::PlatformRegistry::Register(std::string("Qd.") + Qd::ADManager::kTag + platform,
                                   [] { return std::make_unique<DesktopAd>(); });
    Qd::PlatformRegistry::Register(std::string("Qd.") + Qd::TjManager::kTag + platform,
                                   [] { return std::make_unique<DesktopTj>(); });
    Qd::PlatformRegistry::Register(std::string("Qd.") + Qd::CoreManager::kTag + platform,
                                   [] { return std::make_unique<DesktopCore>(); });
    Qd::PlatformRegistry::Register(std::string("Qd.") + Qd::PayManager::kTag + platform,
                                   [] { return std::make_unique<DesktopPay>(); });
}

// The reference points into the shared optional, so it must not be held across
// ResetDesktopPublisher().
const DesktopPublisherServices::Settings& DesktopPublisherSettings() {
    std::optional<Settings>& settings = SharedSettings();
    if (!settings) settings = DesktopPublisherServices::Load();
    return *settings;
}

// Settings and facades go together, so the facades start afresh with newly read settings. Strips
// already built are not touched here.
void ResetDesktopPublisher() {
    SharedSettings().reset();
    Qd::ADManager::Reset();
    Qd::TjManager::Reset();
    Qd::CoreManager::Reset();
    Qd::PayManager::Reset();
}

std::string FacadePublisherServices::GetChannel() {
    return Qd::CoreManager::Instance().GetChannel();
}

bool FacadePublisherServices::IsAdReady(std::string_view adName) {
    return Qd::ADManager::Instance().IsAdReady(std::string(adName));
}

}  // namespace game
