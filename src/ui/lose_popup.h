#pragma once
// The result dialog of a failed level: continue by watching a rewarded
// video ("level_fail_kvtr") — from the last checkpoint reached, the car put
// back there and waiting for the next touch, or from the start when no
// checkpoint was reached — or, after the configured delay, no thanks: the
// "level_fail" interstitial, the fade, home and the same level loaded again.
// A continue runs once per showing: a video answer that arrives after the
// popup went on does nothing. Opened by the race HUD when the level
// fails; layout: BuildLosePopup.

#include <cstdint>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/tween/tween.h"
#include "engine/widgets/rect_transform.h"
#include "ui/click_gate.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_popup.h"

namespace game {

class LosePopup final : public AClosablePopup {
  public:
    static constexpr const char* kContinueVideo = "level_fail_kvtr";
    static constexpr const char* kInterstitial = "level_fail";
    static constexpr float kButtonsWait = 1.f;     ///< s before the no-thanks countdown starts
    static constexpr float kNoThanksLeave = 0.4f;  ///< s between no thanks and the close
    static constexpr float kHideAnimation = 0.3f;  ///< s of the hide animation

    struct Parts {
        eng::RectTransform* card = nullptr;
        PushButton* RetryRVBtn = nullptr;
        PushButton* noThanksBtn = nullptr;
        eng::GameObject* blockClickGO = nullptr;
    };
    void SetParts(const Parts& parts);

    void OnClickRetryRV();
    void OnClickNoThanks();
    /// Closes the native advertisement and runs OnClose; the object is
    /// hidden by the hide animation (continue) or on the way home.
    void Close() override;
    void OnClose() override;
    /// The end of the hide animation.
    void OnHideAnimationFinishedAE();

    bool CanClick() const;
    bool retrying() const { return m_retry; }
    bool noThanksShown() const;
    bool retryShown() const;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void SetCanClick(bool value);
    void ShowButton(const eng::Handle<PushButton>& button, bool shown);
    void Retry();
    eng::Sequence ButtonsAppearance();
    eng::Sequence NoThanks();
    static void OnFadeInFinishedGetBackToMainPanel(eng::Handle<LosePopup> popup);

    eng::Handle<eng::RectTransform> m_card;
    eng::Handle<PushButton> m_RetryRVBtn;
    eng::Handle<PushButton> m_noThanksBtn;
    eng::Handle<eng::GameObject> m_blockClickGO;
    bool m_retry = false;
    bool m_leaving = false;  ///< this showing has gone on (continue or no thanks)
    bool m_closed = false;   ///< OnClose ran for this showing
    uint64_t m_shownSerial = 0;
    ClickGate m_gate;
    eng::Tween m_cardTween;
    eng::SequenceHandle m_appearance;
    eng::SequenceHandle m_noThanks;
    std::vector<eng::ScopedConnection> m_connections;
};

LosePopup* BuildLosePopup(eng::Transform* parent);

}  // namespace game
