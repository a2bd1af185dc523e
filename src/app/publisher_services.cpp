#include "app/publisher_services.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"

namespace game {
namespace {

std::unique_ptr<PublisherServices>& Installed() {
    static std::unique_ptr<PublisherServices> services;
    return services;
}

bool ParseMode(std::string_view text, PublisherServices::AdMode& out) {
    if (text == "ready") out = PublisherServices::AdMode::Ready;
    else if (text == "none") out = PublisherServices::AdMode::None;
    else if (text == "abort") out = PublisherServices::AdMode::Abort;
    else return false;
    return true;
}

}  // namespace

PublisherServices& PublisherServices::Current() {
    auto& services = Installed();
    if (!services) services = std::make_unique<DesktopPublisherServices>();
    return *services;
}

void PublisherServices::SetCurrent(std::unique_ptr<PublisherServices> services) { Installed() = std::move(services); }

DesktopPublisherServices::Settings DesktopPublisherServices::ReadSettings(const std::string& fileText, bool fileExists,
                                                                          const char* adsOverride) {
    Settings settings;
    if (fileExists) {
        const nlohmann::json root = nlohmann::json::parse(fileText, nullptr, false);
        bool ok = root.is_object();
        if (ok) {
            if (auto it = root.find("channel"); it != root.end()) {
                if (it->is_string()) settings.channel = it->get<std::string>();
                else ok = false;
            }
            if (auto it = root.find("ads"); it != root.end()) {
                if (!it->is_string() || !ParseMode(it->get_ref<const std::string&>(), settings.ads)) ok = false;
            }
        }
        if (!ok) {
            settings = Settings{};
            eng::LogWarning(eng::Format(
                "{0}: expected an object such as {{\"channel\": \"huawei\", \"ads\": \"ready\"}} (ads: ready, "
                "none or abort); using channel \"{1}\" with ready advertisements",
                std::string(kFileName), std::string(kDefaultChannel)));
        }
    }
    if (adsOverride && adsOverride[0] != '\0' && !ParseMode(adsOverride, settings.ads)) {
        eng::LogWarning(eng::Format("CRESTLINE_ADS is \"{0}\"; expected ready, none or abort", adsOverride));
    }
    return settings;
}

const DesktopPublisherServices::Settings& DesktopPublisherServices::Get() {
    if (!m_read) {
        const eng::FileRead file = eng::AtomicFile::Read(eng::DataFolder::File(kFileName), 64u << 10);
        m_settings = ReadSettings(file.bytes, file.status != eng::ReadStatus::Missing, std::getenv("CRESTLINE_ADS"));
        m_read = true;
    }
    return m_settings;
}

std::string DesktopPublisherServices::GetChannel() { return Get().channel; }

bool DesktopPublisherServices::IsAdReady(std::string_view adName) {
    (void)adName;  // the desktop answers the same for every placement
    return Get().ads != AdMode::None;
}

DesktopPublisherServices::AdMode DesktopPublisherServices::adMode() { return Get().ads; }

}  // namespace game
