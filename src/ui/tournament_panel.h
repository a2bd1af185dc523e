#pragma once
// The tournament screens: the world map page (TournamentPanel) with the
// conquest counter, the territories of the nations (FederationTerritory,
// drawn by the game from the map's outlines, ticked once conquered), the
// drawn opponent with its reward, the cooldown after a win counting down on
// the skip-by-video button, the reroll and the play button; and the page
// before a tournament race (TournamentStartPanel) with its start and home
// buttons. Built by BuildTournamentPanel / BuildTournamentStartPanel; the
// home page's tournament button opens the map page by its class name.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/tween/tween.h"
#include "engine/widgets/alpha_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_panel.h"

namespace game {

struct WorldMap;

/// Rewarded-video placements of the tournament screens.
inline constexpr const char* kSkipCooldownPlacement = "fast_kvtr";
inline constexpr const char* kRerollPlacement = "mission_kvtr";
inline constexpr const char* kCarTrialPlacement = "dj_kvtr";

/// Pages of other screens the tournament pages open by class name: the home
/// page, and the car trial offered before a race (it starts the race itself).
inline constexpr const char* kHomePanelName = "MainPanel";
inline constexpr const char* kCarTrialPanelName = "TryPanel";

/// One nation's territory on the map.
class FederationTerritory final : public eng::Component {
  public:
    struct Parts {
        eng::Image* land = nullptr;
        eng::GameObject* flagGO = nullptr;
        eng::GameObject* tickGO = nullptr;
        eng::RectTransform* rect = nullptr;
    };
    void SetParts(const Parts& parts);

    /// Shows the flag while not conquered and the tick once conquered, and
    /// pops the shown one ("Set").
    void SetStatus(bool alreadyDone);
    /// The pulsing mark of the drawn opponent.
    void SelectNation(bool isSelected);
    /// The pop of a fresh draw ("Tick").
    void TickFromRandom();
    eng::Vec2 AnchoredPos() const;
    /// The flag and tick shrink as the map zooms in past a point.
    void SetMarksScale(float scale);

    bool isDone() const { return m_done; }
    bool isSelected() const { return m_selected; }
    bool flagShown() const;
    bool tickShown() const;

    void Update() override;
    void OnDisable() override;

  private:
    eng::Handle<eng::Image> m_land;
    eng::Handle<eng::GameObject> m_flagGO;
    eng::Handle<eng::GameObject> m_tickGO;
    eng::Handle<eng::RectTransform> m_rect;
    bool m_done = false;
    bool m_selected = false;
    float m_pulse = 0.f;
};

class TournamentPanel final : public AUIPanel {
  public:
    static constexpr float kStatusStep = 0.05f;    ///< s between two territories' status
    static constexpr float kZoomRate = 4.f;        ///< map lerp factor per second
    static constexpr float kMarksFullUpTo = 2.2f;  ///< map scale up to which flags keep their size

    struct Parts {
        eng::GameObject* blockClickGO = nullptr;
        eng::Text* cupCounterTxt = nullptr;
        eng::Image* cupCounterImage = nullptr;
        eng::AlphaGroup* opponentFedCanvasGr = nullptr;
        eng::RectTransform* opponentFedRect = nullptr;
        eng::Image* opponentFedImage = nullptr;
        eng::Text* opponentNameTxt = nullptr;
        eng::AlphaGroup* rewardCanvasGr = nullptr;
        eng::AlphaGroup* rewardCoinsCG = nullptr;
        eng::RectTransform* rewardRect = nullptr;
        eng::Image* rewardImg = nullptr;
        eng::Text* coinsRewardText = nullptr;
        eng::RectTransform* worldMapRect = nullptr;
        eng::Vec2 noOppWorldMapZoomOffset{0.f};
        float noOppWorldMapZoomLvl = 1.f;
        PushButton* homeBtn = nullptr;
        PushButton* skipCooldownBtn = nullptr;
        eng::GameObject* cooldownInfoGO = nullptr;
        PushButton* playBtn = nullptr;
        PushButton* changeFederationBtn = nullptr;
        std::vector<FederationTerritory*> nations;
    };
    void SetParts(const Parts& parts);

