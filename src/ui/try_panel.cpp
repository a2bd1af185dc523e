/*
 * Runs the trial offer from showing to race start. OnEnable picks the selected car and calls
 * ShowPanel, which slides the page in and has UpdatePage fill in name and gauges. The OK button
 * reaches HidePanel through the video's callback and the back button reaches it directly; its
 * slide-out ends in OnHideComplete, which opens the game page and starts the level. The click
 * blocker object is the shared state: while it is active, OK and HidePanel do nothing.
 */
#include "ui/try_panel.h"

#include <cctype>

#include "ads/native_ad_manger.h"
#include "app/application_manager.h"
#include "app/game_assets.h"
#include "app/game_datas.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "engine/widgets/ui_tweens.h"
#include "level/game_manager.h"
#include "ui/car_preview.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_manager.h"
#include "ui/game_panel.h"
#include "ui/garage_panel.h"
#include "ui/look/look.h"
#include "vehicle/car_stats.h"

namespace game {

namespace {

// Taken from the slide helper, so the bottom bar is built at the same height the slides use as its
// shown position.
constexpr float kBottomShownY = CarPageSlides::kBottomShownY;
constexpr int kGaugeCount = 3;

void SetActive(const eng::Handle<eng::GameObject>& go, bool active) {
    if (eng::GameObject* g = go.get()) g->SetActive(active);
}

}  // namespace

// The back button goes to the base class, while the OK button is kept here and connected in Awake.
// Clearing the gauge list first makes a second call replace the gauges instead of adding to them.
void TryPanel::SetParts(const Parts& p) {
    m_slides.back = p.backBtnRectTfm;
    SetBackButton(p.backBtn);
    m_OKBtn = p.OKBtn;
    m_slides.bottom = p.bottomContainer;
    m_slides.stats = p.statsContainer;
    m_carNameTxt = p.carNameTxt;
    m_statsGaugeArray.clear();
    for (CarStatGauge* gauge : p.statsGaugeArray) m_statsGaugeArray.emplace_back(gauge);
    txtTip = p.txtTip;
    m_blockClickGO = p.blockClickGO;
}

std::string TryPanel::carNameText() const {
    const eng::Text* t = m_carNameTxt.get();
    return t ? t->text : std::string();
}

// The blocker's active flag is the only record of whether clicks are allowed. A page without a
// blocker always counts as clickable.
bool TryPanel::CanClick() const {
    const eng::GameObject* blocker = m_blockClickGO.get();
    return !blocker || !blocker->activeSelf();
}

void TryPanel::SetCanClick(bool canClick) {
    SetActive(m_blockClickGO, !canClick);
}

void TryPanel::Awake() {
    AUIPanel::Awake();
    // Needs the parts from SetParts: with no OK button handed over, nothing is connected and no
    // error is raised.
    if (PushButton* ok = m_OKBtn.get()) m_ok = ok->onClick.Add([this] { OnClickOk(); });
    if (eng::RectTransform* back = m_slides.back.get())
        m_slides.backShown = back->anchoredPosition();
    // Lets the shared garage action switch this page's blocker too. The connection lasts until
    // OnDestroy, so it also acts while the page is disabled.
    m_canClick = GarageBtn::SetCanClickAction.Add([this](bool can) { SetCanClick(can); });
}

void TryPanel::OnDestroy() {
    AUIPanel::OnDestroy();
    m_ok.Disconnect();
    m_canClick.Disconnect();
}

void TryPanel::OnEnable() {
    if (CarPreview* preview = CarPreview::Current()) {
        preview->ShowPreview(CarPreview::MenuType::GARAGE, this);
        preview->SetCurrentEquippedGear();
    }
    // Read anew at each showing, so a car selected since the last one is picked up. Without game
    // data the first car, index 0, stands in.
    const GameDatas* datas = ApplicationManager::datas();
    m_currentHighlightedCarIndex = datas ? datas->selectedCar() : 0;
    ShowPanel();
}

void TryPanel::OnDisable() {
    StopAllSequences();
    m_slides.Kill();
}

void TryPanel::ShowPanel() {
    SetActive(txtTip, true);
    m_slides.SlideIn(this);
    // HidePanel leaves the blocker on and OnHideComplete does not lift it, so it has to be cleared
    // here. Otherwise a page shown a second time would ignore both OK and back.
    SetCanClick(true);
    UpdatePage();
}

void TryPanel::UpdatePage() {
    const GameDatas* datas = ApplicationManager::datas();
    const GameAssets* assets = ApplicationManager::assets();
    if (!datas || !assets) return;
    const auto& cars = assets->unlockableRealistCarScriptableArray;
    const int c = m_currentHighlightedCarIndex;
    // A selected index outside the car list leaves the page's texts and gauges as they were.
    if (c < 0 || c >= static_cast<int>(cars.size())) return;
    const UnlockableContentPtr& item = cars[static_cast<size_t>(c)];
    const auto& levels = datas->carLevels();
    // The saved levels may be fewer than the cars; a car without an entry counts as level 0. With
    // 5 levels saved, car index 5 gets 0.
    const int level = c < static_cast<int>(levels.size()) ? levels[static_cast<size_t>(c)] : 0;
    // The car's own stats with the trial's behind them.
    ShowCarOnPage(item, level, m_carNameTxt.get(), m_statsGaugeArray, &item->carDatas.tryCarStas);
}

void TryPanel::OnClickOk() {
    if (!CanClick()) return;
    // Without an ad manager the player only gets a notice. The page stays open and back still
    // leads to the race.
    if (!NativeAdManger::HasInstance()) {
        PlayerNotice(Strings::Get("ad.not_ready"));
        return;
    }
    // The video outlasts this call, so the callback holds a handle instead of `this`. If the page
    // is gone when the callback comes, neither the trial mode nor TryCars is touched.
    eng::Handle<TryPanel> self(this);
    NativeAdManger::Instance()->OpenAd(kTrialVideoPlacement, [self] {
        TryPanel* page = self.get();
        if (!page) return;
        // Trial mode has to be set before HidePanel, because the end of the slide-out starts the
        // level.
        ApplicationManager::SetTryModel(true);
        if (GameDatas* datas = ApplicationManager::datas()) datas->TryCars();
        eng::LogInfo("Car trial: the race is driven with the trial statistics");
        page->HidePanel();
    });
}

void TryPanel::OnBackButtonPressed() {
    HidePanel();
}

// Blocks clicks before sliding out, so a second back press during the slide returns at the first
// line and the race is started once.
void TryPanel::HidePanel() {
    if (!CanClick()) return;
    SetCanClick(false);
    SetActive(txtTip, false);
    if (CarPreview* preview = CarPreview::Current()) preview->HidePreview();
    eng::Handle<TryPanel> self(this);
    m_slides.SlideOut(this, [self] {
        if (TryPanel* page = self.get()) page->OnHideComplete();
    });
}

void TryPanel::OnHideComplete() {
    // The page switch comes before StartLevel, so the game page is already requested when the
    // level begins. The two steps are independent: with no UI manager the level still starts.
    if (AUIManager* ui = UIManager.get()) {
        ui->SetCurrentPanelAsRoot();
        ui->OpenPanel<GamePanel>(true, false);
    }
    if (GameManager* gm = GameManager::Instance()) gm->StartLevel();
}

// --- layout ----------------------------------------------------------------------------------

TryPanel* BuildTryPanel(eng::Transform* parent) {
    using namespace look;
    eng::GameObject* root = eng::CreateUiObject("TryPanel", parent);
    eng::EnsureRectTransform(*root)->SetStretchFull();
    eng::GameObject* veilGo = eng::CreateUiObject("TryVeil", root->transform());
    eng::EnsureRectTransform(*veilGo)->SetStretchFull();
    FrameVeil* veil = veilGo->AddComponent<FrameVeil>();
    veil->color = eng::Color{0.03f, 0.06f, 0.14f, 0.82f};
    // The clear window in the veil is centred across the page (-470 + 940 / 2 = 0) and runs from y
    // = 100 to 640, with its middle at 370.
    veil->hole = eng::Rect(-470.f, 370.f - 270.f, 940.f, 540.f);

    eng::GameObject* backGo =
        Element("TryBackBox", root->transform(), {0.f, 1.f}, {130.f, 130.f}, {40.f, -180.f});
    PushButton* back = IconButton("TryBackButton", backGo->transform(), {0.5f, 0.5f}, 124.f,
                                  {0.f, 0.f}, kSky, Icon::Back);
    eng::GameObject* titleGo =
        Element("TryTitle", root->transform(), {0.5f, 1.f}, {700.f, 120.f}, {0.f, -180.f});
    ShadowedLabel(titleGo, Strings::Get("try.title"), 72, kWhite);

    eng::GameObject* stats =
        Element("TryStats", root->transform(), {0.5f, 0.5f}, {1080.f, 420.f}, {0.f, 0.f});
    eng::GameObject* nameGo =
        Element("TryCarName", stats->transform(), {0.5f, 0.5f}, {940.f, 90.f}, {0.f, 45.f});
    eng::Text* carName = ShadowedLabel(nameGo, "", 60, kWhite);
    carName->gameObject()->name = "TryCarNameText";
    std::vector<CarStatGauge*> gauges;
    // Rows are 74 apart at y = -40, -114 and -188; with a height of 64 that leaves gaps of 10. The
    // captions come from the keys garage.stat.0 to garage.stat.2, so raising kGaugeCount needs
    // further strings.
    for (int i = 0; i < kGaugeCount; ++i)
        gauges.push_back(BuildCarStatGauge("TryGauge" + std::to_string(i), stats->transform(),
                                           {0.5f, 0.5f}, {900.f, 64.f},
                                           {0.f, -40.f - 74.f * static_cast<float>(i)},
                                           Strings::Get("garage.stat." + std::to_string(i))));

    eng::GameObject* bottom =
        Element("TryBottom", root->transform(), {0.5f, 0.f}, {1080.f, 420.f}, {0.f, kBottomShownY});
    eng::GameObject* tip =
        Element("TryTip", bottom->transform(), {0.5f, 1.f}, {960.f, 110.f}, {0.f, 0.f});
    Label(tip, Strings::Get("try.tip"), 44, kGold, true);
    // ActionButton takes the icon by pointer, and an enumerator has no address, hence the local.
    const Icon video = Icon::Video;
    PushButton* ok = ActionButton("TryOkButton", bottom->transform(), {0.5f, 0.5f}, {620.f, 170.f},
                                  {0.f, 0.f}, kGo, Strings::Get("try.ok"), 60, &video);
    ok->SetBouncing(true);
    eng::GameObject* skipGo =
        Element("TrySkip", bottom->transform(), {0.5f, 0.f}, {600.f, 80.f}, {0.f, 10.f});
    Label(skipGo, Strings::Get("try.skip"), 40, kWhite, false);

    // Stretched over the whole page with an invisible image. It starts inactive, which CanClick
    // reads as clicks allowed.
    eng::GameObject* blocker = eng::CreateUiObject("TryBlockClick", root->transform());
    eng::EnsureRectTransform(*blocker)->SetStretchFull();
    blocker->AddComponent<eng::Image>()->color = eng::Color::Clear();
    blocker->SetActive(false);

    TryPanel* page = root->AddComponent<TryPanel>();
    TryPanel::Parts parts;
    parts.backBtnRectTfm = eng::EnsureRectTransform(*backGo);
    parts.backBtn = back;
    parts.OKBtn = ok;
    parts.bottomContainer = eng::EnsureRectTransform(*bottom);
    parts.statsContainer = eng::EnsureRectTransform(*stats);
    parts.carNameTxt = carName;
    parts.statsGaugeArray = gauges;
    parts.txtTip = tip;
    parts.blockClickGO = blocker;
    page->SetParts(parts);
    return page;
}

}  // namespace game
