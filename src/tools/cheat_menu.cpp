/*
 * Builds the developer menu and carries out its commands. InstallCheatMenu registers a builder
 * with the main scene; the builder creates the canvas, binds the buttons to CheatMenu member
 * functions and hands the changeable widgets over through SetParts. A command typically changes a
 * flag, a selected index or the game's data and then calls UpdateLabels, which rewrites the
 * captions from that state. Levels are loaded through the GameManager, and the caption with the
 * level's name follows some frames later in a sequence of its own.
 */
#include "tools/cheat_menu.h"

#include <vector>

#include "app/application_manager.h"
#include "app/enums.h"
#include "app/game_assets.h"
#include "app/game_config.h"
#include "app/game_datas.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/widgets/alpha_group.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"
#include "level/game_manager.h"
#include "level/level.h"
#include "level/level_run.h"
#include "level/main_scene.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_manager.h"
#include "ui/game_panel.h"
#include "ui/look/look.h"
#include "ui/rating_popup.h"

namespace game {

namespace {

// Holds the menu that woke last. A function-local static is constructed on first use, so it does
// not depend on the initialization order of other globals.
eng::Handle<CheatMenu>& LastMenu() {
    static eng::Handle<CheatMenu> menu;
    return menu;
}

// The result points into the loaded assets and is not owned by the caller. It is null without
// assets or for a value outside the three lists.
const std::vector<NamedTemplate>* List(CheatMenu::LevelType type) {
    const GameAssets* assets = ApplicationManager::assets();
    if (!assets) return nullptr;
    switch (type) {
        case CheatMenu::LevelType::LONG:
            return &assets->LongLevels;
        case CheatMenu::LevelType::SHORT:
            return &assets->shortLevels;
        case CheatMenu::LevelType::CAPTURE:
            return &assets->captureLevels;
    }
    return nullptr;
}

/// The template a list entry loads: an empty slot is the generated level.
NamedTemplate EntryTemplate(CheatMenu::LevelType type, int index) {
    const std::vector<NamedTemplate>* list = List(type);
    // A missing list or an index out of range gives an empty template, which LoadFromList refuses
    // and the captions show as a dash.
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) return {};
    const NamedTemplate& entry = (*list)[static_cast<size_t>(index)];
    if (entry.empty())
        if (const GameAssets* assets = ApplicationManager::assets()) return assets->randomLevel;
    return entry;
}

// Zero also stands for missing assets, and StepEnviro then leaves the selection alone.
int EnviroCount() {
    const GameAssets* assets = ApplicationManager::assets();
    return assets ? static_cast<int>(assets->listEnviroRealist.size()) : 0;
}

std::string EnviroName(int index) {
    const GameAssets* assets = ApplicationManager::assets();
    if (!assets || index < 0 || static_cast<size_t>(index) >= assets->listEnviroRealist.size())
        return "-";
    return std::string(ToString(assets->listEnviroRealist[static_cast<size_t>(index)].enviroType));
}

}  // namespace

// Null before a menu has woken and after it was destroyed, so callers have to test the result.
CheatMenu* CheatMenu::Instance() {
    return LastMenu().get();
}

void CheatMenu::SetParts(const Parts& p) {
    m_menuGO = p.menuGO;
    m_showButton = p.showButton;
    m_currentLoadedLevelTxt = p.currentLoadedLevelTxt;
    m_hudBtn = p.hudBtn;
    m_multiBtn = p.multiBtn;
    m_forceEnviroBtn = p.forceEnviroBtn;
    m_loadEnviroBtn = p.loadEnviroBtn;
    m_loadLongBtn = p.loadLongBtn;
    m_loadShortBtn = p.loadShortBtn;
    m_loadCaptureBtn = p.loadCaptureBtn;
}

void CheatMenu::Awake() {
    LastMenu() = this;
    m_currentLevelIndexes = {0, 0, 0};
}

