#pragma once
// Qd::ADManager, the advertising facade over the publisher's native side:
// rewarded videos and interstitials (OpenAd), the native advertisement
// placed over a rectangle of the screen, readiness and the interstitial
// permission per finished-level count. A video opened with a callback mutes
// the game's playing audio sources and queues the callback under its name;
// the native side's answer "name#true" / "name#false" (VideoCallBack) unmutes
// them and runs that name's callbacks once. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/publisher_platform.h"
#include "engine/core/object.h"

namespace eng {
class AudioSource;
class RectTransform;
}  // namespace eng

namespace Qd {

class ADManager {
  public:
    static constexpr const char* kTag = "AD";
    using Callback = std::function<void(bool watched)>;

    /// The facade; made (with its platform) on first use.
    static ADManager& Instance();
    /// Drops the facade, its queued callbacks and its platform (tests, shutdown).
    static void Reset();
    /// Puts `platform` behind the facade instead of the registered one.
    static void SetPlatform(std::unique_ptr<IAdPlatform> platform);

    /// Nothing happens unless IsAdReady. With a callback the playing audio is
    /// muted and the callback waits for adName's answer.
    void OpenAd(const std::string& adName, Callback callback = {});
    /// The native side's answer: adName + "#" + "true" or "false".
    void VideoCallBack(const std::string& message);
    /// The native advertisement over `rect` (its screen rectangle in pixels
    /// from the bottom-left corner).
    void OpenNativeAd(const eng::RectTransform* rect, const std::string& adName);
    void CloseAd(const std::string& adName);
    bool IsAdReady(const std::string& adName);
    bool IsAdBeOpenInLevel(const std::string& adName, int level);

    /// Callbacks waiting for adName (any name when empty).
    size_t WaitingCallbacks(const std::string& adName = {}) const;
    bool isMuting() const { return !m_muted.empty(); }
    IAdPlatform* platform() const { return m_platform.get(); }

  private:
    ADManager();
    void Unmute();

    std::unique_ptr<IAdPlatform> m_platform;
    std::map<std::string, std::vector<Callback>, std::less<>> m_callbacks;
    std::vector<eng::Handle<eng::AudioSource>> m_muted;
};

}  // namespace Qd
