/*
 * Drives the home page: prepares it at each showing, reacts to its buttons and builds its layout.
 * OnEnable refreshes locks, badges and sliding groups from the saved data, then starts one timed
 * sequence that ends by lifting the click blocker. A start press leads into the level directly, or
 * first to a guide video or a trial page, depending on how many levels are done. The blocker
 * object itself holds the click state, and the nameplate waits in Update until the level's car
 * exists. BuildMainPanel assembles the objects and hands them over through SetParts.
 */
#include "ui/main_panel.h"

#include <chrono>
#include <filesystem>

#include "ads/native_ad_manger.h"
#include "app/application_manager.h"
#include "app/game_datas.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/haptics.h"
#include "engine/render/particle_system.h"
#include "engine/widgets/image.h"
#include "engine/widgets/ui_tweens.h"
#include "level/game_manager.h"
#include "level/level.h"
#include "level/play_content.h"
#include "opponents/fake_id.h"
#include "opponents/opponent_templates.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_manager.h"
#include "ui/game_panel.h"
#include "ui/home_popups.h"
#include "ui/look/look.h"
#include "ui/main_scene_ui.h"
#include "ui/money_top_canvas.h"
#include "ui/ui_burst.h"
#include "vehicle/fx_manager.h"
#include "vehicle/sound_manager.h"

