#pragma once
// NativeAdManger: the one place through which the game shows advertisements
// and reports level analytics. A process-wide singleton made with the first
// scene and kept for the run (a second one destroys itself). Screens ask it
// for a rewarded video by placement with an action that runs only after the
// video was watched to the end; for an interstitial, which the publisher
// permits per placement and finished-level count; for the banner or the
// native advertisement, which take turns. Level entered / won / failed are
// reported at most once per level (the highest level reported is kept in the
// preferences). It handles the back key (the exit dialog) and shows short
// floating notices. Everything on the main thread.

#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/singleton.h"
#include "engine/core/template.h"
#include "level/level_event_hook.h"

namespace eng {
class GameObject;
class RectTransform;
class Text;
}  // namespace eng

namespace game {

class NativeAdManger final : public eng::SingletonComponent<NativeAdManger>,
                             public ALevelEventHook {
  public:
    /// Keys of the notices' texts in the strings table.
    static constexpr const char* kNotReadyTip =
        "ads.video.not_ready";  ///< "视频广告未加载完成，请稍后再试！"
    static constexpr const char* kNotWatchedTip =
        "ads.video.not_watched";  ///< "视频广告未观看完整！"
    static constexpr const char* kEnterKey = "levelEnter";
    static constexpr const char* kFinishKey = "levelFinish";
    static constexpr const char* kFailKey = "levelFail";
    static constexpr const char* kBanner = "banner";
    static constexpr const char* kNativeAd = "load_msg";
    static constexpr const char* kExitInterstitial = "exit_game";
    static constexpr float kTipRepeatSeconds = 0.3f;  ///< s of real time a notice is not repeated

    // Authored.
    eng::Handle<eng::RectTransform> ysPlane;  ///< where the native advertisement goes
    eng::Handle<eng::GameObject> exitPanel;   ///< the game's own exit dialog
    eng::TemplateRef p_tip;                   ///< the floating notice
    eng::Handle<eng::Text> tip_txt;           ///< the text of the last notice made
    // Runtime.
    bool isOpenYs = false;  ///< a native advertisement is shown
    std::string cur_tip;    ///< last notice text
    float cur_time = 0.f;   ///< when it was shown (unscaled s)

    void Awake() override;
    void OnDestroy() override;

    /// Rewarded video: `action` runs only after a fully watched video.
    void OpenAd(const std::string& placement, std::function<void()> action);
    bool IsAdReady(const std::string& placement);
    /// Interstitial, if the publisher permits it after the finished levels so far.
    void OpenPlaqueAd(const std::string& placement, float delay = 0.f);
    void OpenBanner();
    void CloseBanner();
    void OpenNativeAd(float delay = 0.f);
    void CloseNativeAd();
    void ClearNativeAd();

    void LevelEnterStat(int level) override;
    void LevelSueccessStat(int level) override;
    void LevelFailStat(int level) override;

    /// A floating notice; the same text again within 0.3 s is not shown.
    void PopTip(const std::string& text);

    /// The device back key (the screens hand it over at their root page):
    /// the publisher's exit dialog when it has one, else the game pauses
    /// under the game's own exit dialog; again on the open dialog closes it.
    void OnBackKey();
    /// The exit dialog's buttons: quit now; close the dialog and play on.
    void OnCloseGame();
    void OnCloseExit();

  private:
    bool IsDuplicate() const;

    bool m_duplicate = false;
};

/// Makes the manager on a new object of the current scene with its notice
/// canvas and template; the first one is kept for the run.
NativeAdManger* BuildNativeAdManger();

}  // namespace game