void CheatMenu::OnDestroy() {
    // The test matters when a second menu has woken in the meantime: destroying the older one must
    // not clear the entry of the newer.
    if (LastMenu().get() == this) LastMenu().reset();
}

// Reads the panel's own switch, so it tells whether the menu was opened, whatever the state of its
// parents.
bool CheatMenu::isShown() const {
    const eng::GameObject* menu = m_menuGO.get();
    return menu && menu->activeSelf();
}

// The key works while the menu is closed because this component sits on the canvas root, and
// closing switches off just the panel below it.
void CheatMenu::Update() {
    if (eng::Input::GetKeyDown(eng::Key::F10)) {
        if (isShown())
            OnClickQuit();
        else
            OnClickShowBtn();
    }
}

// The panel is activated first because UpdateLabels refreshes the level's name only for a menu
// that is active in the hierarchy.
void CheatMenu::OnClickShowBtn() {
    if (eng::GameObject* menu = m_menuGO.get()) menu->SetActive(true);
    UpdateLabels();
}

void CheatMenu::OnClickQuit() {
    if (eng::GameObject* menu = m_menuGO.get()) menu->SetActive(false);
}

// What a skip means depends on the game state: a running level is won on the spot, in the menu the
// saved progress moves on by one level, and on the end screen nothing is skipped.
void CheatMenu::OnClickSkipBtn() {
    GameManager* gm = GameManager::Instance();
    GameDatas* datas = ApplicationManager::datas();
    if (!gm || !datas) return;
    switch (gm->gameState) {
        case GameState::InGame:
            if (Level* level = gm->currentLevel.get()) level->OnLevelWon();
            OnClickQuit();
            break;
        case GameState::InMenu:
            // With progression 4 and current level index 4, progression becomes 5 and the
            // post-game count restarts at 0. If the two differ, progression stays and the
            // post-game count rises by one. The total count rises in both cases.
            if (datas->levelProgression() == gm->CurrentLevelIndex()) {
                datas->SetLevelProgression(datas->levelProgression() + 1);
                datas->SetPostGameLevelDoneCount(0);
            } else {
                datas->SetPostGameLevelDoneCount(datas->postGameLevelDoneCount() + 1);
            }
            datas->SetTotalLevelDoneCount(datas->totalLevelDoneCount() + 1);
            // The counts are changed and saved before the load, so the next level starts from the
            // new progress.
            ApplicationManager::SaveGameDatas();
            gm->LoadNextLevel();
            break;
        case GameState::EndGame:
            break;
    }
    UpdateLabels();
}

void CheatMenu::OnClickHudBtn() {
    isHUDVisible = !isHUDVisible;
    UpdateLabels();
    ApplyHudVisibility();
}

// Applies isHUDVisible to the HUD. If no HUD can be found yet, nothing happens now, but the flag
// keeps the choice for a later call.
void CheatMenu::ApplyHudVisibility() {
    eng::GameObject* hud = m_hudGO.get();
    // The remembered HUD is used while it exists; an empty handle leads to a new search through
    // the current UI manager.
    if (!hud)
        if (AUIManager* ui = AUIManager::Current())
            if (AUIPanel* panel = ui->GetPanel<GamePanel>()) hud = panel->gameObject();
    if (!hud) return;
    m_hudGO = hud;
    // Hidden by its opacity, so the screen framework's own state of the HUD stays as it is.
    eng::AlphaGroup* group = hud->GetComponent<eng::AlphaGroup>();
    if (!group) group = hud->AddComponent<eng::AlphaGroup>();
    group->alpha = isHUDVisible ? 1.f : 0.f;
    // A HUD at opacity 0 would otherwise still catch touches meant for what lies behind it.
    group->blocksRaycasts = isHUDVisible;
}

// Any non-zero flag becomes 0, and 0 becomes 1. The next level is loaded right away because some
// objects read the flag just once, as IOTrapSwapper does in Awake, and would keep the old mode.
void CheatMenu::OnClickMultiBtn() {
    if (GameConfig* config = ApplicationManager::config())
        config->game.cohortFakeMulti = config->game.cohortFakeMulti != 0 ? 0 : 1;
    if (GameManager* gm = GameManager::Instance()) gm->LoadNextLevel();
    UpdateLabels();
}

