#pragma once
// The boundary to the publisher's services as the application core uses it:
// the distribution channel and whether an advertisement is ready. The
// advertising layer installs its facades behind it with SetCurrent; until
// then the desktop answers come straight from the settings below.
//
// Desktop settings: "publisher.json" in the data folder, e.g.
//   {"channel": "huawei", "ads": "ready", "adSeconds": 3,
//    "interstitialFromLevel": 2, "interstitials": {"exit_game": 0}}
// "ads" is ready | none | abort (videos are watched to the end, are not
// available, or are closed early); the environment variable CRESTLINE_ADS
// and the command line (SetAdsOverride) override it, the command line
// winning. A bad value logs one warning naming the file and the key and
// that key keeps its default. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class PublisherServices {
  public:
    /// How advertisements behave: shown and watched to the end, not
    /// available, or shown and closed before the end.
    enum class AdMode { Ready, None, Abort };

    virtual ~PublisherServices() = default;

    /// The distribution channel of this build.
    virtual std::string GetChannel() = 0;
    /// Whether the advertisement `adName` can be shown now.
    virtual bool IsAdReady(std::string_view adName) = 0;

    /// The installed services (the desktop implementation until another is set).
    static PublisherServices& Current();
    static void SetCurrent(std::unique_ptr<PublisherServices> services);

    /// "ready", "none", "abort" → the mode; anything else → nullopt.
    static std::optional<AdMode> ParseAdMode(std::string_view text);
    static const char* AdModeName(AdMode mode);
};

class DesktopPublisherServices final : public PublisherServices {
  public:
    static constexpr std::string_view kFileName = "publisher.json";
    static constexpr std::string_view kDefaultChannel = "desktop";

    struct Settings {
        std::string channel{kDefaultChannel};
        AdMode ads = AdMode::Ready;
        float adSeconds = 3.f;          ///< s a full-screen advertisement runs
        int interstitialFromLevel = 2;  ///< finished levels before interstitials may show
        /// Per placement: the finished-level count from which it may show
        /// (negative: never). Placements not listed use interstitialFromLevel.
        std::map<std::string, int, std::less<>> interstitials;

        /// May the interstitial `adName` show after `levelsDone` finished levels?
        bool IsInterstitialAllowed(std::string_view adName, int levelsDone) const;
    };

    std::string GetChannel() override;
    bool IsAdReady(std::string_view adName) override;
    AdMode adMode();
    const Settings& settings() { return Get(); }

    /// The settings of the file (missing: defaults; not JSON or a bad member:
    /// that member's default, one warning for the file) with `adsOverride`
    /// (CRESTLINE_ADS) applied when it is one of ready, none, abort, and
    /// then the command line's override.
    static Settings ReadSettings(const std::string& fileText, bool fileExists,
                                 const char* adsOverride);
    /// ReadSettings of the data folder's file and the environment.
    static Settings Load();

    /// The command line's choice, which beats the file and the environment
    /// (nullopt: none given).
    static void SetAdsOverride(std::optional<AdMode> mode);

    /// Forgets the settings read so far; the next question reads them again.
    void Reload() { m_read = false; }

  private:
    const Settings& Get();
    Settings m_settings;
    bool m_read = false;
};

}  // namespace game
