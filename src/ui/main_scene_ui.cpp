/*
 * Builds the user interface of the main scene in code and ties it to level play. InstallScreens
 * runs first: it picks the language, fills the hooks through which levels, result popups, bots and
 * ads reach the screens, and registers the scene builder. That builder makes one canvas tree,
 * registers its pages, bars and popups with the UI manager, and wakes a scene manager that opens
 * the home page and asks for the first level. The hooks and the way home look up the current
 * managers at the moment they run, because they are set up before a scene has any.
 */
#include "ui/main_scene_ui.h"

#include "ads/native_ad_manger.h"
#include "app/application_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "engine/widgets/canvas.h"
#include "level/driving_bot.h"
#include "level/game_manager.h"
#include "level/level.h"
#include "level/main_scene.h"
#include "opponents/fake_id.h"
#include "ui/ad_hooks.h"
#include "ui/car_preview.h"
#include "ui/garage_panel.h"
#include "ui/framework/back_key.h"
#include "ui/framework/focus_navigator.h"
#include "ui/framework/processing_popup.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_driver.h"
#include "ui/game_panel.h"
#include "ui/home_popups.h"
#include "ui/item_unlock_popup.h"
#include "ui/look/look.h"
#include "ui/lose_popup.h"
#include "ui/main_panel.h"
#include "ui/money_top_canvas.h"
#include "ui/pause_popup.h"
#include "ui/rating_popup.h"
#include "ui/result_flow.h"
#include "ui/select_flag_popup.h"
#include "ui/settings_popup.h"
#include "ui/tournament_panel.h"
#include "opponents/world_map.h"
#include "ui/shop_panel.h"
#include "ui/win_popup.h"
#include "ui/try_panel.h"
#include "ui/mission_rewards.h"
#include "ui/ui_bot.h"
#include "vehicle/fx_manager.h"

