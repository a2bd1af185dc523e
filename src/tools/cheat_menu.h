#pragma once
// The developer menu of the main scene: a panel of buttons that skips levels,
// grants or removes coins, toggles the race presentation of classic levels,
// shows or hides the race HUD, switches the running level's environment and
// loads any authored level by list (long, short, capture) and index. It
// changes game state only through the game manager, the level, the
// application manager and the player data store. The panel opens with F10
// (and closes with F10 again or its quit button); with the show button
// placed (--cheats) a corner button opens it too. Its own canvas draws over
// the screens. Main thread; the labels refresh after each command.

#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/widgets/text.h"

namespace game {

class Level;
class PushButton;

class CheatMenu final : public eng::Component {
  public:
    /// The list a level is loaded from; the values index m_currentLevelIndexes.
    enum class LevelType : int { LONG = 0, SHORT = 1, CAPTURE = 2 };

    static constexpr uint64_t kSmallMoney = 500;
    static constexpr uint64_t kBigMoney = 100000;

    /// The last created menu.
    static CheatMenu* Instance();

    /// The widgets of the layout.
    struct Parts {
        eng::GameObject* menuGO = nullptr;
        eng::GameObject* showButton = nullptr;
        eng::Text* currentLoadedLevelTxt = nullptr;
        PushButton* hudBtn = nullptr;
        PushButton* multiBtn = nullptr;
        PushButton* forceEnviroBtn = nullptr;
        PushButton* loadEnviroBtn = nullptr;
        PushButton* loadLongBtn = nullptr;
        PushButton* loadShortBtn = nullptr;
        PushButton* loadCaptureBtn = nullptr;
    };
    void SetParts(const Parts& parts);

    bool forceEnviro = false;  ///< shown on its button; read by nothing else
    bool isHUDVisible = true;

    // --- commands -------------------------------------------------------------------------
    void OnClickShowBtn();
    void OnClickQuit();
    void OnClickSkipBtn();
    void OnClickHudBtn();
    void OnClickMultiBtn();
    void OnClickSmallMoneyBtn();
    void OnClickBigMoneyBtn();
    void OnClickMoneyResetBtn();
    void OnClickAllSkinBtn() {}
    void OnClickForceEnviroBtn();
    void OnClickEnviroSelectLeft() { StepEnviro(-1); }
    void OnClickEnviroSelectRight() { StepEnviro(+1); }
    void OnClickCaptureLeft() { ChangeLevelSelected(-1, LevelType::CAPTURE); }
    void OnClickCaptureRight() { ChangeLevelSelected(+1, LevelType::CAPTURE); }
    void OnClickLongLeft() { ChangeLevelSelected(-1, LevelType::LONG); }
    void OnClickLongRight() { ChangeLevelSelected(+1, LevelType::LONG); }
    void OnClickShortLeft() { ChangeLevelSelected(-1, LevelType::SHORT); }
    void OnClickShortRight() { ChangeLevelSelected(+1, LevelType::SHORT); }
    void OnClickLoadEnviro();
    void OnClickLoadCaptureLevel() { LoadFromList(LevelType::CAPTURE); }
    void OnClickLoadLongLevel() { LoadFromList(LevelType::LONG); }
    void OnClickLoadShortLevel() { LoadFromList(LevelType::SHORT); }
    /// Opens the rating prompt (which no screen of the game opens).
    void OnClickRatingBtn();
    /// Steps a list's selected index by `step`, wrapping at both ends.
    void ChangeLevelSelected(int step, LevelType type);
    void UpdateLabels();

    // --- state ----------------------------------------------------------------------------
    int LastLoadedIndex() const {
        return m_currentLevelIndexes[static_cast<int>(m_currentLevelType)];
    }
    int SelectedIndex(LevelType type) const {
        return m_currentLevelIndexes[static_cast<int>(type)];
    }
    int CurrentEnviroType() const { return m_currentEnviroType; }
    const std::string& LastLoadedLevel() const { return m_lastLevelLoaded; }
    bool isShown() const;
    eng::GameObject* hudGO() const { return m_hudGO.get(); }
    void SetHudGO(eng::GameObject* hud) { m_hudGO = hud; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    void StepEnviro(int step);
    void LoadFromList(LevelType type);
    eng::Sequence UpdateLevelName();
    void ApplyHudVisibility();

    eng::Handle<eng::GameObject> m_menuGO;
    eng::Handle<eng::GameObject> m_showButton;
    eng::Handle<eng::Text> m_currentLoadedLevelTxt;
    eng::Handle<PushButton> m_hudBtn, m_multiBtn, m_forceEnviroBtn, m_loadEnviroBtn;
    eng::Handle<PushButton> m_loadLongBtn, m_loadShortBtn, m_loadCaptureBtn;
    eng::Handle<eng::GameObject> m_hudGO;
    LevelType m_currentLevelType = LevelType::LONG;
    std::array<int, 3> m_currentLevelIndexes{0, 0, 0};
    int m_currentEnviroType = 0;
    std::string m_lastLevelLoaded;
    eng::SequenceHandle m_levelName;
};

struct CheatMenuSetup {
    /// Place the corner button that opens the menu (F10 opens it always).
    bool showButton = false;
};

/// Puts the menu into "MainScene" (built with the scene, after the screens).
void InstallCheatMenu(const CheatMenuSetup& setup);

}  // namespace game
