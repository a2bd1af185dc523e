/*
 * Forwards advertising requests to one replaceable platform object and tracks what a video opened
 * with a callback leaves pending. OpenAd mutes the playing sources and queues the callback under
 * the ad's name; VideoCallBack lifts the mute, then takes that name's queue out and runs it. The
 * muted list is shared by all names, so any answer unmutes everything, even a malformed one or one
 * that matches no callback.
 */
#include "ads/ad_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/widgets/rect_transform.h"

namespace Qd {
namespace {

std::unique_ptr<ADManager>& Facade() {
    static std::unique_ptr<ADManager> facade;
    return facade;
}

}  // namespace

ADManager::ADManager() : m_platform(CreatePlatform<IAdPlatform>(kTag)) {}

ADManager& ADManager::Instance() {
    auto& facade = Facade();
    if (!facade) facade.reset(new ADManager());
    return *facade;
}

void ADManager::Reset() {
    // Unmute before the facade goes: its list is the only record of which sources it muted.
    if (auto& facade = Facade()) facade->Unmute();
    Facade().reset();
}

void ADManager::SetPlatform(std::unique_ptr<IAdPlatform> platform) {
    ADManager& facade = Instance();
    // A null platform is accepted and leaves IsAdReady false, which turns OpenAd into a no-op.
    if (platform) platform->Init();
    facade.m_platform = std::move(platform);
}

void ADManager::OpenAd(const std::string& adName, Callback callback) {
    if (!IsAdReady(adName)) return;
    if (callback) {
        // Mute what plays now; sources muted by the game itself stay as they are.
        for (eng::AudioSource* source : eng::AudioSource::All()) {
            // A second video opened before the first is answered finds these sources already
            // muted, so none is listed twice.
            if (source && !source->mute()) {
                source->SetMute(true);
                m_muted.emplace_back(source);
            }
        }
        m_callbacks[adName].push_back(std::move(callback));
    }
    // Comes after the queueing, so an answer given from inside this call still finds its callback.
    m_platform->OpenAd(adName);
}

void ADManager::VideoCallBack(const std::string& message) {
    Unmute();
    // Splitting at the last # lets a name contain one: "a#b#true" gives the name "a#b" and watched
    // true. Any ending other than exactly "true" counts as not watched.
    const size_t hash = message.rfind('#');
    if (hash == std::string::npos) {
        eng::LogWarning("ADManager: the video answer \"" + message +
                        "\" is not name#true or name#false; ignored");
        return;
    }
    const std::string adName = message.substr(0, hash);
    const bool watched = message.compare(hash + 1, std::string::npos, "true") == 0;
    auto it = m_callbacks.find(adName);
    if (it == m_callbacks.end()) {
        eng::LogInfo("ADManager: nothing waits for the video \"" + adName + "\"; its answer " +
                     (watched ? "true" : "false") + " is dropped");
        return;
    }
    // Forget them first: a callback may open the next video.
    std::vector<Callback> callbacks = std::move(it->second);
    m_callbacks.erase(it);
    for (Callback& callback : callbacks) callback(watched);
}

void ADManager::OpenNativeAd(const eng::RectTransform* rect, const std::string& adName) {
    if (!m_platform || !rect) return;
    const eng::Rect screen = rect->ScreenRect();  // bottom-left origin, y up
    m_platform->OpenYsAd(adName, static_cast<int>(screen.width), static_cast<int>(screen.height),
                         static_cast<int>(screen.x), static_cast<int>(screen.y));
}

void ADManager::CloseAd(const std::string& adName) {
    if (m_platform) m_platform->CloseAd(adName);
}

bool ADManager::IsAdReady(const std::string& adName) {
    return m_platform && m_platform->IsAdReady(adName);
}

bool ADManager::IsAdBeOpenInLevel(const std::string& adName, int level) {
    return m_platform && m_platform->IsAdBeOpenInLevel(adName, level);
}

size_t ADManager::WaitingCallbacks(const std::string& adName) const {
    if (!adName.empty()) {
        auto it = m_callbacks.find(adName);
        return it == m_callbacks.end() ? 0 : it->second.size();
    }
    size_t count = 0;
    for (const auto& [name, list] : m_callbacks) count += list.size();
    return count;
}

void ADManager::Unmute() {
    // A handle that yields null is skipped, so a source may go away while a video is open.
    for (const eng::Handle<eng::AudioSource>& handle : m_muted)
        if (eng::AudioSource* source = handle.get()) source->SetMute(false);
    m_muted.clear();
}

}  // namespace Qd