namespace game {

namespace {

constexpr int kScreensSortingOrder = 10;  ///< over the level's own canvases, under the fade
constexpr int kFocusRingSortingOrder = kScreensSortingOrder + 1;  ///< over the screens, under the fade
constexpr float kBarHiddenY = 320.f;      ///< the bars wait above the top edge
// The bars are anchored to the top edge (anchor y = 1), so a positive y lies above the screen and
// a negative one inside it.
constexpr float kBarShownY = -36.f;

// The curve rises from 0 to 1 at 0.15 and is back at 0 at 0.3, so a pulse starts and ends on scale
// 1. The last key and curvePeriod are the same 0.3; change them together.
AutoScaleLoop* Pulse(eng::GameObject* go, float peak) {
    AutoScaleLoop* loop = go->AddComponent<AutoScaleLoop>();
    loop->scales = {eng::Vec3(1.f), eng::Vec3(peak)};
    loop->curve = eng::Curve({{0.f, 0.f}, {0.15f, 1.f}, {0.3f, 0.f}});
    loop->curvePeriod = 0.3f;
    return loop;
}

ShakeRectTfm* Shaker(eng::GameObject* go) {
    ShakeRectTfm* shake = go->AddComponent<ShakeRectTfm>();
    // The swings shrink and change sides (1, -1, 0.7, -0.4), and both end keys are 0, so the curve
    // leaves no sideways offset behind.
    shake->shakeXCurve = eng::Curve(
        {{0.f, 0.f}, {0.15f, 1.f}, {0.35f, -1.f}, {0.55f, 0.7f}, {0.75f, -0.4f}, {1.f, 0.f}});
    return shake;
}

/// One balance of the bar: a pill with the icon, the figure and a burst.
struct CurrencyPill {
    eng::Text* text = nullptr;
    AutoScaleLoop* iconLoop = nullptr;
    AutoScaleLoop* textLoop = nullptr;
    UiBurst* burst = nullptr;
    ShakeRectTfm* shake = nullptr;
};

// The shake sits on the whole pill while the pulses sit on the icon box and the figure, so each
// effect has an object of its own. The returned pointers refer to components owned by the built
// objects; the struct only carries them to the caller.
CurrencyPill BuildPill(const std::string& name, eng::Transform* parent, eng::Vec2 anchor,
                       eng::Vec2 position, look::Icon icon, eng::Color figure) {
    using namespace look;
    CurrencyPill out;
    eng::GameObject* pill = Element(name, parent, anchor, {360.f, 104.f}, position);
    out.shake = Shaker(pill);
    CardBackground(pill, kInkSoft, 52.f);
    eng::GameObject* iconBox =
        Element(name + "IconBox", pill->transform(), {0.f, 0.5f}, {110.f, 110.f}, {-14.f, 0.f});
    IconImage(iconBox, icon);
    out.iconLoop = Pulse(iconBox, 1.18f);
    // The burst is a child of the icon box, centred on it, so it moves with the icon. It throws
    // copies of the same icon the pill shows.
    eng::GameObject* burstBox =
        Element(name + "Burst", iconBox->transform(), {0.5f, 0.5f}, {10.f, 10.f}, {0.f, 0.f});
    UiBurst* burst = burstBox->AddComponent<UiBurst>();
    burst->sprite = IconSprite(icon);
    out.burst = burst;
    eng::GameObject* value =
        Element(name + "Value", pill->transform(), {1.f, 0.5f}, {230.f, 96.f}, {-30.f, 0.f});
    out.text = Label(value, "0", 58, figure, true, eng::TextAnchor::MiddleRight);
    // The object holding the figure ends up with a name made from the pill's, for example
    // "CoinsText" or "GemsText".
    out.text->gameObject()->name = name + "Text";
    out.textLoop = Pulse(value, 1.12f);
    return out;
}

}  // namespace

MoneyTopCanvas* BuildMoneyTopCanvas(eng::Transform* parent) {
    using namespace look;
    eng::GameObject* root =
        Element("MoneyTopCanvas", parent, {0.5f, 1.f}, {1000.f, 130.f}, {0.f, kBarHiddenY});
    RectTransformPositionsLerp* slide = root->AddComponent<RectTransformPositionsLerp>();
    // Pose 0 is hidden and pose 1 is shown. The root was placed at pose 0 above, so the bar starts
    // off-screen without a first slide.
    slide->m_poses = {{0.f, kBarHiddenY}, {0.f, kBarShownY}};
    slide->m_damp = 9.f;
    const CurrencyPill coins =
        BuildPill("Coins", root->transform(), {0.f, 0.5f}, {60.f, 0.f}, Icon::Coin, kGold);
    const CurrencyPill gems =
        BuildPill("Gems", root->transform(), {1.f, 0.5f}, {-60.f, 0.f}, Icon::Gem, kGem);

    // The star has its own slide, relative to the bar: it waits 400 above the bar's centre and
    // comes down to the middle, between the two pills.
    eng::GameObject* star =
        Element("Star", root->transform(), {0.5f, 0.5f}, {96.f, 96.f}, {0.f, 400.f});
    IconImage(star, Icon::Trophy);
    RectTransformPositionsLerp* starSlide = star->AddComponent<RectTransformPositionsLerp>();
    starSlide->m_poses = {{0.f, 400.f}, {0.f, 0.f}};

    // The "hard" fields and gemShakeTfm take the gem pill, the others the coin pill. Mixing them
    // up would animate one balance when the other changes.
    MoneyTopCanvas* bar = root->AddComponent<MoneyTopCanvas>();
    MoneyTopCanvas::Parts parts;
    parts.coinText = coins.text;
    parts.hardText = gems.text;
    parts.posLerp = slide;
    parts.starPosLerp = starSlide;
    parts.iconAutoScaleLoop = coins.iconLoop;
    parts.textAutoScaleLoop = coins.textLoop;
    parts.coinParticleSystem = coins.burst;
    parts.hardIconScaleLoop = gems.iconLoop;
    parts.hardTextScaleLoop = gems.textLoop;
    parts.hardParticleSystem = gems.burst;
    parts.coinShakeTfm = coins.shake;
    parts.gemShakeTfm = gems.shake;
    bar->SetParts(parts);
    return bar;
}

OptionsTopCanvas* BuildOptionsTopCanvas(eng::Transform* parent) {
    using namespace look;
    eng::GameObject* root =
        Element("OptionsTopCanvas", parent, {1.f, 1.f}, {140.f, 140.f}, {-40.f, kBarHiddenY});
    RectTransformPositionsLerp* slide = root->AddComponent<RectTransformPositionsLerp>();
    // Only y differs between the two poses, so the button slides straight down. It stops at -190,
    // lower than the money bar's -36.
    slide->m_poses = {{-40.f, kBarHiddenY}, {-40.f, -190.f}};
    slide->m_damp = 9.f;
    IconButton("SettingsButton", root->transform(), {0.5f, 0.5f}, 124.f, {0.f, 0.f}, kSky,
               Icon::Settings);
    OptionsTopCanvas* bar = root->AddComponent<OptionsTopCanvas>();
    bar->SetPosLerp(slide);
    return bar;
}

namespace {

ProcessingPopup* BuildProcessingPopup(eng::Transform* parent) {
    using namespace look;
    eng::GameObject* root = eng::CreateUiObject("ProcessingPopup", parent);
    eng::EnsureRectTransform(*root)->SetStretchFull();
    // A dark, 70 % opaque sheet over the whole parent, so the screens stay dimly visible behind
    // the card.
    root->AddComponent<eng::Image>()->color = eng::Color{0.02f, 0.04f, 0.1f, 0.7f};
    eng::GameObject* card =
        Element("ProcessingCard", root->transform(), {0.5f, 0.5f}, {620.f, 360.f}, {0.f, 0.f});
    CardBackground(card, kInk);
    eng::GameObject* spinner =
        Element("ProcessIndicator", card->transform(), {0.5f, 1.f}, {120.f, 120.f}, {0.f, -50.f});
    IconImage(spinner, Icon::Settings, kGem);
    eng::GameObject* message =
        Element("ProcessingMessage", card->transform(), {0.5f, 0.f}, {560.f, 100.f}, {0.f, 50.f});
    eng::Text* text = Label(message, Strings::Get("common.wait"), 48, kWhite, true);
    ProcessingPopup* popup = root->AddComponent<ProcessingPopup>();
    popup->SetParts(text, spinner);
    // Built hidden; AdPause, for one, shows it through the UI manager with a message of its own in
    // place of the waiting text.
    root->SetActive(false);
    return popup;
}

/// The keyboard and gamepad focus over the screens, with its ring on a
/// canvas of its own over them (scaled as the screens are).
void AddFocusNavigator(eng::GameObject* screensRoot, const eng::Canvas* screensCanvas) {
    // The ring canvas has no parent, so it is not part of the screens' tree. The scaling values
    // are copied once, here: the screens' canvas must be set up before this call, and later
    // changes to it do not reach the ring.
    eng::GameObject* ringRoot = eng::CreateUiObject("FocusRingCanvas", nullptr);
    eng::Canvas* ringCanvas = ringRoot->AddComponent<eng::Canvas>();
    ringCanvas->matchWidthOrHeight = screensCanvas->matchWidthOrHeight;
    ringCanvas->screenMatchMode = screensCanvas->screenMatchMode;
    ringCanvas->referenceResolution = screensCanvas->referenceResolution;
    ringCanvas->sortingOrder = kFocusRingSortingOrder;
    eng::GameObject* ringGo = eng::CreateUiObject("FocusRing", ringRoot->transform());
    eng::Image* ring = ringGo->AddComponent<eng::Image>();
    ring->color = look::kWhite;
    FocusNavigator* navigator = screensRoot->AddComponent<FocusNavigator>();
    navigator->SetRing(ring, look::FocusRingSprite, look::kFocusRingOutset);
}

}  // namespace

// --- managers -------------------------------------------------------------------------------

MainSceneManager* MainSceneUIManager::sceneManagerOfMainScene() const {
    // Gives null both when no scene manager is set and when it is of another type.
    return dynamic_cast<MainSceneManager*>(sceneManager.get());
}

// Each branch returns, so exactly one exit dialog answers the back key. HasInstance is asked first
// so that a run without the ad scheduler goes on to the popup.
void MainSceneUIManager::OnLeaveRootPanel() {
    if (exitDialog) {
        exitDialog();
        return;
    }
    if (NativeAdManger::HasInstance()) {
        NativeAdManger::Instance()->OnBackKey();
        return;
    }
    OpenPopup<LeaveGamePopup>();
}

MainSceneUIManager* MainSceneManager::UIOfMainScene() const {
    return dynamic_cast<MainSceneUIManager*>(UI());
}

void MainSceneManager::OnQuit() {
    ApplicationManager::Quit();
}

// Goes through the current UI manager, so it gives null before the screens exist or while another
// kind of scene is running. Callers must check for null.
MainSceneManager* MainSceneManager::Current() {
    AUIManager* ui = AUIManager::Current();
    return ui ? dynamic_cast<MainSceneManager*>(ui->sceneManager.get()) : nullptr;
}

// The home page is opened and the level asked for before the scene reports itself ready.
void MainSceneManager::Start() {
    InitMainPanel();
    SetSceneReady();
}

// Automation skips only the page; the first level is loaded in both cases.
void MainSceneManager::InitMainPanel() {
    AUIManager* ui = UI();
    if (ui && !mainSceneOptions().startLevelAtOnce) ui->OpenPanel<MainPanel>(true, false);
    LoadFirstLevel(mainSceneOptions());
}

// The work is a lambda that captures only the flag, not this. It may run later, when the fade
// ends, so it finds the managers again and copes with any of them being gone.
void MainSceneManager::ReturnHome(bool loadNextLevel) {
    auto home = [loadNextLevel] {
        MainSceneManager* self = MainSceneManager::Current();
        AUIManager* ui = self ? self->UI() : nullptr;
        if (ui) ui->CloseActivePopup(true);
        GameManager* gm = GameManager::Instance();
        // The finished level is removed before the next is loaded, so the two do not stand in the
        // world together. With loadNextLevel false the current level stays.
        if (loadNextLevel && gm) {
            gm->RemoveCurrentLevel();
            gm->LoadNextLevel();
        }
        if (ui && !mainSceneOptions().startLevelAtOnce) {
            ui->OpenPanel<MainPanel>(true, false);
            ui->SetCurrentPanelAsRoot();
        }
        // Runs even when there is no UI manager; otherwise the screen would stay covered by the
        // fade.
        if (FXManager* fx = FXManager::Instance()) fx->FadeOut();
    };
    if (FXManager* fx = FXManager::Instance()) {
        // The handler is added before the fade starts, so a fade that ends at once cannot be
        // missed.
        FXManager::onFadeInFinishedAction.Add(home);
        fx->FadeIn();
        return;
    }
    // Without an FXManager there is no fade to wait for, and the change happens within this call.
    home();
}

// True means that the pause has begun, not that it is over: the sequence runs on after the return.
bool MainSceneManager::ShowInterstitial() {
    if (!ApplicationManager::canWatchInterstitial()) return false;
    StartSequence(AdPause());
    return true;
}

bool MainSceneManager::ShowRewardedVideo(std::function<void()> adEventCallback,
                                         const std::string& location) {
    (void)adEventCallback;
    (void)location;
    if (!ApplicationManager::canWatchRewardedVideo()) return false;
    StartSequence(AdPause());
    return true;
}

eng::Sequence MainSceneManager::AdPause() {
    // Nothing on this path shows an advertisement (the ad scheduler does):
    // the pause ends by itself so the game never stays frozen.
    eng::Time::SetTimeScale(0.f);
    if (AUIManager* ui = UI()) ui->OpenProcessingPopup(kLoadingAdMessage);
    // The wait must count real time: with the time scale at 0, a wait in game time would never
    // end.
    co_await eng::WaitRealSeconds(kAdLoadingSeconds);
    // The UI manager is asked for again, since it may have gone during the wait.
    if (AUIManager* ui = UI()) ui->CloseProcessingPopup();
    eng::Time::SetTimeScale(1.f);
}

// --- the scene's screens -----------------------------------------------------------------------

MainSceneUIManager* BuildMainSceneScreens(const eng::Scene& scene) {
    (void)scene;

    eng::GameObject* root = eng::CreateUiObject("MainSceneUI", nullptr);
    root->SetActive(false);  // the screens are handed over before the manager wakes
    eng::Canvas* canvas = root->AddComponent<eng::Canvas>();
    canvas->screenMatchMode = eng::ScreenMatchMode::Expand;
    canvas->sortingOrder = kScreensSortingOrder;
    // Added while the root is inactive, so it does not wake until the root is switched on at the
    // end, when its panels, bars and popups are registered.
    MainSceneUIManager* ui = root->AddComponent<MainSceneUIManager>();
    root->AddComponent<BackKey>();
    // Must follow the canvas settings above, which the ring's canvas copies.
    AddFocusNavigator(root, canvas);
    root->AddComponent<PauseKey>();

    // Siblings draw in the order they are created: pages, car preview, popups, bars, then the
    // processing popup. Moving a block here changes what covers what.
    eng::GameObject* panels = eng::CreateUiObject("Panels", root->transform());
    eng::EnsureRectTransform(*panels)->SetStretchFull();
    // The car preview's frame draws over the pages that show it, under the popups.
    BuildCarPreview(root->transform());
    eng::GameObject* popups = eng::CreateUiObject("Popups", root->transform());
    eng::EnsureRectTransform(*popups)->SetStretchFull();
    // The bars draw over the popups: the coins count up over the result.
    eng::GameObject* bars = eng::CreateUiObject("TopCanvases", root->transform());
    eng::EnsureRectTransform(*bars)->SetStretchFull();

    // Each builder returns its page, which is registered so that calls such as
    // OpenPanel<MainPanel> can find it. A new page needs both its builder and its AddPanel call
    // here.
    ui->AddPanel(BuildMainPanel(panels->transform()));
    ui->AddPanel(BuildGamePanel(panels->transform()));
    ui->AddPanel(BuildTournamentPanel(panels->transform(), LoadedWorldMap()));
    ui->AddPanel(BuildTournamentStartPanel(panels->transform()));
    ui->AddPanel(BuildShopPanel(panels->transform()));
    ui->AddPanel(BuildGaragePanel(panels->transform()));
    ui->AddPanel(BuildTryPanel(panels->transform()));
    ui->AddTopCanvas(BuildMoneyTopCanvas(bars->transform()));
    ui->AddTopCanvas(BuildOptionsTopCanvas(bars->transform()));
    ui->AddPopup(BuildWinPopup(popups->transform()));
    ui->AddPopup(BuildLosePopup(popups->transform()));
    ui->AddPopup(BuildDailyItemUnlockPopup(popups->transform()));
    ui->AddPopup(BuildLeaveGamePopup(popups->transform()));
    ui->AddPopup(BuildSettingsPopup(popups->transform()));
    ui->AddPopup(BuildSelectFlagPopup(popups->transform()));
    ui->AddPopup(BuildRatingPopup(popups->transform()));
    ui->AddPopup(BuildInformationPopup(popups->transform()));
    ui->AddPopup(BuildUnlockGaragePopup(popups->transform()));
    ui->AddPopup(BuildUnlockTournamentPopup(popups->transform()));
    ui->AddPopup(BuildPausePopup(popups->transform()));
    ui->AddPopup(BuildComfortPopup(popups->transform()));
    ui->AddPopup(BuildItemUnlockPopup(popups->transform(), false));  // mission rewards
    // Its parent is the root, not the popup layer, and it is built last, so it covers the bars as
    // well.
    ui->SetProcessingPopup(BuildProcessingPopup(root->transform()));

    eng::GameObject* sceneObject = eng::GameObject::Create("MainSceneManager");
    // Kept inactive so that Start cannot run before the UI manager is set; Start needs it to open
    // the home page.
    sceneObject->SetActive(false);
    MainSceneManager* sceneManager = sceneObject->AddComponent<MainSceneManager>();
    sceneManager->SetUIManager(ui);
    sceneManager->gameManager = GameManager::Instance();
    sceneObject->AddComponent<MissionRewards>()->SetUIManager(ui);

    // The UI is switched on first, so its manager is awake when the scene manager starts and opens
    // the home page.
    root->SetActive(true);
    sceneObject->SetActive(true);
    return ui;
}

void InstallScreens(const ScreensSetup& setup) {
    // The car trial before a race: the UI bot declines it, or takes it when it takes videos.
    static const bool trialRow = [] {
        // A static initialiser runs once per process, so calling InstallScreens again does not add
        // the bot rows twice.
        AddUiBotRow({"TryPanel", "TryBackButton", "TryOkButton"});
        // A window that lost its focus paused the race: the bot plays on.
        AddUiBotRow({"PausePopup", "PauseResumeButton", ""});
        // Now and then a visit to the shop and the garage, as a player pays
        // for what the coins buy.
        AddShopBotRows();
        AddGarageBotRows();
        return true;
    }();
    (void)trialRow;
    // Comes before any screen is built, because builders read their texts at once, as the
    // processing popup does with "common.wait".
    Strings::ChooseLanguage();
    MainSceneOptions& options = mainSceneOptions();
    // Only ever switches the option on; startLevels = false leaves a value set elsewhere as it is.
    if (setup.startLevels) options.startLevelAtOnce = true;
    // The home page asks for the first level when it opens.
    options.loadNextLevelOnStart = false;
    // The HUD opens before the level starts and becomes the root page, so the home page is not
    // left beneath it to go back to. The level starts even when there is no UI manager.
    options.startLevel = [] {
        GameManager* gm = GameManager::Instance();
        if (AUIManager* ui = AUIManager::Current()) {
            ui->OpenPanel<GamePanel>();
            ui->SetCurrentPanelAsRoot();
        }
        if (gm) gm->StartLevel();
    };
    // The result popups come home as the leave button does, under their own fade.
    ResultFlow::openHome = [] {
        // Unlike ReturnHome, this neither fades nor loads a level; it only changes the page. When
        // levels start at once it does nothing, as there is no home page in that mode.
        AUIManager* ui = AUIManager::Current();
        if (!ui || mainSceneOptions().startLevelAtOnce) return;
        ui->OpenPanel<MainPanel>(true, false);
        ui->SetCurrentPanelAsRoot();
    };
    ResultFlow::showInterstitial = [] {
        if (MainSceneManager* scene = MainSceneManager::Current()) scene->ShowInterstitial();
    };
    // Presses the button of the result popup on screen and tells whether that worked. With no
    // popup, or one of the wrong kind for the result (a LosePopup when won is true), it gives
    // false and presses nothing.
    options.continueResult = [](bool won) {
        AUIManager* ui = AUIManager::Current();
        if (!ui) return false;
        if (won) {
            auto* popup = dynamic_cast<WinPopup*>(ui->activePopup());
            return popup && popup->CollectNow();
        }
        auto* popup = dynamic_cast<LosePopup*>(ui->activePopup());
        if (!popup) return false;
        popup->OnClickNoThanks();
        return true;
    };
    // A driving bot that gives up on a level leaves it by the HUD's leave button.
    DrivingBot::leaveLevel = [] { return UiDriver::Press("RestartButton"); };
    // Without an ad scheduler the request is only logged, and the delay is not used. The placement
    // is a view, so it is copied into a string for both uses.
    ScreenAds::openPlaqueAd = [](std::string_view placement, float delay) {
        if (NativeAdManger::HasInstance())
            NativeAdManger::Instance()->OpenPlaqueAd(std::string(placement), delay);
        else
            eng::LogInfo("Interstitial requested at \"" + std::string(placement) +
                         "\"; no ad scheduler in this run");
    };
    // Only registers the builder; the screens are made when the main scene is built. That is why
    // the hooks above fetch their managers on each call instead of capturing them.
    SetMainSceneExtra("screens", [](eng::Scene& scene) { BuildMainSceneScreens(scene); });
}

}  // namespace game
