#pragma once
// The result dialog of a won level. It pays the level's reward in coins
// (the purse of a classic level, a tournament's reward after a tournament
// race), offers three times it for a rewarded video ("level_win_kvtr"),
// fills the four-step gift gauge on classic levels and, when it is full and
// a video can be watched, offers a random cosmetic item in its embedded
// item unlock popup; after a tournament win the podium ceremony runs first
// and the conquered nation's item is offered. Closing it by any path fades
// the screen, returns home and loads the next level.
//
// A reward is paid once per showing: while a collect runs the click
// blocker is up, two buttons pressed in the same frame run only the first,
// and the answer of a video that arrives after the popup closed pays
// nothing. Opened by the race HUD when the level is won; layout:
// BuildWinPopup.
//
// A run faster than the level's stored best is celebrated: once the card
// has landed a "new best" stamp slams onto its corner (scaled down from
// large, then a punch of scale and angle, the card shaken by it) with the
// time gained, a sparkle sound and a burst of confetti; the time line names
// the previous best. The first win of a level sets its best quietly.

#include <array>
#include <cstdint>
#include <string>

#include "app/enums.h"
#include "app/unlockable_content.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/tween/tween.h"
#include "engine/widgets/alpha_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "ui/click_gate.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_popup.h"

namespace game {

class ItemUnlockPopup;
class UiBurst;

class WinPopup final : public AClosablePopup {
  public:
    static constexpr const char* kTripleVideo = "level_win_kvtr";
    static constexpr const char* kTournamentVideo = "";
    static constexpr const char* kItemVideo = "skin_kvtr";
    static constexpr const char* kInterstitial = "level_win";
    static constexpr int kGaugeSteps = 4;              ///< classic wins per gift
    static constexpr float kGaugeWidth = 600.f;        ///< reference px of a full gauge
    static constexpr float kButtonRowDrop = -150.f;    ///< the row waits this far below its place
    static constexpr float kAppearDuration = 0.45f;    ///< the appearance, up to its event
    static constexpr float kCollectTally = 1.f;        ///< s the button counts down
    static constexpr float kCloseAfterCollect = 0.4f;  ///< s after the tally
    static constexpr const char* kNewBestSound = "Diamond Special";
    static constexpr float kStampDelay = 0.3f;  ///< s after the card appears
    static constexpr float kStampSlam = 0.2f;   ///< s of the stamp's fall onto the card
    static constexpr float kStampAngle = 12.f;  ///< degrees the stamp leans

    struct Parts {
        eng::RectTransform* card = nullptr;
        eng::Text* titleTMP = nullptr;
        eng::Text* text = nullptr;
        eng::Text* purseText = nullptr;
        eng::Text* timeText = nullptr;               ///< the run's time against the level's best
        eng::Text* trackCodeText = nullptr;          ///< a generated track's code
        eng::RectTransform* newBestStamp = nullptr;  ///< the "new best" badge
        eng::AlphaGroup* newBestStampGroup = nullptr;
        eng::Text* newBestStampText = nullptr;
        eng::Text* newBestGainText = nullptr;  ///< the seconds gained on the best
        UiBurst* newBestConfetti = nullptr;
        eng::RectTransform* btnContainer = nullptr;
        eng::AlphaGroup* btnContainerCanvasGr = nullptr;
        PushButton* normalCollectBtn = nullptr;
        PushButton* RVCollectBtn = nullptr;
        PushButton* RVTournamentCollectBtn = nullptr;
        PushButton* tournamentNextBtn = nullptr;
        PushButton* noThanksBtn = nullptr;
        std::array<UiBurst*, 3> collectPSs{};
        eng::GameObject* blockClickGO = nullptr;
        eng::GameObject* gaugeUnlockParent = nullptr;
        eng::RectTransform* gaugeRect = nullptr;
        eng::Text* gaugeText = nullptr;
        eng::Text* gaugeTextShadow = nullptr;  ///< follows gaugeText
        eng::Image* gaugeGradientRawImg = nullptr;
        std::array<eng::GameObject*, 2> gaugeTitleTexts{};
        eng::GameObject* completeInnerGaugeGO = nullptr;
        UiBurst* unlockCompletePS = nullptr;
        ItemUnlockPopup* itemUnlockPopup = nullptr;
    };
    void SetParts(const Parts& parts);

    /// The reward of the win just booked: the level's purse, or a
    /// tournament's coins by the nations conquered (see the source).
    static int RewardOfWin();

    // --- handlers ------------------------------------------------------------------------
    /// The end of the appearance: the gauge, the nation's item or the buttons.
    void AnimateGaugeAE();
    void OnClickCollect();
    void OnClickRVCollect();
    void OnClickRVTournamentCollect();
    void OnClickNoThanks();
    /// Automation without the UI: collects the plain reward at once (as the
    /// collect button would once shown). False when nothing can be collected.
    bool CollectNow();