void CheatMenu::OnClickSmallMoneyBtn() {
    ApplicationManager::AddSoftCurrency(kSmallMoney);
}

void CheatMenu::OnClickBigMoneyBtn() {
    ApplicationManager::AddSoftCurrency(kBigMoney);
}

void CheatMenu::OnClickMoneyResetBtn() {
    // The balance is read first and removed as one amount; an empty balance makes no call.
    if (const GameDatas* datas = ApplicationManager::datas())
        if (const uint64_t coins = datas->softCurrency(); coins > 0)
            ApplicationManager::RemoveSoftCurrency(coins);
}

// Flips the flag and its caption. The running level keeps its environment; OnClickLoadEnviro is
// the command that changes it at once.
void CheatMenu::OnClickForceEnviroBtn() {
    forceEnviro = !forceEnviro;
    UpdateLabels();
}

// Moves the selection and wraps at both ends: with 5 environments, 4 + 1 gives 0 and 0 - 1 gives
// 4. A larger step that overshoots also lands on the first or last entry, not on a remainder.
void CheatMenu::StepEnviro(int step) {
    const int count = EnviroCount();
    if (count <= 0) return;
    m_currentEnviroType += step;
    if (m_currentEnviroType < 0) m_currentEnviroType = count - 1;
    if (m_currentEnviroType >= count) m_currentEnviroType = 0;
    UpdateLabels();
}

void CheatMenu::OnClickLoadEnviro() {
    const GameManager* gm = GameManager::Instance();
    // Both the manager and its level can be absent, for example between levels, so the request is
    // logged and dropped.
    Level* level = gm ? gm->currentLevel.get() : nullptr;
    if (!level) {
        eng::LogInfo("CheatMenu: no running level to switch the environment of");
        return;
    }
    level->SetEnviroType(static_cast<EnviroType>(m_currentEnviroType));
}

// Steps one list's selection without loading anything. With 3 entries, 2 + 1 wraps to 0 and 0 - 1
// to 2. An empty list resets the index to 0, and the caption then shows a dash.
void CheatMenu::ChangeLevelSelected(int step, LevelType type) {
    const std::vector<NamedTemplate>* list = List(type);
    const int count = list ? static_cast<int>(list->size()) : 0;
    int& index = m_currentLevelIndexes[static_cast<int>(type)];
    if (count == 0) {
        index = 0;
    } else {
        index += step;
        if (index >= count) index = 0;
        if (index < 0) index = count - 1;
    }
    UpdateLabels();
}

// Loads the selected entry of one list. The template is resolved first, so an empty slot has
// already become the generated level, and a template that is still empty here means there is
// nothing to load.
void CheatMenu::LoadFromList(LevelType type) {
    const int index = m_currentLevelIndexes[static_cast<int>(type)];
    const NamedTemplate level = EntryTemplate(type, index);
    GameManager* gm = GameManager::Instance();
    if (level.empty() || !gm) {
        eng::LogInfo("CheatMenu: the list has no level to load");
        return;
    }
    m_currentLevelType = type;
    m_lastLevelLoaded = level.name();
    // The size setting is matched to the list before the load, so the level starts under it: 1 for
    // LONG, 0 for SHORT. CAPTURE leaves the previous value in place.
    if (GameConfig* config = ApplicationManager::config()) {
        if (type == LevelType::LONG) config->game.cohortLevelSize = 1;
        if (type == LevelType::SHORT) config->game.cohortLevelSize = 0;
    }
    gm->LoadLevel(level, index);
    UpdateLabels();
}

void CheatMenu::OnClickRatingBtn() {
    if (AUIManager* ui = AUIManager::Current()) {
        // The menu's canvas sorts over the screens, so it is closed first to leave the popup in
        // view. Without a UI manager the menu stays open.
        OnClickQuit();
        ui->OpenPopup<RatingPopup>();
    }
}

