/*
 * Turns the game's ad requests, level results and back key into calls on the Qd facades. Videos
 * run through a callback that either pays the reward or shows a notice, while level reports are
 * filtered against the highest level kept in the preferences. The banner and the native
 * advertisement replace each other except on the kHuawei channel, where opening or closing the
 * native one leaves the banner alone. Awake() also installs the manager as the level event hook,
 * and OnDestroy() takes it out again.
 */
#include "ads/native_ad_manger.h"

#include "level/play_tally.h"

#include "ads/ad_manager.h"
#include "ads/core_manager.h"
#include "ads/internal/ad_shapes.h"
#include "ads/tj_manager.h"
#include "app/application_manager.h"
#include "app/global_date.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/preferences.h"
#include "engine/tween/tween.h"
#include "engine/widgets/alpha_group.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "engine/widgets/ui_tweens.h"
#include "ui/framework/strings.h"

namespace game {
namespace {

constexpr const char* kHuawei = "huawei";
constexpr int kNoticeSortingOrder = 950;  // over the sponsor card: notices follow a video
constexpr eng::Vec2 kNoticeSize{820.f, 110.f};
constexpr float kNoticeStartY = 0.f;
constexpr float kNoticeRiseY = 150.f;
constexpr float kNoticeRise = 0.5f;  // s
constexpr float kNoticeWait = 0.8f;  // s from the start to the fade
constexpr float kNoticeFade = 0.8f;  // s
constexpr float kNoticeFadeTo = 0.3f;
constexpr float kNoticeEndY = 350.f;

// Counts as 0 while there is no game data.
int TotalLevelsDone() {
    GameDatas* datas = ApplicationManager::datas();
    return datas ? datas->totalLevelDoneCount() : 0;
}

std::string LevelName(int level) {
    return "L_" + std::to_string(level);
}

// Reports `level` once per key: false (and the repeat line) when it was not above the stored one.
bool FirstReport(const char* key, int level, const char* repeatLog) {
    // With 5 stored, levels 3 and 5 are repeats and 6 is new. A missing key reads as 0, so reports
    // start from level 1. Nothing is written here; the caller stores the level after reporting it.
    eng::Preferences& prefs = eng::Preferences::Shared();
    if (prefs.GetInt(key, 0) < level) return true;
    eng::LogInfo(std::string(repeatLog) + std::to_string(level));
    return false;
}

// Saves at once, so a level already reported stays known after a restart.
void Store(std::initializer_list<const char*> keys, int level) {
    eng::Preferences& prefs = eng::Preferences::Shared();
    for (const char* key : keys) prefs.SetInt(key, level);
    prefs.Save();
}

// PopTip() finds the label by the names "Image" and "Text" and fades the AlphaGroup, so these must
// stay in step with it. Neither group nor card takes presses, so a notice does not block the
// buttons under it.
void BuildNotice(eng::GameObject& root) {
    eng::RectTransform* rect = eng::EnsureRectTransform(root);
    rect->SetCentered(kNoticeSize, {0.f, kNoticeStartY});
    root.AddComponent<eng::AlphaGroup>()->blocksRaycasts = false;
    eng::Image* pill = ads::AddCard(root.transform(), "Image", kNoticeSize, {0.f, 0.f},
                                    eng::Color(0.08f, 0.1f, 0.14f, 0.9f), 55);
    pill->raycastTarget = false;
    ads::AddText(pill->transform(), "Text", kNoticeSize - eng::Vec2(40.f, 0.f), {0.f, 0.f}, "", 44,
                 eng::Color::White(), eng::TextAnchor::MiddleCenter, true);
}

}  // namespace

bool NativeAdManger::IsDuplicate() const {
    return m_duplicate;
}

void NativeAdManger::Awake() {
    // The mark is set before Destroy() so that the duplicate's OnDestroy() leaves the first
    // manager's hook in place.
    if (Instance() != this) {
        m_duplicate = true;
        Destroy(gameObject());
        return;
    }
    eng::SceneManager::DontDestroyOnLoad(gameObject());
    SetLevelEventHook(this);  // the game flow and the race HUD report here
}

void NativeAdManger::OnDestroy() {
    // The hook is cleared only while it still points here; one installed later by someone else is
    // kept.
    if (!m_duplicate && &LevelEventHook() == this) SetLevelEventHook(nullptr);
}

bool NativeAdManger::IsAdReady(const std::string& placement) {
    const bool ready = Qd::ADManager::Instance().IsAdReady(placement);
    eng::LogInfo("<color=#21FF16><b>Check AD Ready:: </b></color>" + placement + ":" +
                 (ready ? "True" : "False"));
    return ready;
}

// Checks run in order: an unavailable video shows a notice, a video already waiting for its result
// makes the request a logged no-op, and only then does the ad open. An empty action is allowed.
void NativeAdManger::OpenAd(const std::string& placement, std::function<void()> action) {
    if (!IsAdReady(placement)) {
        PopTip(Strings::Get(kNotReadyTip));
        return;
    }
    Qd::ADManager& ads = Qd::ADManager::Instance();
    if (ads.WaitingCallbacks() > 0) {
        // One video at a time: a second press while one plays would pay twice.
        eng::LogInfo("NativeAdManger: a video is playing; the request for " + placement +
                     " is ignored");
        return;
    }
    // The result arrives later, so the callback looks the manager up again instead of capturing
    // `this`, which might be gone by then. The watched event is raised before the reward action
    // runs.
    ads.OpenAd(placement, [action = std::move(action)](bool watched) {
        if (watched) {
            PlayTally::onVideoWatched.Raise();
            if (action) action();
        } else if (NativeAdManger* manager = NativeAdManger::Instance()) {
            manager->PopTip(Strings::Get(kNotWatchedTip));
        }
    });
}

void NativeAdManger::OpenPlaqueAd(const std::string& placement, float delay) {
    (void)delay;  // the publisher decides the timing
    eng::LogInfo("<color=#21FF16><b>OPEN PlaqueAD:: </b></color>" + placement);
    Qd::ADManager& ads = Qd::ADManager::Instance();
    // The permission depends on the number of finished levels, not on the level being played.
    if (ads.IsAdBeOpenInLevel(placement, TotalLevelsDone()))
        ads.OpenAd(placement);
    else
        eng::LogInfo("当前插屏，不显示");
}

void NativeAdManger::OpenBanner() {
    // On the kHuawei channel a banner marked as open is not requested again. Other channels ask
    // each time, because closing the native advertisement has to bring the banner back there.
    if (GlobalDate::isOpenBanner && GlobalDate::channel == kHuawei) return;
    Qd::ADManager::Instance().OpenAd(kBanner);
    GlobalDate::isOpenBanner = true;
}

void NativeAdManger::CloseBanner() {
    Qd::ADManager::Instance().CloseAd(kBanner);
}

void NativeAdManger::OpenNativeAd(float delay) {
    (void)delay;
    Qd::ADManager& ads = Qd::ADManager::Instance();
    // Unlike a rewarded video, this gives up without a notice, and the banner stays as it is.
    if (!ads.IsAdReady(kNativeAd)) return;
    if (!ysPlane) {
        eng::LogOnce(eng::LogLevel::Warning,
                     "NativeAdManger: no place for the native advertisement in this scene");
        return;
    }
    ads.OpenNativeAd(ysPlane.get(), kNativeAd);
    isOpenYs = true;
    if (GlobalDate::channel != kHuawei) CloseBanner();
}

// Does not check whether a native advertisement is open, so outside the kHuawei channel a call
// also brings up the banner. ClearNativeAd() is the variant that acts only when one is open.
void NativeAdManger::CloseNativeAd() {
    Qd::ADManager::Instance().CloseAd(kNativeAd);
    isOpenYs = false;
    if (GlobalDate::channel != kHuawei) OpenBanner();
}

void NativeAdManger::ClearNativeAd() {
    if (!isOpenYs) return;
    eng::LogInfo("清理原生");
    CloseNativeAd();
}

void NativeAdManger::LevelEnterStat(int level) {
    if (!FirstReport(kEnterKey, level, "重复进入关卡 不统计：")) return;
    Qd::TjManager::Instance().StartLevel(LevelName(level));
    eng::LogInfo("进入关卡: " + LevelName(level));
    Store({kEnterKey}, level);
}

void NativeAdManger::LevelSueccessStat(int level) {
    if (!FirstReport(kFinishKey, level, "重复完成关卡 不统计：")) return;
    Qd::TjManager::Instance().FinishLevel(LevelName(level), "");
    eng::LogInfo("完成关卡: " + LevelName(level));
    // Winning level 7 stores 7 under both keys, so a later failure on level 7 counts as a repeat.
    Store({kFinishKey, kFailKey}, level);  // a level won is never reported as failed
}

void NativeAdManger::LevelFailStat(int level) {
    if (!FirstReport(kFailKey, level, "重复关卡失败 不统计：")) return;
    Qd::TjManager::Instance().FailLevel(LevelName(level), "");
    eng::LogInfo("失败关卡: " + LevelName(level));
    Store({kFailKey}, level);
}

void NativeAdManger::PopTip(const std::string& text) {
    const float now = eng::Time::unscaledTime();
    // Only the same text is held back: shown at 10.0 s, it is dropped at 10.2 s and shown again at
    // 10.35 s. A dropped call does not restart the interval, and a different text appears at once.
    if (text == cur_tip && now - cur_time < kTipRepeatSeconds) return;
    cur_tip = text;
    cur_time = now;
    if (!p_tip) {
        eng::LogInfo("NativeAdManger: " + text);
        return;
    }
    // The copy hangs under this manager, which outlives scene changes, so a notice is not cut off
    // by a scene load.
    eng::GameObject* copy = p_tip->Instantiate(transform());
    if (!copy) return;
    if (eng::Transform* image = copy->transform()->Find("Image"))
        if (eng::Transform* label = image->Find("Text"))
            tip_txt = label->gameObject()->GetComponent<eng::Text>();
    if (eng::Text* label = tip_txt.get()) label->text = text;
    eng::RectTransform* rect = eng::EnsureRectTransform(*copy);
    eng::AlphaGroup* group = copy->GetComponent<eng::AlphaGroup>();
    // Notices move in real time: they also show while the game is paused.
    eng::UiTween::AnchorPosY(rect, kNoticeRiseY, kNoticeRise).SetUpdate(true).SetLink(copy);
    // The fade runs from 0.8 s to 1.6 s and stops at 0.3 alpha; the notice disappears when it is
    // destroyed at the end of the second rise.
    if (group)
        eng::UiTween::Fade(group, kNoticeFadeTo, kNoticeFade)
            .SetDelay(kNoticeWait)
            .SetUpdate(true)
            .SetLink(copy);
    // The completion keeps a handle instead of the raw pointer, so a notice that is already gone
    // is skipped.
    eng::Handle<eng::GameObject> handle(copy);
    // The second rise starts at 0.8 + 0.5 = 1.3 s and ends at 2.1 s. The first one finished at 0.5
    // s, so the two never move the same rectangle at once.
    eng::UiTween::AnchorPosY(rect, kNoticeEndY, kNoticeFade)
        .SetDelay(kNoticeWait + kNoticeRise)
        .SetUpdate(true)
        .SetLink(copy)
        .OnComplete([handle] {
            if (eng::GameObject* done = handle.get()) eng::Destroy(done);
        });
}

// Opening either exit dialog ends with the native advertisement closed, while the press that
// closes the game's own dialog returns before that.
void NativeAdManger::OnBackKey() {
    Qd::CoreManager& core = Qd::CoreManager::Instance();
    if (core.IsSupportExit()) {
        eng::LogInfo("---IsSupportExit");
        core.OpenExitGame();
    } else if (eng::GameObject* panel = exitPanel.get(); panel && panel->activeSelf()) {
        // Back again on the open dialog closes it, as players expect.
        OnCloseExit();
        return;
    } else {
        eng::LogInfo("---Not SupportExit");
        // Stops scaled time while the player decides; OnCloseExit() starts it again. Notices still
        // move because their tweens ignore the scale.
        eng::Time::SetTimeScale(0.f);
        if (panel)
            panel->SetActive(true);
        else
            eng::LogWarning("NativeAdManger: no exit dialog in this scene");
        OpenPlaqueAd(kExitInterstitial);
    }
    CloseNativeAd();
}

void NativeAdManger::OnCloseGame() {
    eng::Application::Quit();
}

void NativeAdManger::OnCloseExit() {
    // Sets normal speed, not the speed from before the pause, and does so even when the scene has
    // no exit panel.
    eng::Time::SetTimeScale(1.f);
    if (eng::GameObject* panel = exitPanel.get()) panel->SetActive(false);
}

// Callers should use the returned pointer, which may be an earlier manager instead of the one just
// built.
NativeAdManger* BuildNativeAdManger() {
    eng::GameObject* root = eng::CreateUiObject("NativeAdManger", nullptr);
    auto* canvas = root->AddComponent<eng::Canvas>();
    canvas->screenMatchMode = eng::ScreenMatchMode::Expand;
    canvas->sortingOrder = kNoticeSortingOrder;
    NativeAdManger* manager = root->AddComponent<NativeAdManger>();
    // PopTip() only logs its text while this template is unset.
    manager->p_tip = std::make_shared<eng::Template>("NativeAdMangerTip", BuildNotice);
    // A second manager destroys itself when it wakes; answer the first one.
    if (NativeAdManger::HasInstance() && NativeAdManger::Instance() != manager)
        return NativeAdManger::Instance();
    return manager;
}

}  // namespace game
