/*
 * Answers which distribution channel the game runs under and whether an advertisement can be
 * shown, through one process-wide services object that is created as the desktop version on first
 * use unless another was installed. The desktop version reads its settings at the first question
 * and keeps them until Reload. Settings are layered: defaults, then the JSON file, then the
 * environment variable, then the command line, where the last two touch only the ad mode.
 */
#include "app/publisher_services.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"

namespace game {
namespace {

// A function-local static is built on the first call, so it can be used during static
// initialisation whatever the order of the translation units.
std::unique_ptr<PublisherServices>& Installed() {
    static std::unique_ptr<PublisherServices> services;
    return services;
}

std::optional<PublisherServices::AdMode>& CommandLineMode() {
    static std::optional<PublisherServices::AdMode> mode;
    return mode;
}

// The warning for "adSeconds" spells this limit out as 60, so the two must change together.
constexpr float kMaxAdSeconds = 60.f;

}  // namespace

// Matches the exact lower-case word, so "Ready" gives nullopt and the caller keeps the mode it
// had.
std::optional<PublisherServices::AdMode> PublisherServices::ParseAdMode(std::string_view text) {
    if (text == "ready") return AdMode::Ready;
    if (text == "none") return AdMode::None;
    if (text == "abort") return AdMode::Abort;
    return std::nullopt;
}

const char* PublisherServices::AdModeName(AdMode mode) {
    switch (mode) {
        case AdMode::Ready:
            return "ready";
        case AdMode::None:
            return "none";
        case AdMode::Abort:
            return "abort";
    }
    return "ready";
}

// The reference is good only until SetCurrent replaces the object, so ask again rather than keep
// it.
PublisherServices& PublisherServices::Current() {
    auto& services = Installed();
    if (!services) services = std::make_unique<DesktopPublisherServices>();
    return *services;
}

// Destroys the object installed before. Passing null empties the slot, and the next Current()
// builds a desktop object again.
void PublisherServices::SetCurrent(std::unique_ptr<PublisherServices> services) {
    Installed() = std::move(services);
}

// A listed placement's own threshold replaces the general one. With a general threshold of 2 and
// "exit_game" mapped to 0, exit_game may show after 0 levels while an unlisted placement waits for
// 2.
bool DesktopPublisherServices::Settings::IsInterstitialAllowed(std::string_view adName,
                                                               int levelsDone) const {
    int from = interstitialFromLevel;
    if (auto it = interstitials.find(adName); it != interstitials.end()) from = it->second;
    return from >= 0 && levelsDone >= from;
}

// Takes effect when settings are next read; an object that has already read them keeps its mode
// until Reload.
void DesktopPublisherServices::SetAdsOverride(std::optional<AdMode> mode) {
    CommandLineMode() = mode;
}

DesktopPublisherServices::Settings DesktopPublisherServices::ReadSettings(
    const std::string& fileText, bool fileExists, const char* adsOverride) {
    Settings settings;
    if (fileExists) {
        const std::string file(kFileName);
        std::vector<std::string> problems;  // one warning lists them all
        // The false argument turns exceptions off: broken text yields a discarded value, which is
        // not an object and lands in the branch below.
        const nlohmann::json root = nlohmann::json::parse(fileText, nullptr, false);
        if (!root.is_object()) {
            problems.push_back(root.is_discarded() ? "not valid JSON" : "not a JSON object");
            problems.push_back(
                "key \"ads\" falls back to \"ready\" and the other keys to their defaults");
        } else {
            if (auto it = root.find("channel"); it != root.end()) {
                if (it->is_string())
                    settings.channel = it->get<std::string>();
                else
                    problems.push_back("key \"channel\" must be a string; using \"" +
                                       std::string(kDefaultChannel) + "\"");
            }
            if (auto it = root.find("ads"); it != root.end()) {
                // The type is tested first because get_ref to a string throws on a value of
                // another type.
                const std::optional<AdMode> mode =
                    it->is_string() ? ParseAdMode(it->get_ref<const std::string&>()) : std::nullopt;
                if (mode)
                    settings.ads = *mode;
                else
                    problems.push_back(
                        "key \"ads\" is " + it->dump() +
                        ", expected \"ready\", \"none\" or \"abort\"; using \"ready\"");
            }
            if (auto it = root.find("adSeconds"); it != root.end()) {
                // Both ends are accepted, so 0 and 60 pass; the type test comes first because
                // get<double>() throws on a string.
                const bool ok = it->is_number() && std::isfinite(it->get<double>()) &&
                                it->get<double>() >= 0.0 && it->get<double>() <= kMaxAdSeconds;
                if (ok)
                    settings.adSeconds = it->get<float>();
                else
                    problems.push_back(
                        "key \"adSeconds\" must be a number of seconds from 0 to 60; using 3");
            }
            if (auto it = root.find("interstitialFromLevel"); it != root.end()) {
                if (it->is_number_integer())
                    settings.interstitialFromLevel = it->get<int>();
                else
                    problems.push_back(
                        "key \"interstitialFromLevel\" must be a whole number; using 2");
            }
            if (auto it = root.find("interstitials"); it != root.end()) {
                bool ok = it->is_object();
                if (ok) {
                    for (const auto& [name, from] : it->items()) {
                        // Good entries stay even beside a bad one: {"a": 1, "b": "x"} stores a,
                        // leaves b out and raises the warning.
                        if (from.is_number_integer())
                            settings.interstitials[name] = from.get<int>();
                        else
                            ok = false;
                    }
                }
                if (!ok) {
                    problems.push_back(
                        "key \"interstitials\" must map placement names to whole numbers of "
                        "finished levels; "
                        "entries that are not were left out");
                }
            }
        }
        if (!problems.empty()) {
            std::string message = file + ": ";
            for (size_t i = 0; i < problems.size(); ++i) message += (i ? "; " : "") + problems[i];
            eng::LogWarning(message);
        }
    }
    // An empty variable counts as unset, and an unknown word only warns, leaving the mode found so
    // far.
    if (adsOverride && adsOverride[0] != '\0') {
        if (const std::optional<AdMode> mode = ParseAdMode(adsOverride))
            settings.ads = *mode;
        else
            eng::LogWarning(eng::Format("CRESTLINE_ADS is \"{0}\"; expected ready, none or abort",
                                        adsOverride));
    }
    if (const std::optional<AdMode> mode = CommandLineMode()) settings.ads = *mode;
    return settings;
}

DesktopPublisherServices::Settings DesktopPublisherServices::Load() {
    // Every read status except Missing counts as an existing file, so the parser also runs after a
    // failed read. The limit 64u << 10 is 65536 bytes.
    const eng::FileRead file = eng::AtomicFile::Read(eng::DataFolder::File(kFileName), 64u << 10);
    return ReadSettings(file.bytes, file.status != eng::ReadStatus::Missing,
                        std::getenv("CRESTLINE_ADS"));
}

// Reads at most once between two Reload calls. The reference points into this object, so its
// content changes with the next read after a Reload.
const DesktopPublisherServices::Settings& DesktopPublisherServices::Get() {
    if (!m_read) {
        m_settings = Load();
        m_read = true;
    }
    return m_settings;
}

std::string DesktopPublisherServices::GetChannel() {
    return Get().channel;
}

bool DesktopPublisherServices::IsAdReady(std::string_view adName) {
    (void)adName;  // the desktop answers the same for every placement
    // Abort counts as ready too, since such an advertisement does start and is only closed early.
    return Get().ads != AdMode::None;
}

DesktopPublisherServices::AdMode DesktopPublisherServices::adMode() {
    return Get().ads;
}

}  // namespace game