    // --- state (tests, the UI driver) ----------------------------------------------------
    int coins() const { return m_coins; }
    bool CanClick() const;
    bool paid() const { return m_paid; }
    bool gaugeShown() const;
    float gaugeFill() const { return m_gaugeFill; }  ///< 0..1
    float targetRatio() const { return m_targetRatio; }
    int gaugeTextValue() const { return m_gaugeTextValue; }
    ItemUnlockPopup* itemUnlockPopup() const;
    bool buttonsShown() const { return m_buttonsShown; }
    /// This showing celebrates a new best (the stamp is on its way or there).
    bool celebratesNewBest() const { return m_celebrate; }
    /// The stamp has landed on the card (its sound played, the confetti flew).
    bool newBestStamped() const { return m_stamped; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnClose() override;

  private:
    void SetCanClick(bool value);
    void SetGaugeFill(float fill);
    void SetGaugeText(int value);
    void ShowButtons(bool withNativeAd);
    void ShowEmbeddedItem(ClaimType claimType, const UnlockableContentPtr& item);
    void StartCollect(uint64_t amount, PushButton* button, int effect);
    eng::Sequence Appear();
    eng::Sequence TournamentStart();
    eng::Sequence GaugeSequence();
    eng::Sequence NormalCollectDelay();
    eng::Sequence StampNewBest();
    eng::Sequence Collect(uint64_t amount, eng::Handle<PushButton> button, int effect);
    static void OnFadeInLaunchNextLevel();

    eng::Handle<eng::RectTransform> m_card;
    eng::Handle<eng::Text> m_titleTMP;
    eng::Handle<eng::Text> m_text;
    eng::Handle<eng::Text> m_purseText;
    eng::Handle<eng::Text> m_timeText;
    eng::Handle<eng::Text> m_trackCodeText;
    void ShowRunTime();
    eng::Handle<eng::RectTransform> m_newBestStamp;
    eng::Handle<eng::AlphaGroup> m_newBestStampGroup;
    eng::Handle<eng::Text> m_newBestStampText;
    eng::Handle<eng::Text> m_newBestGainText;
    eng::Handle<UiBurst> m_newBestConfetti;
    eng::Tween m_stampScale;
    eng::Tween m_stampFade;
    eng::Tween m_stampPunch;
    eng::Tween m_stampTilt;
    eng::Tween m_cardShake;
    eng::SequenceHandle m_stampFlow;
    bool m_celebrate = false;
    bool m_stamped = false;
    eng::Handle<eng::RectTransform> m_btnContainer;
    eng::Handle<eng::AlphaGroup> m_btnContainerCanvasGr;
    eng::Handle<PushButton> m_normalCollectBtn;
    eng::Handle<PushButton> m_RVCollectBtn;
    eng::Handle<PushButton> m_RVTournamentCollectBtn;
    eng::Handle<PushButton> m_tournamentNextBtn;
    eng::Handle<PushButton> m_noThanksBtn;
    std::array<eng::Handle<UiBurst>, 3> m_collectPSs;
    eng::Handle<eng::GameObject> m_blockClickGO;
    eng::Handle<eng::GameObject> m_gaugeUnlockParent;
    eng::Handle<eng::RectTransform> m_gaugeRect;
    eng::Handle<eng::Text> m_gaugeText;
    eng::Handle<eng::Text> m_gaugeTextShadow;
    eng::Handle<eng::Image> m_gaugeGradientRawImg;
    std::array<eng::Handle<eng::GameObject>, 2> m_gaugeTitleTexts;
    eng::Handle<eng::GameObject> m_completeInnerGaugeGO;
    eng::Handle<UiBurst> m_unlockCompletePS;
    eng::Handle<ItemUnlockPopup> m_itemUnlockPopup;

    int m_coins = 100;
    float m_targetRatio = 0.f;
    float m_gaugeFill = 0.f;
    int m_gaugeTextValue = 0;
    int m_targetTextValue = 0;
    eng::Color m_gradientColor = eng::Color::White();
    eng::Vec2 m_btnContainerRest{0.f};
    bool m_tournament = false;
    bool m_paid = false;
    bool m_closed = false;
    bool m_buttonsShown = false;
    uint64_t m_shownSerial = 0;
    ClickGate m_gate;
    eng::Tween m_rowFade;
    eng::Tween m_rowMove;
    eng::Tween m_cardTween;
    eng::Tween m_gaugeTween;
    eng::Tween m_gaugeTextTween;
    eng::Tween m_gradientTween;
    eng::Tween m_gaugePunch;
    eng::SequenceHandle m_flow;
    eng::SequenceHandle m_collectDelay;
    eng::SequenceHandle m_collect;
    std::vector<eng::ScopedConnection> m_connections;
};

WinPopup* BuildWinPopup(eng::Transform* parent);

}  // namespace game
