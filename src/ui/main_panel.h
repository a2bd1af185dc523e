#pragma once
// The home page: the root page the player starts from and comes back to
// after every race. The next level is built behind it, so the player's car
// stands in the world under the buttons. It shows the start button, the
// shop, garage, tournament and settings buttons (each opens the page
// registered under its class name; a page this build does not have yet
// says so in an information dialog), the player's nameplate over the car,
// badges where something can be bought or played, and the banner. When the
// player has finished enough levels it unlocks the garage and then the
// tournaments with a short celebration; on the second to fourth finished
// level the start button first plays a guide video of the control. Clicks
// are blocked from the moment the page is hidden until it is shown and
// settled again. Built by BuildMainPanel.

#include <array>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/tween/tween.h"
#include "engine/video/video_clip.h"
#include "engine/video/video_player.h"
#include "engine/widgets/raw_image.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_panel.h"

namespace game {

class MainSceneUIManager;
class PlayerNameplate;
class UiBurst;

class MainPanel final : public AUIPanel {
  public:
    static constexpr float kRightSlide = 330.f;  ///< the right group comes in from this far right
    static constexpr float kLeftSlide = -330.f;  ///< the left groups from this far left
    static constexpr float kSlideDuration = 0.5f;
    /// The rewarded placement of the car-trial offer.
    static constexpr const char* kTrialPlacement = "dj_kvtr";
    /// Class names of the pages the buttons open.
    static constexpr const char* kShopPanel = "ShopPanel";
    static constexpr const char* kGaragePanel = "GaragePanel";
    static constexpr const char* kTournamentPanel = "TournamentPanel";
    static constexpr const char* kSettingsPopup = "SettingsPopup";
    static constexpr const char* kTryPanel = "TryPanel";

    /// The caption of guide video `index` (index = finished levels − 2), with
    /// its colour markup; "" for any other index.
    static std::string GuideCaption(int index);
    /// "第<rank>关\n解锁": the text of a locked button.
    static std::string LockedText(int rank);

    /// The timed sequence the last showing chose.
    enum class ShowSequence { None, DelayCanClick, UnlockGarage, UnlockTournament };

    struct GroupParts {
        eng::RectTransform* container = nullptr;
    };
    struct Parts {
        PushButton* startButton = nullptr;
        PushButton* shopButton = nullptr;
        PushButton* garageButton = nullptr;
        PushButton* tournamentBtn = nullptr;
        PushButton* settingsBtn = nullptr;
        PlayerNameplate* playerNameplate = nullptr;
        eng::GameObject* unlockGarageFXGO = nullptr;
        UiBurst* unlockGaragePS = nullptr;
        eng::GameObject* unlockTournamentFXGO = nullptr;
        UiBurst* unlockTournamentPS = nullptr;
        eng::GameObject* shopNotificationGO = nullptr;
        eng::GameObject* garageNotificationGO = nullptr;
        eng::GameObject* tournamentNotificationGO = nullptr;
        eng::RectTransform* rightBtnContainer = nullptr;
        eng::RectTransform* leftBtnContainer = nullptr;
        eng::RectTransform* topLeftBtnContainer = nullptr;
        eng::GameObject* blockClickGO = nullptr;
        eng::GameObject* guidePanel = nullptr;
        PushButton* btnGuidePlay = nullptr;
        eng::VideoPlayer* videoPlayer = nullptr;
        eng::RawImage* videoImage = nullptr;
        eng::Text* guideText = nullptr;
    };
    void SetParts(const Parts& parts);

    /// The guide clips by index (null where a clip could not be read).
    std::vector<eng::VideoClipPtr> _videoClips;

    /// True exactly when the input blocker is hidden.
    bool CanClick() const;
    void SetCanClick(bool value);
    MainSceneUIManager* mainUI() const;

