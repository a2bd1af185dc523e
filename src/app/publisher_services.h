#pragma once
// The boundary to the publisher's services as the application core uses it:
// the distribution channel and whether an advertisement is ready. On the
// desktop the answers come from "publisher.json" in the data folder, e.g.
//   {"channel": "huawei", "ads": "ready"}
// and the environment variable CRESTLINE_ADS (ready | none | abort), which
// overrides "ads". The advertising layer may install a fuller implementation
// with SetCurrent. Main thread only.

#include <memory>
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
};

class DesktopPublisherServices final : public PublisherServices {
public:
    static constexpr std::string_view kFileName = "publisher.json";
    static constexpr std::string_view kDefaultChannel = "desktop";

    struct Settings {
        std::string channel{kDefaultChannel};
        AdMode ads = AdMode::Ready;
    };

    std::string GetChannel() override;
    bool IsAdReady(std::string_view adName) override;
    AdMode adMode();

    /// The settings of the file (missing: defaults; unreadable or wrong
    /// member types: defaults, logged) with `adsOverride` (CRESTLINE_ADS)
    /// applied when it is one of ready, none, abort.
    static Settings ReadSettings(const std::string& fileText, bool fileExists, const char* adsOverride);

    /// Forgets the settings read so far; the next question reads them again.
    void Reload() { m_read = false; }

private:
    const Settings& Get();
    Settings m_settings;
    bool m_read = false;
};

}  // namespace game