// Writes the level caption after a pending level change. It runs across frames, so the manager is
// asked for again on each turn of the wait, since it may have gone in between.
eng::Sequence CheatMenu::UpdateLevelName() {
    // A level change waits for the screen fade to cover the screen first.
    while (GameManager::Instance() && GameManager::Instance()->levelChangeWaitingForFade())
        co_await eng::WaitFrame();
    // These two frames pass even when there was no fade to wait for.
    co_await eng::WaitFrame();
    co_await eng::WaitFrame();
    // Looked up after the waits, because a pointer taken before them could belong to the level
    // that was just replaced.
    const GameManager* gm = GameManager::Instance();
    const Level* level = gm ? gm->currentLevel.get() : nullptr;
    if (eng::Text* caption = m_currentLoadedLevelTxt.get())
        caption->text = "CURRENT LEVEL : " + (level ? level->displayName() : std::string("-")) +
                        (level && !RunSeed::CurrentTrackCode().empty()
                             ? "  TRACK " + RunSeed::CurrentTrackCode()
                             : std::string());
}

// Rewrites the captions from the current state, so a command can call it after any change. Widgets
// that are missing are skipped one by one.
void CheatMenu::UpdateLabels() {
    if (PushButton* b = m_hudBtn.get()) b->SetText(isHUDVisible ? "HUD : Visible" : "HUD : Hidden");
    if (eng::GameObject* menu = m_menuGO.get(); menu && menu->activeInHierarchy()) {
        // An earlier sequence may still be waiting for its fade. Stopping it keeps quick clicks
        // from piling up several sequences that write the same caption.
        StopSequence(m_levelName);
        m_levelName = StartSequence(UpdateLevelName());
    }
    if (PushButton* b = m_forceEnviroBtn.get())
        b->SetText(std::string("FORCE LOAD ENVIRO : ") + (forceEnviro ? "ON" : "OFF"));
    const GameConfig* config = ApplicationManager::config();
    if (PushButton* b = m_multiBtn.get())
        b->SetText(std::string("FAKE MULTI : ") +
                   (config && config->game.cohortFakeMulti != 0 ? "ON" : "OFF"));
    if (PushButton* b = m_loadEnviroBtn.get())
        b->SetText("LOAD ENVIRO : " + EnviroName(m_currentEnviroType));
    // Index and name come from the same selection that LoadFromList uses, so the button names what
    // it will load. The index counts from 0: an empty LONG list reads "LONG 0 : -".
    auto levelLabel = [this](LevelType type, const char* list) {
        const NamedTemplate level = EntryTemplate(type, SelectedIndex(type));
        return std::string(list) + " " + std::to_string(SelectedIndex(type)) + " : " +
               (level.empty() ? std::string("-") : level.name());
    };
    if (PushButton* b = m_loadLongBtn.get()) b->SetText(levelLabel(LevelType::LONG, "LONG"));
    if (PushButton* b = m_loadShortBtn.get()) b->SetText(levelLabel(LevelType::SHORT, "SHORT"));
    if (PushButton* b = m_loadCaptureBtn.get())
        b->SetText(levelLabel(LevelType::CAPTURE, "CAPTURE"));
}

// --- layout -----------------------------------------------------------------------------------

namespace {

constexpr int kSortingOrder = 800;  ///< over the screens, under the publisher's pages
constexpr eng::Vec2 kPanelSize{1000.f, 1400.f};
// Two of these take 880 of the panel's 1000 units in width; a selection row takes 120 + 600 + 120
// = 840. The rest is left for margins and gaps, so a wider button needs a wider panel.
constexpr eng::Vec2 kHalfButton{440.f, 108.f};
constexpr int kHalfFont = 34;
constexpr eng::Vec2 kStepButton{120.f, 108.f};
constexpr eng::Vec2 kWideButton{600.f, 108.f};
constexpr float kRowStep = 128.f;
// Measured from the panel's top edge, downwards as negative values. Row 0 lies at -210 and row 8
// at -210 - 8 * 128 = -1234, which still fits the panel's height of 1400.
constexpr float kTopRow = -210.f;
constexpr int kFont = 38;
const eng::Color kDev = eng::Color::FromHex(0x6B4FD8);

// Short-lived helper that places buttons on the panel's rows. Pair and Half work out the position
// and leave creation and binding to Button. It borrows both pointers and owns neither.
struct Builder {
    CheatMenu* menu;
    eng::Transform* panel;

