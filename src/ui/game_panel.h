#pragma once
// The race HUD: the level title, a progression bar from start to finish with
// the player's car, the leading opponent and the checkpoints, the coins of
// this run, a tutorial hint on the first levels, and a button that abandons
// the level. When the level ends it opens the result popup. Back does
// nothing on it. Built by BuildGamePanel; shown by the page that starts a
// race (each time a level starts).

#include <vector>

#include "engine/core/curve.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/tween/tween.h"
#include "engine/widgets/alpha_group.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_panel.h"

namespace game {

class GamePanel final : public AUIPanel {
  public:
    static constexpr float kTopSlideDistance =
        500.f;  ///< the top bar starts this far above its place
    static constexpr float kTopSlideDuration = 0.6f;
    static constexpr float kTutoIdle = 6.f;   ///< s without a touch before the hint shows
    static constexpr int kTutoLastLevel = 3;  ///< the hint runs on levelProgression 0..3

    struct Parts {
        eng::RectTransform* topContainer = nullptr;
        eng::AlphaGroup* topCanvasGroup = nullptr;
        PushButton* restartBtn = nullptr;
        eng::Text* textLevel = nullptr;
        eng::Text* textLevelShadow = nullptr;
        eng::AlphaGroup* levelCurrencyGroup = nullptr;
        eng::Text* levelCurrencyText = nullptr;
        eng::RectTransform* levelCurrencyIcon = nullptr;
        eng::AlphaGroup* bonusCurrencyGroup = nullptr;
        eng::AlphaGroup* tutoUICanvasGroup = nullptr;
        eng::RectTransform* progressionBarTFM = nullptr;
        eng::RectTransform* checkpointsTFM = nullptr;
        eng::RectTransform* carImagePos = nullptr;
        eng::GameObject* carCrownGO = nullptr;
        eng::RectTransform* firstAIImagePos = nullptr;
        eng::GameObject* firstAICrownGO = nullptr;
        eng::RectTransform* flagImagePos = nullptr;
        eng::GameObject* backBarBlackGO = nullptr;
    };
    void SetParts(const Parts& parts);

    bool OnBackAction() override { return false; }
    /// The race is driven by the finger (Space, gamepad A): no key focus.
    bool TakesKeyFocus() const override { return false; }

    // --- what the HUD shows (tests, the UI driver) ---------------------------------------
    bool levelIsFinished() const { return m_levelIsFinished; }
    const std::string& title() const;
    const std::string& coinFigure() const;
    eng::Vec2 carIconPosition() const;
    eng::Vec2 opponentIconPosition() const;
    bool carCrownShown() const;
    bool opponentCrownShown() const;
    bool opponentShown() const;
    int checkpointMarkers() const;
    std::vector<float> checkpointMarkerXs() const;
    float tutorialAlpha() const;
    float bonusAlpha() const;
    float topAlpha() const;

    /// "第 N 关", or "精英挑战赛" for a tournament race against a chosen nation.
    static std::string TitleFor(bool tournament, int opponentNation, int totalLevelDoneCount);
    /// A non-tournament level with totalLevelDoneCount mod 4 = 1.
    static bool IsBonusLevel(bool tournament, int totalLevelDoneCount);

    // --- handlers ------------------------------------------------------------------------
    void UpdateProgressionBar(float playerFill, float opponentFill);
    void UpdateLevelCurrency(int total);
    void OnLevelEnd(bool win);
    void OnClickHomeButton();
    void HideTopUI();
    void OnRetry();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void ShowProgressionBar();
    void ShowLevelCurrency();
    /// The run's coin counter and the leave button, faded together.
    void FadeCornerUI(bool show);
    void ShowTuto();
    void HideTuto();
    eng::Sequence ShowTutoLoop(float initialWait);
    void OnFadeInFinishedGetBackToMainPanel();

    eng::Handle<eng::RectTransform> m_topContainer;
    eng::Handle<eng::AlphaGroup> m_topCanvasGroup;
    eng::Handle<PushButton> m_restartBtn;
    eng::Handle<eng::Text> m_textLevel;
    eng::Handle<eng::Text> m_textLevelShadow;
    eng::Handle<eng::AlphaGroup> m_levelCurrencyGroup;
    eng::Handle<eng::Text> m_levelCurrencyText;
    eng::Handle<eng::RectTransform> m_levelCurrencyIcon;
    eng::Curve m_currencyBounceCurve;
    eng::Handle<eng::AlphaGroup> m_bonusCurrencyGroup;
    eng::Handle<eng::AlphaGroup> m_tutoUICanvasGroup;
    eng::Handle<eng::RectTransform> m_progressionBarTFM;
    eng::Handle<eng::RectTransform> m_checkpointsTFM;
    eng::Handle<eng::RectTransform> m_carImagePos;
    eng::Handle<eng::GameObject> m_carCrownGO;
    eng::Handle<eng::RectTransform> m_firstAIImagePos;
    eng::Handle<eng::GameObject> m_firstAICrownGO;
    eng::Handle<eng::RectTransform> m_flagImagePos;
    eng::Handle<eng::GameObject> m_backBarBlackGO;

    float m_topContainerYPos = 0.f;
    eng::Vec2 m_baseImageLocalPos{0.f};
    bool m_levelIsFinished = false;
    eng::Tween m_canvasTweenAlpha;
    eng::Tween m_topFade;
    eng::Tween m_topSlide;
    eng::Tween m_currencyFade;
    eng::Tween m_bonusFade;
    eng::Tween m_currencyBounce;
    eng::SequenceHandle m_tutoLoop;
    std::vector<eng::ScopedConnection> m_connections;
    int m_lastCoinTotal = -1;
};

/// Makes the race HUD under `parent` (the UI manager's canvas).
GamePanel* BuildGamePanel(eng::Transform* parent);

}  // namespace game