    // --- button handlers -----------------------------------------------------------------
    void OnStartButtonClick();
    void OnClickShopBtn() { OpenPage(kShopPanel); }
    void OnClickGarageBtn() { OpenPage(kGaragePanel); }
    void OnClickTournamentBtn() { OpenPage(kTournamentPanel); }
    void OnClickSettings();
    void OnGuidePlayButtonClick();

    // --- operations ----------------------------------------------------------------------
    /// Fills the nameplate again (a new name or flag).
    void RefreshNameUI();
    /// Opens the race HUD, loads the next level and fades the screen back in.
    void OnFadeInLaunchLevel();
    void OnClosePopupUnlockGarage();
    void OnClosePopupUnlockTournament();
    /// Shows the guide video page for the finished levels so far.
    void PopGuideVideo();
    void OnRewardedVideoAvailabilityChange(bool) {}

    // --- what the page shows (tests, the UI driver) ---------------------------------------
    ShowSequence lastShowSequence() const { return m_lastSequence; }
    bool showSequenceRunning() const { return m_showSequence.running(); }
    bool guideShown() const;
    int guideIndex() const { return m_guideIndex; }
    PushButton* startButton() const { return m_startButton.get(); }
    PushButton* garageButton() const { return m_garageButton.get(); }
    PushButton* tournamentButton() const { return m_tournamentBtn.get(); }
    bool shopBadgeShown() const;
    bool garageBadgeShown() const;
    bool tournamentBadgeShown() const;
    PlayerNameplate* nameplate() const { return m_playerNameplate.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

  private:
    struct Group {
        eng::Handle<eng::RectTransform> container;
        std::array<eng::Vec2, 2> poses{};  // [0] off-screen, [1] on-screen
        eng::Tween tween;
    };

    eng::Sequence DelayCanClick();
    eng::Sequence UnlockGarage() { return Unlock(true); }
    eng::Sequence UnlockTournament() { return Unlock(false); }
    eng::Sequence Unlock(bool garage);
    /// Opens the page or popup registered under `className`, else the
    /// information dialog that it is coming.
    void OpenPage(const char* className);
    void StartLevelInHud();
    void RefreshLockedButton(PushButton* button, int rank, bool unlocked, eng::GameObject* fx,
                             UiBurst* burst);
    void InitNameplateWhenReady();

    eng::Handle<PushButton> m_startButton;
    eng::Handle<PushButton> m_shopButton;
    eng::Handle<PushButton> m_garageButton;
    eng::Handle<PushButton> m_tournamentBtn;
    eng::Handle<PushButton> m_settingsBtn;
    eng::Handle<PlayerNameplate> m_playerNameplate;
    eng::Handle<eng::GameObject> m_unlockGarageFXGO;
    eng::Handle<UiBurst> m_unlockGaragePS;
    eng::Handle<eng::GameObject> m_unlockTournamentFXGO;
    eng::Handle<UiBurst> m_unlockTournamentPS;
    eng::Handle<eng::GameObject> m_shopNotificationGO;
    eng::Handle<eng::GameObject> m_garageNotificationGO;
    eng::Handle<eng::GameObject> m_tournamentNotificationGO;
    std::array<Group, 3> m_groups;  // right, left, top-left
    eng::Handle<eng::GameObject> m_blockClickGO;
    eng::Handle<eng::GameObject> guidePanel;
    eng::Handle<PushButton> btnGuidePlay;
    eng::Handle<eng::VideoPlayer> _videoPlayer;
    eng::Handle<eng::RawImage> m_videoImage;
    eng::Handle<eng::Text> guideText;

    std::vector<eng::ScopedConnection> m_clicks;
    eng::SequenceHandle m_showSequence;
    ShowSequence m_lastSequence = ShowSequence::None;
    bool m_wantsNameplate = false;  // init the plate once the level's car is there
    int m_guideIndex = -1;
    eng::ScopedConnection m_unlockPopupClose;
    eng::Tween m_punch;
};

/// Builds the home page under `parent`; guide clips are read from the
/// content's "videos/guide_0" .. "videos/guide_2".
MainPanel* BuildMainPanel(eng::Transform* parent);

}  // namespace game