    PushButton* Button(const std::string& name, eng::Vec2 anchor, eng::Vec2 size, eng::Vec2 at,
                       const std::string& text, void (CheatMenu::*command)(),
                       eng::Color color = kDev, int font = kFont) {
        PushButton* b = look::ActionButton(name, panel, anchor, size, at, color, text, font);
        // The pointer is copied into a local so that the handler captures the menu itself.
        // Capturing this would leave it pointing at the builder, which is gone once the menu is
        // built.
        CheatMenu* m = menu;
        b->onClick.Add([m, command] { (m->*command)(); });
        return b;
    }
    // Creates a selection row: two arrows around a load button. It returns just the load button,
    // because the arrows' captions never change.
    PushButton* Pair(const std::string& name, int row, const std::string& text,
                     void (CheatMenu::*left)(), void (CheatMenu::*right)(),
                     void (CheatMenu::*load)()) {
        const float y = kTopRow - kRowStep * static_cast<float>(row);
        Button(name + "Left", {0.f, 1.f}, kStepButton, {60.f, y}, "<", left, look::kInk);
        Button(name + "Right", {1.f, 1.f}, kStepButton, {-60.f, y}, ">", right, look::kInk);
        return Button(name + "Load", {0.5f, 1.f}, kWideButton, {0.f, y}, text, load, look::kSky);
    }
    PushButton* Half(const std::string& name, int row, bool right, const std::string& text,
                     void (CheatMenu::*command)(), eng::Color color = kDev) {
        const float y = kTopRow - kRowStep * static_cast<float>(row);
        // The right half mirrors the left: anchored to the other edge, with the offset's sign
        // reversed.
        return right ? Button(name, {1.f, 1.f}, kHalfButton, {-50.f, y}, text, command, color,
                              kHalfFont)
                     : Button(name, {0.f, 1.f}, kHalfButton, {50.f, y}, text, command, color,
                              kHalfFont);
    }
};

void BuildCheatMenu(const CheatMenuSetup& setup) {
    using namespace look;
    eng::GameObject* root = eng::CreateUiObject("CheatMenuCanvas", nullptr);
    // Kept inactive until the parts are handed over, so a half-built menu is neither shown nor
    // updated.
    root->SetActive(false);
    eng::Canvas* canvas = root->AddComponent<eng::Canvas>();
    canvas->screenMatchMode = eng::ScreenMatchMode::Expand;
    canvas->sortingOrder = kSortingOrder;
    CheatMenu* menu = root->AddComponent<CheatMenu>();

    // The corner button that opens the menu (placed with --cheats).
    PushButton* showBtn = ActionButton("CheatShowButton", root->transform(), {0.f, 0.5f},
                                       {130.f, 130.f}, {20.f, 0.f}, kDev, "DEV", 40);
    CheatMenu* m = menu;
    // The handler holds a plain pointer, which relies on button and menu sharing one root and so
    // one lifetime.
    showBtn->onClick.Add([m] { m->OnClickShowBtn(); });
    eng::GameObject* show = showBtn->gameObject();
    // Hiding this button does not disable the menu, since F10 still opens it.
    show->SetActive(setup.showButton);

    eng::GameObject* panel =
        Element("CheatMenuPanel", root->transform(), {0.5f, 0.5f}, kPanelSize, {0.f, 0.f});
    CardBackground(panel, eng::Color{0.06f, 0.07f, 0.16f, 0.94f});
    eng::GameObject* title =
        Element("CheatMenuTitle", panel->transform(), {0.5f, 1.f}, {900.f, 80.f}, {0.f, -30.f});
    Label(title, "DEVELOPER MENU  (F10)", 44, kGold, true);
    eng::GameObject* caption =
        Element("CheatCurrentLevel", panel->transform(), {0.5f, 1.f}, {900.f, 70.f}, {0.f, -110.f});
    eng::Text* levelText = Label(caption, "CURRENT LEVEL : -", 38, kWhite, false);

    Builder b{menu, panel->transform()};
    // Collects the widgets that change later; buttons with a fixed caption are created and not
    // kept.
    CheatMenu::Parts parts;
    parts.menuGO = panel;
    parts.showButton = show;
    parts.currentLoadedLevelTxt = levelText;
    b.Half("CheatSkipButton", 0, false, "SKIP LEVEL", &CheatMenu::OnClickSkipBtn, kGo);
    parts.hudBtn = b.Half("CheatHudButton", 0, true, "HUD : Visible", &CheatMenu::OnClickHudBtn);
    parts.multiBtn =
        b.Half("CheatMultiButton", 1, false, "FAKE MULTI : OFF", &CheatMenu::OnClickMultiBtn);
    parts.forceEnviroBtn = b.Half("CheatForceEnviroButton", 1, true, "FORCE LOAD ENVIRO : OFF",
                                  &CheatMenu::OnClickForceEnviroBtn);
    b.Half("CheatSmallMoneyButton", 2, false, "+500 COINS", &CheatMenu::OnClickSmallMoneyBtn,
           kGoldDark);
    b.Half("CheatBigMoneyButton", 2, true, "+100000 COINS", &CheatMenu::OnClickBigMoneyBtn,
           kGoldDark);
    b.Half("CheatResetMoneyButton", 3, false, "RESET COINS", &CheatMenu::OnClickMoneyResetBtn,
           kLeave);
    b.Half("CheatAllSkinButton", 3, true, "UNLOCK ALL SKINS", &CheatMenu::OnClickAllSkinBtn);
    parts.loadEnviroBtn =
        b.Pair("CheatEnviro", 4, "Green", &CheatMenu::OnClickEnviroSelectLeft,
               &CheatMenu::OnClickEnviroSelectRight, &CheatMenu::OnClickLoadEnviro);
    // The dash is a starting caption that lasts until UpdateLabels first runs, at the latest when
    // the menu is opened.
    parts.loadLongBtn = b.Pair("CheatLong", 5, "-", &CheatMenu::OnClickLongLeft,
                               &CheatMenu::OnClickLongRight, &CheatMenu::OnClickLoadLongLevel);
    parts.loadShortBtn = b.Pair("CheatShort", 6, "-", &CheatMenu::OnClickShortLeft,
                                &CheatMenu::OnClickShortRight, &CheatMenu::OnClickLoadShortLevel);
    parts.loadCaptureBtn =
        b.Pair("CheatCapture", 7, "-", &CheatMenu::OnClickCaptureLeft,
               &CheatMenu::OnClickCaptureRight, &CheatMenu::OnClickLoadCaptureLevel);
    b.Half("CheatRatingButton", 8, false, "RATING POPUP", &CheatMenu::OnClickRatingBtn, kSky);
    b.Half("CheatQuitButton", 8, true, "QUIT", &CheatMenu::OnClickQuit, kLeave);
    // The panel starts closed while the root goes active below, so the menu listens for its key
    // without being visible.
    panel->SetActive(false);

    menu->SetParts(parts);
    root->SetActive(true);
}

}  // namespace

void InstallCheatMenu(const CheatMenuSetup& setup) {
    // The setup is captured by value, because the builder runs when the scene calls it, after the
    // caller's object may be gone.
    SetMainSceneExtra("cheat-menu", [setup](eng::Scene&) { BuildCheatMenu(setup); });
}

}  // namespace game