    // --- what the page shows (tests, the UI driver) -------------------------------------
    bool isCoolDownFinished() const { return m_isCoolDownFinished; }
    std::string counterText() const;
    FederationTerritory* territory(int nation) const;
    int territoryCount() const { return static_cast<int>(m_nations.size()); }
    eng::Vec2 mapPosition() const;
    float mapScale() const;

    // --- actions ------------------------------------------------------------------------
    void OnHomeButtonPressed();
    void OnSkipCooldownButtonPressed();
    void OnChangeFederationButtonPressed();
    void OnPlayButtonPressed();
    /// The reroll itself (after the video).
    void DoRerollSelectedOpponent();

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void Update() override;

  private:
    void RefreshPage();
    void SetupTopInfos();
    eng::Sequence SetupTerritoriesStatus();
    void RefreshMenuState();
    void ChooseRandomOpponent();
    void ShowOpponentInformation(int nation);
    void HideOpponentInformation();
    void LaunchTournament();
    bool CanClick() const;

    eng::Handle<eng::GameObject> m_blockClickGO;
    eng::Handle<eng::Text> m_cupCounterTxt;
    eng::Handle<eng::Image> m_cupCounterImage;
    eng::Handle<eng::AlphaGroup> m_opponentFedCanvasGr;
    eng::Handle<eng::RectTransform> m_opponentFedRect;
    eng::Handle<eng::Image> m_opponentFedImage;
    eng::Handle<eng::Text> m_opponentNameTxt;
    eng::Handle<eng::AlphaGroup> m_rewardCanvasGr;
    eng::Handle<eng::AlphaGroup> m_rewardCoinsCG;
    eng::Handle<eng::RectTransform> m_rewardRect;
    eng::Handle<eng::Image> m_rewardImg;
    eng::Handle<eng::Text> m_coinsRewardText;
    eng::Handle<eng::RectTransform> m_worldMapRect;
    eng::Vec2 m_noOppWorldMapZoomOffset{0.f};
    float m_noOppWorldMapZoomLvl = 1.f;
    eng::Handle<PushButton> m_homeBtn;
    eng::Handle<PushButton> m_RV_skipCooldownBtn;
    std::string m_cooldownText;
    eng::Handle<eng::GameObject> m_cooldownInfoGO;
    eng::Handle<PushButton> m_playBtn;
    eng::Handle<PushButton> m_RV_ChangeFederationBtn;
    std::vector<eng::Handle<FederationTerritory>> m_nations;

    bool m_isCoolDownFinished = false;
    std::vector<eng::ScopedConnection> m_clicks;
    eng::SequenceHandle m_statusSequence;
    eng::Tween m_opponentFade;
    eng::Tween m_rewardFade;
    eng::Tween m_rewardCoinsFade;
    eng::Tween m_punch;
};

class TournamentStartPanel final : public AUIPanel {
  public:
    struct Parts {
        eng::GameObject* blockClickGO = nullptr;
        PushButton* startBtn = nullptr;
        PushButton* homeBtn = nullptr;
        eng::Image* homeFlag = nullptr;
        eng::Image* opponentFlag = nullptr;
        eng::Text* opponentNameTxt = nullptr;
        eng::Text* rewardTxt = nullptr;
    };
    void SetParts(const Parts& parts);

    void OnStartButtonPressed();
    void OnHomeButtonPressed();

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    eng::Sequence UnblockAfterTwoFrames();

    eng::Handle<eng::GameObject> m_blockClickGO;
    eng::Handle<PushButton> m_startBtn;
    eng::Handle<PushButton> m_homeBtn;
    eng::Handle<eng::Image> m_homeFlag;
    eng::Handle<eng::Image> m_opponentFlag;
    eng::Handle<eng::Text> m_opponentNameTxt;
    eng::Handle<eng::Text> m_rewardTxt;
    std::vector<eng::ScopedConnection> m_clicks;
    eng::SequenceHandle m_unblock;
};

/// Whether a rewarded video can be watched at `placement` now.
bool TournamentAdReady(const std::string& placement);

TournamentPanel* BuildTournamentPanel(eng::Transform* parent, const WorldMap& map);
TournamentStartPanel* BuildTournamentStartPanel(eng::Transform* parent);

}  // namespace game