namespace game {

namespace {

// Positions in m_groups. SetParts fills the slots by these names, and Awake gives kRight its own
// slide distance while the other two share kLeftSlide.
enum GroupIndex { kRight = 0, kLeft = 1, kTopLeft = 2 };

// The result can be null, and the callers test for that: without saved data both features count as
// locked and the number of finished levels as 0.
GameDatas* Datas() {
    return CurrentPlayContent().datas;
}

// Null without a config; the callers then fall back to rank 3 for the garage and rank 8 for the
// tournaments.
const GameSettings* Settings() {
    const GameConfig* config = CurrentPlayContent().config;
    return config ? &config->game : nullptr;
}

// Null until the manager, its level and the level's vehicle all exist, so it doubles as the test
// for whether the level behind the page is ready.
CarController* CurrentCar() {
    GameManager* gm = GameManager::Instance();
    Level* level = gm ? gm->currentLevel.get() : nullptr;
    return level ? level->vehicle() : nullptr;
}

}  // namespace

// Accepts 0 to 2: index 1 looks up home.guide.caption.1, while -1 or 3 gives an empty text and no
// lookup.
std::string MainPanel::GuideCaption(int index) {
    if (index < 0 || index > 2) return "";
    return Strings::Get("home.guide.caption." + std::to_string(index));
}

// The rank is formatted into the translated pattern, so a button holding this text does not follow
// a language switch unless it is set again.
std::string MainPanel::LockedText(int rank) {
    return eng::Format(Strings::Get("home.locked"), rank);
}

// Must run before Awake, which connects the button handlers and records the resting places of the
// three containers just once. A part left null is skipped where it is used.
void MainPanel::SetParts(const Parts& p) {
    m_startButton = p.startButton;
    m_shopButton = p.shopButton;
    m_garageButton = p.garageButton;
    m_tournamentBtn = p.tournamentBtn;
    m_settingsBtn = p.settingsBtn;
    m_playerNameplate = p.playerNameplate;
    m_unlockGarageFXGO = p.unlockGarageFXGO;
    m_unlockGaragePS = p.unlockGaragePS;
    m_unlockTournamentFXGO = p.unlockTournamentFXGO;
    m_unlockTournamentPS = p.unlockTournamentPS;
    m_shopNotificationGO = p.shopNotificationGO;
    m_garageNotificationGO = p.garageNotificationGO;
    m_tournamentNotificationGO = p.tournamentNotificationGO;
    m_groups[kRight].container = p.rightBtnContainer;
    m_groups[kLeft].container = p.leftBtnContainer;
    m_groups[kTopLeft].container = p.topLeftBtnContainer;
    m_blockClickGO = p.blockClickGO;
    guidePanel = p.guidePanel;
    btnGuidePlay = p.btnGuidePlay;
    _videoPlayer = p.videoPlayer;
    m_videoImage = p.videoImage;
    guideText = p.guideText;
}

// The blocker's active flag is the whole click state; a page without a blocker counts as
// clickable.
bool MainPanel::CanClick() const {
    const eng::GameObject* blocker = m_blockClickGO.get();
    return !blocker || !blocker->activeSelf();
}

void MainPanel::SetCanClick(bool value) {
    if (eng::GameObject* blocker = m_blockClickGO.get()) blocker->SetActive(!value);
}

// Null when the current UI manager is of another type, so the result has to be tested before use.
MainSceneUIManager* MainPanel::mainUI() const {
    return dynamic_cast<MainSceneUIManager*>(UIManager.get());
}

// The page object's own active flag is the state. The badge queries below work the same way, and a
// missing object reads as not shown.
bool MainPanel::guideShown() const {
    const eng::GameObject* page = guidePanel.get();
    return page && page->activeSelf();
}

bool MainPanel::shopBadgeShown() const {
    const eng::GameObject* badge = m_shopNotificationGO.get();
    return badge && badge->activeSelf();
}
bool MainPanel::garageBadgeShown() const {
    const eng::GameObject* badge = m_garageNotificationGO.get();
    return badge && badge->activeSelf();
}
bool MainPanel::tournamentBadgeShown() const {
    const eng::GameObject* badge = m_tournamentNotificationGO.get();
    return badge && badge->activeSelf();
}

// --- lifecycle ----------------------------------------------------------------------------

void MainPanel::Awake() {
    AUIPanel::Awake();
    if (PushButton* play = btnGuidePlay.get())
        m_clicks.emplace_back(play->onClick.Add([this] { OnGuidePlayButtonClick(); }));
    if (PushButton* b = m_startButton.get())
        m_clicks.emplace_back(b->onClick.Add([this] { OnStartButtonClick(); }));
    if (PushButton* b = m_shopButton.get())
        m_clicks.emplace_back(b->onClick.Add([this] { OnClickShopBtn(); }));
    if (PushButton* b = m_garageButton.get())
        m_clicks.emplace_back(b->onClick.Add([this] { OnClickGarageBtn(); }));
    if (PushButton* b = m_tournamentBtn.get())
        m_clicks.emplace_back(b->onClick.Add([this] { OnClickTournamentBtn(); }));
    if (PushButton* b = m_settingsBtn.get())
        m_clicks.emplace_back(b->onClick.Add([this] { OnClickSettings(); }));
    // A language switch in the settings, over this page: its composed texts again.
    m_clicks.emplace_back(Strings::onLanguageChanged.Add([this] {
        // The fallback ranks must equal those in OnEnable, or a language switch would change the
        // number on the buttons as well as the words.
        const GameSettings* settings = Settings();
        if (PushButton* b = m_garageButton.get())
            b->SetText(LockedText(settings ? settings->rankToUnlockGarage : 3));
        if (PushButton* b = m_tournamentBtn.get())
            b->SetText(LockedText(settings ? settings->rankToUnlockTournament : 8));
    }));
    for (size_t i = 0; i < m_groups.size(); ++i) {
        Group& group = m_groups[i];
        eng::RectTransform* rect = group.container.get();
        if (!rect) continue;
        // Read here because OnEnable moves the containers later. poses[1] is the laid-out place
        // and poses[0] the start of the slide: a group at x -30 with a slide of 300 would start at
        // 270 and come back to -30, with y unchanged.
        const eng::Vec2 shown = rect->anchoredPosition();
        const float slide = i == kRight ? kRightSlide : kLeftSlide;
        group.poses = {eng::Vec2{shown.x + slide, shown.y}, shown};
    }
}

void MainPanel::OnDestroy() {
    // The handlers capture this, and one of them hangs on the static language event, which does
    // not end with the page. Left connected, it would call into a destroyed panel.
    m_clicks.clear();
    m_unlockPopupClose.Disconnect();
    for (Group& group : m_groups) group.tween.Kill();
    m_punch.Kill();
    AUIPanel::OnDestroy();
}

// Puts a lockable button into its resting state. The rank text is set even when the button is
// unlocked, and a glow or burst left over from an unlock that was cut short is switched off.
void MainPanel::RefreshLockedButton(PushButton* button, int rank, bool unlocked,
                                    eng::GameObject* fx, UiBurst* burst) {
    if (!button) return;
    button->SetText(LockedText(rank));
    button->SetIsInteractable(unlocked);
    if (fx) fx->SetActive(false);
    if (burst) burst->Stop();
}

// Runs on each return to the page, so changes made elsewhere show up without a notification:
// locks, badges and the vibration setting are read again from the saved data.
void MainPanel::OnEnable() {
    AUIPanel::OnEnable();
    // Static, so the line is logged once per run of the program, even if the panel is built again.
    static bool firstShowing = true;
    if (firstShowing) {
        // Start-up timing (scripts/time-to-home reads this line).
        firstShowing = false;
        const auto epochMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
        eng::LogInfo("Home page shown at " + std::to_string(epochMs) + " ms since the epoch");
    }
    GameDatas* datas = Datas();
    const GameSettings* settings = Settings();
    // 1. The currency bar and the banner.
    if (AUIManager* ui = UIManager.get()) ui->ShowTopCanvas<MoneyTopCanvas>();
    if (NativeAdManger::HasInstance()) NativeAdManger::Instance()->OpenBanner();
    // 2. Back from a car trial: the trial ends here, once.
    if (ApplicationManager::tryModel()) {
        // Cleared before TryCars and also when there is no saved data, so the next showing does
        // not enter this branch again.
        ApplicationManager::SetTryModel(false);
        if (datas) datas->TryCars();
    }
    // 3. The start button.
    if (PushButton* start = m_startButton.get()) start->gameObject()->SetActive(true);
    if (eng::GameObject* page = guidePanel.get()) page->SetActive(false);
    // 4. The locked buttons.
    const bool garageUnlocked = datas && datas->garageIsUnlocked();
    // Both flags are false without saved data. The garage and tournament badge lines below rely on
    // this: they use datas after testing just the flag.
    const bool tournamentUnlocked = datas && datas->tournamentIsUnlocked();
    const int garageRank = settings ? settings->rankToUnlockGarage : 3;
    const int tournamentRank = settings ? settings->rankToUnlockTournament : 8;
    RefreshLockedButton(m_garageButton.get(), garageRank, garageUnlocked, m_unlockGarageFXGO.get(),
                        m_unlockGaragePS.get());
    RefreshLockedButton(m_tournamentBtn.get(), tournamentRank, tournamentUnlocked,
                        m_unlockTournamentFXGO.get(), m_unlockTournamentPS.get());
    // 5. Badges.
    if (eng::GameObject* badge = m_shopNotificationGO.get())
        badge->SetActive(datas && datas->HasShopPurchaseAvailable());
    if (eng::GameObject* badge = m_garageNotificationGO.get())
        badge->SetActive(garageUnlocked && datas->HasGaragePurchaseAvailable());
    if (eng::GameObject* badge = m_tournamentNotificationGO.get())
        badge->SetActive(tournamentUnlocked && datas->HasTournamentAvailable());
    // 6. The button groups slide in.
    for (Group& group : m_groups) {
        // A slide still running from the last showing is stopped before the container jumps to its
        // start, otherwise two tweens would write the same position.
        group.tween.Kill();
        eng::RectTransform* rect = group.container.get();
        if (!rect) continue;
        rect->SetAnchoredPosition(group.poses[0]);
        group.tween = eng::UiTween::AnchorPos(rect, group.poses[1], kSlideDuration)
                          .SetEase(eng::Ease::OutQuad)
                          .SetLink(this);
    }
    // 7. Vibration.
    if (datas) eng::Haptics::SetEnabled(datas->isVibrationActive());
    // 8. The nameplate is placed again once the page settles.
    if (PlayerNameplate* plate = m_playerNameplate.get()) {
        plate->nameplateInit = false;
        // Stays hidden until there is a car to follow; InitNameplateWhenReady shows it again.
        plate->gameObject()->SetActive(false);
    }
    m_wantsNameplate = false;
    // 9. One timed sequence.
    const int done = datas ? datas->totalLevelDoneCount() : 0;
    // The level about to be played counts too: with garage rank 3, two finished levels give 2 + 1
    // = 3 and unlock it, while one gives 2 and does not. If both unlocks are due, the garage goes
    // first and the tournament waits for a later showing, because a single sequence is started
    // each time.
    if (datas && !garageUnlocked && done + 1 >= garageRank) {
        m_lastSequence = ShowSequence::UnlockGarage;
        m_showSequence = StartSequence(UnlockGarage());
    } else if (datas && !tournamentUnlocked && done + 1 >= tournamentRank) {
        m_lastSequence = ShowSequence::UnlockTournament;
        m_showSequence = StartSequence(UnlockTournament());
    } else {
        m_lastSequence = ShowSequence::DelayCanClick;
        m_showSequence = StartSequence(DelayCanClick());
    }
}

void MainPanel::OnDisable() {
    // OnEnable does not block clicks itself. It relies on the blocker being left on here, or by
    // the layout for the first showing, until its sequence lifts it.
    SetCanClick(false);
    if (eng::VideoPlayer* player = _videoPlayer.get()) player->Stop();
    m_wantsNameplate = false;
}

void MainPanel::Update() {
    // Asked again each frame while the request is open, since nothing here announces that the car
    // has been built.
    if (m_wantsNameplate) InitNameplateWhenReady();
    // The video's texture is the clip's; a new clip brings a new one.
    if (eng::RawImage* image = m_videoImage.get())
        if (eng::VideoPlayer* player = _videoPlayer.get())
            if (image->texture != player->texture()) image->texture = player->texture();
}

// Called at the end of the timed sequences and then from Update until it succeeds. The early
// return leaves m_wantsNameplate set, which is what brings the next try.
void MainPanel::InitNameplateWhenReady() {
    PlayerNameplate* plate = m_playerNameplate.get();
    CarController* car = CurrentCar();
    if (!plate || !car) return;  // the level behind the page is still being built
    plate->gameObject()->SetActive(true);
    plate->Init(*car);
    m_wantsNameplate = false;
}

// --- timed sequences ----------------------------------------------------------------------

eng::Sequence MainPanel::DelayCanClick() {
    // The page stays blocked for two frames after it is shown. Lifting the blocker and asking for
    // the nameplate then go together, just as at the end of Unlock.
    co_await eng::WaitFrame();
    co_await eng::WaitFrame();
    SetCanClick(true);
    m_wantsNameplate = true;
    InitNameplateWhenReady();
}

// One script for both unlocks; garage picks the button, the effects, the saved flag and the popup.
// After the first frame the waits add up to 1.5 seconds: glow at 0, burst at 0.7, punch at 1.0,
// popup at 1.25 and clicks again at 1.5.
eng::Sequence MainPanel::Unlock(bool garage) {
    PushButton* button = garage ? m_garageButton.get() : m_tournamentBtn.get();
    eng::GameObject* fx = garage ? m_unlockGarageFXGO.get() : m_unlockTournamentFXGO.get();
    UiBurst* burst = garage ? m_unlockGaragePS.get() : m_unlockTournamentPS.get();
    // 1.
    SetCanClick(false);
    co_await eng::WaitFrame();
    // 2. The unlock is kept at once: it never goes back.
    GameDatas* datas = Datas();
    // Saved before the effects play, so leaving the page halfway does not undo it. The next
    // OnEnable then finds the feature unlocked and does not start this sequence a second time.
    if (datas) {
        if (garage)
            datas->SetGarageIsUnlocked(true);
        else
            datas->SetTournamentIsUnlocked(true);
        datas->SaveDatas();
    }
    if (fx) fx->SetActive(true);
    co_await eng::WaitSeconds(0.7f);
    // 3.
    if (burst) burst->Play();
    // The button becomes usable together with the burst, 0.7 seconds after the unlock was stored.
    // The state is read back from the saved data and not assumed.
    if (button && datas)
        button->SetIsInteractable(garage ? datas->garageIsUnlocked()
                                         : datas->tournamentIsUnlocked());
    co_await eng::WaitSeconds(0.3f);
    // 4.
    if (button) {
        // An earlier punch is ended first, so that two of them do not act on the same scale.
        m_punch.Kill(true);
        m_punch = eng::Tween::PunchScale(button->transform(), eng::Vec3(0.2f), 0.5f, 3, 0.3f)
                      .SetLink(this);
    }
    co_await eng::WaitSeconds(0.25f);
    // 5.
    if (AUIManager* ui = UIManager.get()) {
        // The cast gives both branches of the conditional a common pointer type; the two popup
        // classes are otherwise unrelated to each other.
        AUnlockPopup* popup = garage
                                  ? static_cast<AUnlockPopup*>(ui->OpenPopup<UnlockGaragePopup>())
                                  : ui->OpenPopup<UnlockTournamentPopup>();
        // Closing the popup leads on to the feature just unlocked. The connection is kept in a
        // member so that the close handlers and OnDestroy can drop it.
        m_unlockPopupClose = popup->onClosePopupAction.Add([this, garage] {
            if (garage)
                OnClosePopupUnlockGarage();
            else
                OnClosePopupUnlockTournament();
        });
    }
    co_await eng::WaitSeconds(0.25f);
    // 6.
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySfx("Pop up");
    if (fx) fx->SetActive(false);
    SetCanClick(true);
    m_wantsNameplate = true;
    InitNameplateWhenReady();
}

void MainPanel::OnClosePopupUnlockGarage() {
    // Dropped first, so a close event raised during ClosePopup cannot enter this handler again.
    // Once the popup is closed, the garage button's own handler runs, as if the player had pressed
    // it.
    m_unlockPopupClose.Disconnect();
    if (AUIManager* ui = UIManager.get()) ui->ClosePopup<UnlockGaragePopup>();
    OnClickGarageBtn();
}

void MainPanel::OnClosePopupUnlockTournament() {
    // The same order as for the garage: disconnect, close, then go on through the tournament
    // button's handler.
    m_unlockPopupClose.Disconnect();
    if (AUIManager* ui = UIManager.get()) ui->ClosePopup<UnlockTournamentPopup>();
    OnClickTournamentBtn();
}

// --- buttons ---------------------------------------------------------------------------------

void MainPanel::OpenPage(const char* className) {
    // The name is looked up among the panels first and the popups second, so a panel wins if both
    // know it. Without a UI manager the press has no effect.
    AUIManager* ui = UIManager.get();
    if (!ui) return;
    if (AUIPanel* panel = ui->FindPanel(className)) {
        ui->OpenPanel(panel, true, false);
        return;
    }
    if (AUIPopup* popup = ui->FindPopup(className)) {
        ui->OpenPopup(popup);
        return;
    }
    // This build has no such page yet: say so rather than doing nothing.
    if (auto* info = dynamic_cast<InformationPopup*>(ui->FindPopup("InformationPopup"))) {
        // This popup is looked up by name as well; if it is missing too, the click ends without a
        // message.
        ui->OpenPopup(info);
        info->SetTitle(Strings::Get("info.title"));
        info->SetMessage(Strings::Get("home.coming_soon"));
    }
}

void MainPanel::OnClickSettings() {
    OpenPage(kSettingsPopup);
}

// The number of finished levels picks the route: 0 or 1 starts the level at once, 2 to 4 shows a
// guide video, and 5 or more tries the trial page. That page needs a ready ad and a registered
// panel; if either is missing, the level starts directly.
void MainPanel::OnStartButtonClick() {
    // The level behind the page is still being built: the press waits for it.
    if (!CurrentCar()) return;
    // Hidden after the car test, so a press that came too early leaves the button there to be
    // pressed again. The next OnEnable brings it back.
    if (PushButton* start = m_startButton.get()) start->gameObject()->SetActive(false);
    GameDatas* datas = Datas();
    const int done = datas ? datas->totalLevelDoneCount() : 0;
    if (done > 1 && done <= 4) {
        PopGuideVideo();
        return;
    }
    AUIManager* ui = UIManager.get();
    if (done > 4 && ui && NativeAdManger::HasInstance() &&
        NativeAdManger::Instance()->IsAdReady(kTrialPlacement)) {
        if (AUIPanel* trial = ui->FindPanel(kTryPanel)) {
            ui->OpenPanel(trial, true, false);
            return;
        }
    }
    StartLevelInHud();
}

// The shared last step of a direct start and of the guide page. The HUD is opened and made the
// root before StartLevel, so it is in place when the level begins.
void MainPanel::StartLevelInHud() {
    if (AUIManager* ui = UIManager.get()) {
        ui->OpenPanel<GamePanel>(true, false);
        ui->SetCurrentPanelAsRoot();
    }
    if (GameManager* gm = GameManager::Instance()) gm->StartLevel();
}

void MainPanel::PopGuideVideo() {
    GameDatas* datas = Datas();
    // Guides begin at two finished levels, so 2, 3 and 4 map to clips 0, 1 and 2. Without saved
    // data the index is -2, which finds no clip and gives an empty caption.
    const int index = (datas ? datas->totalLevelDoneCount() : 0) - 2;
    m_guideIndex = index;
    eng::VideoPlayer* player = _videoPlayer.get();
    const eng::VideoClipPtr clip = index >= 0 && index < static_cast<int>(_videoClips.size())
                                       ? _videoClips[static_cast<size_t>(index)]
                                       : nullptr;
    // A missing clip does not stop the page from opening: the start button is hidden by now, and
    // the guide's play button is the way into the level.
    if (!clip) eng::LogWarning("MainPanel: no guide video " + std::to_string(index));
    if (player) player->SetClip(clip);
    if (eng::Text* text = guideText.get()) text->text = GuideCaption(index);
    if (eng::GameObject* page = guidePanel.get()) page->SetActive(true);
    // Comes after the page is shown, because the player component sits inside that page.
    if (player && clip) player->Play();
}

void MainPanel::OnGuidePlayButtonClick() {
    if (eng::GameObject* page = guidePanel.get()) page->SetActive(false);
    // The clip loops, so it does not end by itself and is stopped before the level starts.
    if (eng::VideoPlayer* player = _videoPlayer.get()) player->Stop();
    StartLevelInHud();
}

void MainPanel::RefreshNameUI() {
    if (PlayerNameplate* plate = m_playerNameplate.get()) plate->SetupPlayerNameplateInfos();
}

// Replaces the level while the fade covers the screen: the HUD and the next level come first,
// FadeOut last. Unlike StartLevelInHud it loads a level and leaves out StartLevel.
void MainPanel::OnFadeInLaunchLevel() {
    if (AUIManager* ui = UIManager.get()) ui->OpenPanel<GamePanel>(true, false);
    if (GameManager* gm = GameManager::Instance()) gm->LoadNextLevel();
    if (FXManager* fx = FXManager::Instance()) fx->FadeOut();
}

// --- layout ------------------------------------------------------------------------------------

namespace {

constexpr eng::Vec2 kSideButtonSize{220.f, 220.f};
constexpr eng::Vec2 kStartButtonSize{640.f, 210.f};
constexpr float kBadgeSize = 56.f;
constexpr eng::Vec2 kGuideVideoSize{540.f, 960.f};  ///< the clips' 9:16

/// A group of buttons that slides in from a side.
eng::RectTransform* Group(const std::string& name, eng::Transform* parent, eng::Vec2 anchor,
                          eng::Vec2 size, eng::Vec2 position) {
    eng::GameObject* go = look::Element(name, parent, anchor, size, position);
    return go->GetComponent<eng::RectTransform>();
}

/// A red dot on a button's top-right corner.
eng::GameObject* Badge(const std::string& name, eng::Transform* button) {
    eng::GameObject* badge =
        look::Element(name, button, {1.f, 1.f}, {kBadgeSize, kBadgeSize}, {8.f, 8.f});
    eng::Image* dot = badge->AddComponent<eng::Image>();
    // Half of the 56 wide badge, 28, rounds the square off into a dot.
    dot->sprite = look::FlatCardSprite(kBadgeSize / 2.f);
    dot->type = eng::Image::Type::Sliced;
    dot->color = look::kLeave;
    // Lets a press on the dot reach the button beneath it.
    dot->raycastTarget = false;
    badge->SetActive(false);
    return badge;
}

// The pieces of one button, as MakeSideButton returns them. fx and burst stay null for a button
// made without a lock.
struct SideButton {
    PushButton* button = nullptr;
    eng::GameObject* fx = nullptr;
    UiBurst* burst = nullptr;
    eng::GameObject* badge = nullptr;
};

/// A square button with an icon and its name under it; `locked`: a veil with
/// the unlock text shows while it cannot be used, and a glow and a burst
/// celebrate its unlock.
SideButton MakeSideButton(const std::string& name, eng::Transform* parent, eng::Vec2 position,
                          look::Icon icon, eng::Color color, const std::string& caption,
                          bool locked) {
    using namespace look;
    SideButton out;
    eng::GameObject* holder =
        Element(name + "Holder", parent, {0.5f, 1.f}, {kSideButtonSize.x, 290.f}, position);
    if (locked) {
        // The glow is 280 wide against the button's 220 and is made before it, so it shows as a
        // rim from behind.
        out.fx = Element(name + "UnlockGlow", holder->transform(), {0.5f, 1.f},
                         {kSideButtonSize.x + 60.f, kSideButtonSize.y + 60.f}, {0.f, 30.f});
        eng::Image* glow = out.fx->AddComponent<eng::Image>();
        glow->sprite = FlatCardSprite(60.f);
        glow->type = eng::Image::Type::Sliced;
        glow->color = eng::Color{1.f, 0.85f, 0.3f, 0.75f};
        glow->raycastTarget = false;
        out.fx->SetActive(false);
    }
    out.button = IconButton(name, holder->transform(), {0.5f, 1.f}, kSideButtonSize.x, {0.f, 0.f},
                            color, icon);
    eng::GameObject* label =
        Element(name + "Caption", holder->transform(), {0.5f, 0.f}, {280.f, 64.f}, {0.f, 0.f});
    WorldCaption(label, caption, 46);
    if (locked) {
        eng::GameObject* veil = Element(name + "Lock", out.button->transform(), {0.5f, 0.5f},
                                        kSideButtonSize, {0.f, 0.f});
        eng::Image* shade = veil->AddComponent<eng::Image>();
        shade->sprite = FlatCardSprite(kSideButtonSize.x / 2.f);
        shade->type = eng::Image::Type::Sliced;
        shade->color = eng::Color{0.03f, 0.06f, 0.12f, 0.72f};
        // The shade takes no presses of its own; what keeps a locked button from working is
        // SetIsInteractable in RefreshLockedButton.
        shade->raycastTarget = false;
        // Empty for now. AddText registers it with the button, and the text with the rank arrives
        // through SetText when the panel is enabled.
        eng::Text* lockText = Label(veil, "", 40, kWhite, true);
        lockText->gameObject()->name = name + "LockText";
        out.button->SetVeil(veil);
        out.button->AddText(lockText);
        eng::GameObject* burstBox = Element(name + "UnlockBurst", out.button->transform(),
                                            {0.5f, 0.5f}, {10.f, 10.f}, {0.f, 0.f});
        out.burst = burstBox->AddComponent<UiBurst>();
        out.burst->sprite = IconSprite(Icon::Crown);
    }
    out.badge = Badge(name + "Badge", out.button->transform());
    return out;
}

}  // namespace

// Builds the page from back to front: nameplate, side buttons, start button, guide page and last
// the blocker, so later objects cover earlier ones. The panel component is added once its children
// exist, then receives them through SetParts.
MainPanel* BuildMainPanel(eng::Transform* parent) {
    using namespace look;
    eng::GameObject* root = eng::CreateUiObject("MainPanel", parent);
    eng::EnsureRectTransform(*root)->SetStretchFull();

    // The nameplate follows the player's car in the world behind the page.
    PlayerNameplate* plate = nullptr;
    // Without the template the panel gets a null nameplate and works without one. A copy starts
    // hidden, as there may be no car yet.
    if (eng::TemplateRef nameplate = NamedTemplate(kPlayerNameplateTemplate).Get()) {
        eng::GameObject* go = nameplate->Instantiate(root->transform());
        plate = go->GetComponent<PlayerNameplate>();
        go->SetActive(false);
    }

    // Right: the shop. Left: the garage and the tournaments. Top left: settings.
    eng::RectTransform* right =
        Group("RightButtons", root->transform(), {1.f, 0.5f}, {260.f, 320.f}, {-30.f, 160.f});
    eng::RectTransform* left =
        Group("LeftButtons", root->transform(), {0.f, 0.5f}, {260.f, 640.f}, {30.f, 160.f});
    eng::RectTransform* topLeft =
        Group("TopLeftButtons", root->transform(), {0.f, 1.f}, {180.f, 180.f}, {30.f, -200.f});

    // The shop is made without a lock, so it gets no glow, burst or rank text, and the parts below
    // carry just its button and badge.
    const SideButton shop = MakeSideButton("ShopButton", right->transform(), {0.f, 0.f}, Icon::Shop,
                                           kGoldDark, Strings::Get("home.shop"), false);
    const SideButton garage = MakeSideButton("GarageButton", left->transform(), {0.f, 0.f},
                                             Icon::Garage, kSky, Strings::Get("home.garage"), true);
    // Placed 330 below the garage button; with holders 290 high this leaves a gap of 40 between
    // the two.
    const SideButton tournament =
        MakeSideButton("TournamentButton", left->transform(), {0.f, -330.f}, Icon::Trophy,
                       eng::Color::FromHex(0x8A4FE0), Strings::Get("home.tournament"), true);
    PushButton* settings = IconButton("HomeSettingsButton", topLeft->transform(), {0.5f, 0.5f},
                                      150.f, {0.f, 0.f}, kInk, Icon::Settings);

    const Icon play = Icon::Play;
    PushButton* start =
        ActionButton("StartButton", root->transform(), {0.5f, 0.f}, kStartButtonSize, {0.f, 230.f},
                     kGo, Strings::Get("home.start"), 84, &play);
    start->SetBouncing(true);

    // The guide video page over everything but the blocker.
    eng::GameObject* guide = eng::CreateUiObject("GuidePanel", root->transform());
    eng::EnsureRectTransform(*guide)->SetStretchFull();
    guide->AddComponent<eng::Image>()->color = eng::Color{0.02f, 0.04f, 0.1f, 0.78f};
    eng::GameObject* guideCard =
        Element("GuideCard", guide->transform(), {0.5f, 0.5f}, {700.f, 1480.f}, {0.f, 40.f});
    CardBackground(guideCard, kWhite);
    eng::GameObject* screen =
        Element("GuideVideo", guideCard->transform(), {0.5f, 1.f}, kGuideVideoSize, {0.f, -60.f});
    eng::RawImage* videoImage = screen->AddComponent<eng::RawImage>();
    videoImage->raycastTarget = false;
    eng::VideoPlayer* player = screen->AddComponent<eng::VideoPlayer>();
    // Repeats until OnGuidePlayButtonClick or OnDisable stops it.
    player->isLooping = true;
    eng::GameObject* caption =
        Element("GuideText", guideCard->transform(), {0.5f, 1.f}, {640.f, 150.f}, {0.f, -1040.f});
    // Empty until PopGuideVideo sets the caption that belongs to the chosen clip.
    eng::Text* captionText = Label(caption, "", 48, kInk, true);
    PushButton* guidePlay =
        ActionButton("GuidePlayButton", guideCard->transform(), {0.5f, 0.f}, {480.f, 170.f},
                     {0.f, 60.f}, kGo, Strings::Get("home.guide.play"), 66, &play);
    guidePlay->SetBouncing(true);
    guide->SetActive(false);

    // The click blocker covers the whole page while shown.
    eng::GameObject* blocker = eng::CreateUiObject("MainPanelBlockClick", root->transform());
    eng::EnsureRectTransform(*blocker)->SetStretchFull();
    blocker->AddComponent<eng::Image>()->color = eng::Color{0.f, 0.f, 0.f, 0.f};
    // Starts active, so the first showing is blocked until its sequence calls SetCanClick(true).
    blocker->SetActive(true);

    MainPanel* panel = root->AddComponent<MainPanel>();
    MainPanel::Parts parts;
    parts.startButton = start;
    parts.shopButton = shop.button;
    parts.garageButton = garage.button;
    parts.tournamentBtn = tournament.button;
    parts.settingsBtn = settings;
    parts.playerNameplate = plate;
    parts.unlockGarageFXGO = garage.fx;
    parts.unlockGaragePS = garage.burst;
    parts.unlockTournamentFXGO = tournament.fx;
    parts.unlockTournamentPS = tournament.burst;
    parts.shopNotificationGO = shop.badge;
    parts.garageNotificationGO = garage.badge;
    parts.tournamentNotificationGO = tournament.badge;
    parts.rightBtnContainer = right;
    parts.leftBtnContainer = left;
    parts.topLeftBtnContainer = topLeft;
    parts.blockClickGO = blocker;
    parts.guidePanel = guide;
    parts.btnGuidePlay = guidePlay;
    parts.videoPlayer = player;
    parts.videoImage = videoImage;
    parts.guideText = captionText;
    panel->SetParts(parts);
    panel->SetPrimaryButton(start);

    // The three guide clips are looked up once, while the page is built; PopGuideVideo later just
    // picks one by index.
    const std::filesystem::path videos =
        std::filesystem::path(eng::Application::contentPath()) / "videos";
    for (int i = 0; i < 3; ++i) {
        const std::filesystem::path folder = videos / ("guide_" + std::to_string(i));
        std::error_code ec;
        // A missing clip still takes a slot, so positions keep matching the guide index: without
        // guide_0, guide_1 stays at 1. With the error code passed in, a failed check counts as
        // missing and does not throw.
        panel->_videoClips.push_back(std::filesystem::exists(folder / "clip.json", ec)
                                         ? eng::VideoClip::Load(folder.string())
                                         : nullptr);
    }
    return panel;
}

}  // namespace game
