/*
 * Runs the garage page, where the player looks at cars, equips, buys and upgrades them, and builds
 * its widgets in code. Car buttons and page talk through static events: a tap on a button reaches
 * the page by OnClickGarageBtnAction, the page moves the highlight and runs UpdatePage, and that
 * ends by raising UpdateAllBtnAction so the buttons redraw. Ownership, levels and coins are read
 * afresh from GameDatas instead of being kept here. The blocker object behind SetCanClick locks
 * the page while a car unlocks or the page slides out. AddGarageBotRows at the end teaches the UI
 * bot to visit, buy, upgrade and leave.
 */
#include "ui/garage_panel.h"

#include <algorithm>
#include <cctype>

#include "ads/native_ad_manger.h"
#include "app/application_manager.h"
#include "app/authored_content.h"
#include "app/game_assets.h"
#include "app/game_config.h"
#include "app/game_datas.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "engine/widgets/ui_tweens.h"
#include "ui/car_preview.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_manager.h"
#include "ui/look/item_names.h"
#include "ui/look/look.h"
#include "ui/mission_rewards.h"
#include "ui/ui_bot.h"
#include "ui/ui_burst.h"
#include "vehicle/car_stats.h"

namespace game {

namespace {

// Added to the right row's shown x to get its hidden place, which HidePanel slides it to.
constexpr float kRightGroupOffsetX = 330.f;
constexpr float kBottomShownY = CarPageSlides::kBottomShownY;
constexpr int kGaugeCount = 3;

GameDatas* Datas() {
    return ApplicationManager::datas();
}

// Falls back to default settings while no config exists, so callers get a valid reference and need
// no null check. The fallback is static because the function returns it by reference.
const GameSettings& Settings() {
    static const GameSettings kDefaults{};
    const GameConfig* config = ApplicationManager::config();
    return config ? config->game : kDefaults;
}

/// The player's coins as the 32-bit signed number prices are compared with.
int32_t Coins() {
    // The cast keeps the low 32 bits of the balance, so 2147483648 reads as -2147483648, which is
    // below a price of 0 or more. Without save data the player counts as having 0 coins.
    const GameDatas* datas = Datas();
    return datas ? static_cast<int32_t>(static_cast<uint32_t>(datas->softCurrency())) : 0;
}

// Gives 0 without save data or for an index outside the stored levels, so a caller cannot tell an
// unknown car from one at level 0.
int32_t CarLevel(int index) {
    const GameDatas* datas = Datas();
    if (!datas || index < 0 || index >= static_cast<int>(datas->carLevels().size())) return 0;
    return datas->carLevels()[static_cast<size_t>(index)];
}

// HasInstance is asked first, so Instance is not called while there is no ad manager; that case
// simply counts as no video.
bool VideoReady() {
    return NativeAdManger::HasInstance() &&
           NativeAdManger::Instance()->IsAdReady(kGarageVideoPlacement);
}

// A handle that yields no object is skipped, which lets callers switch optional parts without
// testing each one.
void SetActive(const eng::Handle<eng::GameObject>& go, bool active) {
    if (eng::GameObject* g = go.get()) g->SetActive(active);
}

bool ActiveSelf(const eng::Handle<eng::GameObject>& go) {
    const eng::GameObject* g = go.get();
    return g && g->activeSelf();
}

/// The registered page of class `name`, or nullptr (pages other parts of the game may add).
AUIPanel* FindScreenPanel(const AUIManager& ui, std::string_view name) {
    return ui.FindPanel(name);
}

}  // namespace

// The text always goes to the log, but the player sees it as a pop-up tip just when the ad manager
// exists, because that class shows the tip.
void PlayerNotice(const std::string& text) {
    eng::LogWarning("Garage: " + text);
    if (NativeAdManger::HasInstance()) NativeAdManger::Instance()->PopTip(text);
}

// --- car button ------------------------------------------------------------------------------

void GarageBtn::SetParts(const Parts& p) {
    m_pushBtn = p.pushBtn;
    m_icon = p.icon;
    m_nameTxt = p.nameTxt;
    m_priceTxt = p.priceTxt;
    highlightedGO = p.highlightedGO;
    equippedTickGO = p.equippedTickGO;
    m_rvCache = p.rvCache;
    m_trophyCache = p.trophyCache;
    m_infoContainer = p.infoContainer;
    m_lockContainer = p.lockContainer;
    m_purchasableContainer = p.purchasableContainer;
    m_missionContainer = p.missionContainer;
    m_VIPContainer = p.VIPContainer;
    m_VIPWeeklyContainer = p.VIPWeeklyContainer;
    m_unlockFx = p.unlockFx;
    m_unlockPS = p.unlockPS;
}

// Subscribes to the shared refresh event, so one raise from the page or from another button makes
// this button work out its state again.
void GarageBtn::Awake() {
    m_updateAll = UpdateAllBtnAction.Add([this] { UpdateBtnStatus(); });
}

// The handlers capture a bare this, and UpdateAllBtnAction does not belong to one button. A
// subscription left behind would call into a destroyed button at the next refresh.
void GarageBtn::OnDestroy() {
    m_updateAll.Disconnect();
    m_click.Disconnect();
}

// Ties the button to one item and draws its first state. Null content is stored but changes
// nothing else, and UpdateBtnStatus then returns early as well. Without save data, or with a
// negative answer from GetContentIndex, the item index is 0.
void GarageBtn::SetButtonInfo(const UnlockableContentPtr& content, AUIManager* manager) {
    m_content = content;
    m_UIManager = manager;
    if (!content) return;
    m_type = content->contentType;
    m_claimType = content->claimType;
    m_itemIndex = 0;
    if (const GameDatas* datas = Datas())
        m_itemIndex = std::max(datas->GetContentIndex(content), 0);
    if (eng::Text* name = m_nameTxt.get()) name->text = ShownItemName(*content);
    if (PushButton* button = m_pushBtn.get()) {
        // The ad settings come before UpdateInteractableState so that it works from the new
        // values. Availability is set just for buttons that are ad buttons.
        button->SetAdButton(m_claimType == ClaimType::RV);
        if (button->AdButton())
            button->SetIsAdAvailable(ApplicationManager::canWatchRewardedVideo());
        button->UpdateInteractableState();
        // The old subscription is dropped first, so a second call with other content does not
        // leave two click handlers on one button.
        m_click.Disconnect();
        m_click = button->onClick.Add([this] { OnClickBtn(); });
    }
    UpdateBtnStatus();
}

// Asks the save data on each call instead of keeping a flag, so the answer is right straight after
// an unlock. No save data counts as not owned.
bool GarageBtn::IsUnlocked() const {
    const GameDatas* datas = Datas();
    return datas && datas->IsContentUnlocked(m_type, m_itemIndex, m_claimType);
}

// Compares with the selected car in the save data, not with the tick on the button, which the page
// moves separately.
bool GarageBtn::IsEquiped() const {
    const GameDatas* datas = Datas();
    return datas && datas->selectedCar() == m_itemIndex;
}

// Chooses the visible groups from ownership first and the claim type second. An owned item shows
// its info group, hides the claim groups and clears the price text, whatever way it was had.
// Highlight and tick are not touched here, since the page sets them through HighlightOnly.
void GarageBtn::UpdateBtnStatus() {
    if (!m_content) return;
    if (IsUnlocked()) {
        SetActive(m_infoContainer, true);
        for (auto* group : {&m_lockContainer, &m_purchasableContainer, &m_trophyCache, &m_rvCache,
                            &m_missionContainer, &m_VIPContainer, &m_VIPWeeklyContainer})
            SetActive(*group, false);
        if (eng::Text* price = m_priceTxt.get()) price->text.clear();
        return;
    }
    SetActive(m_infoContainer, false);
    if (m_claimType == ClaimType::Shop) {
        const int32_t price = m_content->carPrice;
        if (eng::Text* t = m_priceTxt.get()) t->text = std::to_string(price);
        // Exactly one of the two groups is on for a coin car. With a price of 500, 499 coins show
        // the lock and 500 coins show the purchasable group.
        SetActive(m_lockContainer, Coins() < price);
        SetActive(m_purchasableContainer, Coins() >= price);
    } else {
        // A mission car shows how far the player is ("12/30").
        if (eng::Text* t = m_priceTxt.get()) {
            t->text.clear();
            if (m_claimType == ClaimType::Mission && m_content->mission)
                if (const GameDatas* datas = Datas()) {
                    const MissionProgress p = ProgressOf(datas->savedDatas(), *m_content->mission);
                    t->text = std::to_string(p.value) + "/" + std::to_string(p.count);
                }
        }
        SetActive(m_lockContainer, false);
        SetActive(m_purchasableContainer, false);
    }
    // The video badge needs a loaded ad as well as the claim type, so a video car shows no badge
    // while no ad is ready. The other badges below depend on the claim type alone.
    SetActive(m_rvCache, m_claimType == ClaimType::RV && VideoReady());
    SetActive(m_trophyCache, m_claimType == ClaimType::Tournament);
    SetActive(m_missionContainer, m_claimType == ClaimType::Mission);
    SetActive(m_VIPContainer, m_claimType == ClaimType::VIP);
    SetActive(m_VIPWeeklyContainer, false);
}

// Reads the state back from the objects themselves, so it tells what the button was last set to
// show and not what the save data would now give. A part that is not there reads as false.
GarageBtn::Status GarageBtn::status() const {
    Status s;
    s.info = ActiveSelf(m_infoContainer);
    s.lock = ActiveSelf(m_lockContainer);
    s.purchasable = ActiveSelf(m_purchasableContainer);
    s.trophy = ActiveSelf(m_trophyCache);
    s.video = ActiveSelf(m_rvCache);
    s.mission = ActiveSelf(m_missionContainer);
    s.vip = ActiveSelf(m_VIPContainer);
    s.vipWeekly = ActiveSelf(m_VIPWeeklyContainer);
    s.highlighted = ActiveSelf(highlightedGO);
    s.tick = ActiveSelf(equippedTickGO);
    if (const eng::Text* t = m_priceTxt.get()) s.text = t->text;
    return s;
}

void GarageBtn::SetIconTint(eng::Color tint) {
    if (eng::Image* icon = m_icon.get()) icon->color = tint;
}

void GarageBtn::SetHighlighted(bool on) {
    SetActive(highlightedGO, on);
}
void GarageBtn::SetEquippedTick(bool on) {
    SetActive(equippedTickGO, on);
}

// With equip false this is just a refresh of the buttons. With true the item must already be
// owned: otherwise the player gets a notice and no refresh is raised.
void GarageBtn::EquipItem(bool equip) {
    if (equip) {
        GameDatas* datas = Datas();
        if (!datas) return;
        if (!IsUnlocked()) {
            PlayerNotice(Strings::Get("garage.refused.not_owned"));
            return;
        }
        datas->SetCurrentUnlockableContent(m_type, m_itemIndex);
    }
    UpdateAllBtnAction.Raise();
}

// What happens first depends on the car: an owned one is equipped, a VIP one raises the VIP event,
// a video one starts the ad. Coin, mission and tournament cars do nothing here and are not bought
// by a tap.
void GarageBtn::OnClickBtn() {
    if (!IsEquiped()) {
        if (IsUnlocked())
            EquipItem(true);
        else if (m_claimType == ClaimType::VIP)
            OnClickVIPGarageBtn.Raise();
        else if (m_claimType == ClaimType::RV)
            OnClickRV();
    }
    // Raised for owned and unowned cars alike, so the page can show the price or the claim hint of
    // a car the player does not have.
    OnClickGarageBtnAction.Raise(m_itemIndex);
}

void GarageBtn::OnClickRV() {
    if (!NativeAdManger::HasInstance()) {
        PlayerNotice(Strings::Get("ad.not_ready"));
        return;
    }
    // The callback runs after the video, when the button may be gone. It therefore holds a handle
    // and does nothing if the button no longer exists; a captured this could dangle.
    eng::Handle<GarageBtn> self(this);
    NativeAdManger::Instance()->OpenAd(kGarageVideoPlacement, [self] {
        GarageBtn* button = self.get();
        if (!button) return;
        // Taps are blocked before the car is handed over; the Unlock sequence allows them again at
        // its end.
        SetCanClickAction.Raise(false);
        if (GameDatas* datas = Datas()) datas->UnlockContent(button->m_type, button->m_itemIndex);
        button->UnlockAndEquipNewItem();
    });
}

void GarageBtn::OnRVUnlockCar(bool rewarded) {
    if (!rewarded) {
        SetCanClickAction.Raise(true);
        return;
    }
    if (GameDatas* datas = Datas()) datas->UnlockContent(m_type, m_itemIndex);
    UnlockAndEquipNewItem();
}

// Shared end of buying and of watching a video; it takes no payment, so the caller must have
// settled that. Ownership and selection are written before the animation starts, so the car is
// kept even if the sequence is cut short. An unlock still running on this button is stopped first.
void GarageBtn::UnlockAndEquipNewItem() {
    GameDatas* datas = Datas();
    if (!datas) return;
    datas->UnlockContent(m_type, m_itemIndex);
    datas->SetSelectedCar(m_itemIndex);
    datas->SetDirty(true);
    m_unlock.Stop();
    m_unlock = StartSequence(Unlock());
}

// Plays the unlock in about 1.5 seconds: the glow at 0, the burst and the page refresh at 0.7, the
// punch at 1.0, the glow off at 1.5, and clicks allowed one frame later. HidePanel refuses while
// clicks are blocked, so the back button cannot close the page in between.
eng::Sequence GarageBtn::Unlock() {
    SetCanClickAction.Raise(false);
    SetActive(m_unlockFx, true);
    co_await eng::WaitSeconds(0.7f);
    if (eng::GameObject* ps = m_unlockPS.get())
        if (UiBurst* burst = ps->GetComponent<UiBurst>()) burst->Play();
    // EquipItem refuses items that are not owned, so it relies on UnlockAndEquipNewItem having
    // recorded the unlock before starting this sequence.
    EquipItem(true);
    // Makes the page move highlight and tick to the new car and run UpdatePage, which replaces the
    // buy button with the upgrade price. Until this moment the page still shows the car as it was
    // before.
    OnClickGarageBtnAction.Raise(m_itemIndex);
    co_await eng::WaitSeconds(0.3f);
    eng::Tween::PunchScale(transform(), eng::Vec3(0.2f), 0.5f, 3, 0.3f).SetLink(this);
    co_await eng::WaitSeconds(0.5f);
    SetActive(m_unlockFx, false);
    co_await eng::WaitFrame();
    // If the sequence is stopped before this line the blocker stays on; ShowPanel clears it when
    // the page next opens.
    SetCanClickAction.Raise(true);
}

// --- page ------------------------------------------------------------------------------------

void GaragePanel::SetParts(const Parts& p) {
    m_slides.back = p.backBtnRectTfm;
    SetBackButton(p.backBtn);
    m_buyNewCarBtn = p.buyNewCarBtn;
    m_upgradeBtn = p.upgradeBtn;
    m_freeMoneyRVBtn = p.freeMoneyRVBtn;
    m_shopTabBtn = p.shopTabBtn;
    m_shopNotificationGO = p.shopNotificationGO;
    m_slides.bottom = p.bottomContainer;
    m_slides.stats = p.statsContainer;
    m_rightBtnContainer = p.rightBtnContainer;
    m_garageBtnParent = p.garageBtnParent;
    m_carNameTxt = p.carNameTxt;
    // Cleared before filling so that a second call does not list gauges twice.
    m_statsGaugeArray.clear();
    for (CarStatGauge* gauge : p.statsGaugeArray) m_statsGaugeArray.emplace_back(gauge);
    m_statGaugeContainer = p.statGaugeContainer;
    m_statBtnContainer = p.statBtnContainer;
    m_blockClickGO = p.blockClickGO;
    m_maxLevelTxt = p.maxLevelTxt;
    m_claimHintTxt = p.claimHintTxt;
}

CarPreview* GaragePanel::Preview() const {
    return CarPreview::Current();
}

// Returns nullptr for an index outside the list, and also when the handle no longer yields a
// button, so callers need a single null test.
GarageBtn* GaragePanel::garageBtn(int index) const {
    if (index < 0 || index >= static_cast<int>(m_garageBtns.size())) return nullptr;
    return m_garageBtns[static_cast<size_t>(index)].get();
}

// The hint counts as shown by the state of the text's parent, the box that UpdatePage switches.
// With the box off the result is empty.
std::string GaragePanel::claimHintText() const {
    const eng::Text* t = m_claimHintTxt.get();
    const eng::Transform* box = t ? t->transform()->parent() : nullptr;
    return t && box && box->gameObject()->activeSelf() ? t->text : std::string();
}

std::string GaragePanel::carNameText() const {
    const eng::Text* t = m_carNameTxt.get();
    return t ? t->text : std::string();
}

bool GaragePanel::priceGroupShown() const {
    return ActiveSelf(m_statBtnContainer);
}

bool GaragePanel::shopBadgeShown() const {
    return ActiveSelf(m_shopNotificationGO);
}

// Records the resting positions, makes the car buttons, then connects the handlers. The positions
// must be read before a slide moves the containers, because later slides return to them.
void GaragePanel::Awake() {
    AUIPanel::Awake();
    if (eng::RectTransform* back = m_slides.back.get())
        m_slides.backShown = back->anchoredPosition();
    if (eng::RectTransform* right = m_rightBtnContainer.get()) {
        // Entry 1 is the place on the page and entry 0 the place off to the right. A row resting
        // at x 0 is hidden at x 330, with the same y.
        m_rightBtnsStartPoses[1] = right->anchoredPosition();
        m_rightBtnsStartPoses[0] = right->anchoredPosition() + eng::Vec2(kRightGroupOffsetX, 0.f);
    }
    m_garageBtns.clear();
    CreateGarageButtons();
    if (PushButton* b = m_upgradeBtn.get())
        m_upgradeClick = b->onClick.Add([this] { OnClickUpgradeBtn(); });
    if (PushButton* b = m_freeMoneyRVBtn.get())
        m_freeClick = b->onClick.Add([this] { OnClickFreeMoneyRV(); });
    if (PushButton* b = m_buyNewCarBtn.get())
        m_buyClick = b->onClick.Add([this] { OnClickBuyNewCar(); });
    if (PushButton* b = m_shopTabBtn.get()) m_shopClick = b->onClick.Add([this] { OnClickShop(); });
    // This event and the next two are static and shared, so the page hears them without knowing
    // which button or which part of the game raised them.
    m_canClick = GarageBtn::SetCanClickAction.Add([this](bool can) { SetCanClick(can); });
    m_clickCar = GarageBtn::OnClickGarageBtnAction.Add(
        [this](int index) { OnClickGarageBtnSetEquipAndHighlightedCar(index); });
    m_equip = GameDatas::onEquipUnlockableContentAction.Add(
        [this](const UnlockableContentPtr& content) { OnEquipUnlockableContent(content); });
}

// Drops the handlers, which capture a bare this; the car button and save data events can still be
// raised after the page is gone.
void GaragePanel::OnDestroy() {
    AUIPanel::OnDestroy();
    m_upgradeClick.Disconnect();
    m_freeClick.Disconnect();
    m_buyClick.Disconnect();
    m_shopClick.Disconnect();
    m_canClick.Disconnect();
    m_clickCar.Disconnect();
    m_equip.Disconnect();
}

// Every opening starts on the equipped car, even if another one was being looked at when the page
// closed.
void GaragePanel::OnEnable() {
    if (CarPreview* preview = Preview()) {
        preview->ShowPreview(CarPreview::MenuType::GARAGE, this);
        preview->SetCurrentEquippedGear();
    }
    const GameDatas* datas = Datas();
    m_currentHighlightedCarIndex = datas ? datas->selectedCar() : 0;
    HighlightOnly(m_currentHighlightedCarIndex, true);
    // HidePanel leaves the right row at its hidden place. The tween is killed before the row is
    // put back, since one still running would carry it away again.
    m_rightBtnsTween.Kill();
    if (eng::RectTransform* right = m_rightBtnContainer.get())
        right->SetAnchoredPosition(m_rightBtnsStartPoses[1]);
    SetActive(m_shopNotificationGO, datas && datas->HasShopPurchaseAvailable());
    ShowPanel();
}

void GaragePanel::OnDisable() {
    StopAllSequences();
    m_rightBtnsTween.Kill();
    m_slides.Kill();
}

// Walks all the buttons so that the old highlight goes off as the new one comes on; an index that
// matches no button leaves none highlighted. The highlight marks the car looked at and the tick
// the car equipped, which is why the tick moves just on request.
void GaragePanel::HighlightOnly(int index, bool moveTick) {
    for (size_t i = 0; i < m_garageBtns.size(); ++i) {
        GarageBtn* button = m_garageBtns[i].get();
        if (!button) continue;
        const bool on = static_cast<int>(i) == index;
        button->SetHighlighted(on);
        if (moveTick) button->SetEquippedTick(on);
    }
}

void GaragePanel::ShowPanel() {
    m_slides.SlideIn(this);
    // Lifts the block that HidePanel set; nothing on the way out clears it.
    SetCanClick(true);
    UpdatePage();
}

// Redraws the page for the highlighted car from current data, and is called after a change of car,
// level or coins. Without save data or assets it leaves the page as it was.
void GaragePanel::UpdatePage() {
    const GameDatas* datas = Datas();
    const GameAssets* assets = ApplicationManager::assets();
    if (!datas || !assets) return;
    const auto& cars = assets->unlockableRealistCarScriptableArray;
    // A highlighted index that does not fit the list falls back to the first car. The empty list
    // is tested after this, so the indexing below has an entry to read.
    if (m_currentHighlightedCarIndex < 0 ||
        m_currentHighlightedCarIndex >= static_cast<int>(cars.size()))
        m_currentHighlightedCarIndex = 0;
    if (cars.empty()) return;
    const int c = m_currentHighlightedCarIndex;
    const UnlockableContentPtr& content = cars[static_cast<size_t>(c)];
    const int32_t level = CarLevel(c);
    const int top = Settings().carUpgradeCount;

    // The shown level's stats with the next level's behind them.
    const bool hasNext = level < top;
    // Stats for a next level are fetched just below the top. With carUpgradeCount 5, a car at
    // level 4 compares with level 5, and a car at level 5 passes nullptr and shows its own stats
    // alone.
    const CarStats next = hasNext ? GetCarStat(content->carDatas, level + 1) : CarStats{};
    ShowCarOnPage(content, level, m_carNameTxt.get(), m_statsGaugeArray, hasNext ? &next : nullptr);
    SetActive(m_shopNotificationGO, datas->HasShopPurchaseAvailable());

    const int32_t coins = Coins();
    PushButton* buy = m_buyNewCarBtn.get();
    PushButton* upgrade = m_upgradeBtn.get();
    PushButton* free = m_freeMoneyRVBtn.get();
    const bool owned = datas->IsContentUnlocked(UnlockableContentType::CAR, c, content->claimType);
    // How a car that is not sold is had: its mission and progress, or VIP.
    if (eng::Text* hint = m_claimHintTxt.get()) {
        std::string text;
        if (!owned && content->claimType == ClaimType::Mission)
            text = MissionProgressText(*content, datas->savedDatas());
        else if (!owned && content->claimType == ClaimType::VIP)
            text = Strings::Get("garage.vip");
        hint->text = text;
        // The text sits inside a box, so the box is switched and not the text. An empty text hides
        // the box, which keeps a bare background off the page for coin cars and owned cars.
        if (eng::Transform* box = hint->transform()->parent())
            box->gameObject()->SetActive(!text.empty());
    }
    if (owned) {
        if (hasNext) {
            SetActive(m_statBtnContainer, true);
            const auto& prices = Settings().upgradePricesArray;
            // The current level is the index of the next price: entry 0 pays for the step from
            // level 0 to 1. A level outside the table gives 0, the same rule OnClickUpgradeBtn
            // uses.
            m_currentPrice = level >= 0 && level < static_cast<int>(prices.size())
                                 ? prices[static_cast<size_t>(level)]
                                 : 0;
            if (upgrade) {
                upgrade->gameObject()->SetActive(true);
                upgrade->SetText(std::to_string(m_currentPrice));
                upgrade->SetIsInteractable(coins >= m_currentPrice);
            }
            if (buy) buy->gameObject()->SetActive(false);
            // Free coins are offered just when the player is short and a video is ready. At a
            // price of 500 the button may show with 499 coins but not with 500, where the upgrade
            // itself can be pressed.
            if (free) free->gameObject()->SetActive(coins < m_currentPrice && VideoReady());
            if (eng::Text* max = m_maxLevelTxt.get()) max->gameObject()->SetActive(false);
        } else {
            SetActive(m_statBtnContainer, false);
            if (eng::Text* max = m_maxLevelTxt.get()) max->gameObject()->SetActive(true);
        }
    } else {
        SetActive(m_statBtnContainer, true);
        if (eng::Text* max = m_maxLevelTxt.get()) max->gameObject()->SetActive(false);
        m_currentPrice = content->carPrice;
        if (upgrade) upgrade->gameObject()->SetActive(false);
        const bool coinCar = content->claimType == ClaimType::Shop;
        if (buy) {
            // Cars had by a video, a tournament, a mission or VIP are not sold.
            buy->gameObject()->SetActive(coinCar);
            buy->SetText(std::to_string(m_currentPrice));
            buy->SetIsInteractable(coins >= m_currentPrice);
        }
        if (free) free->gameObject()->SetActive(coinCar && coins < m_currentPrice && VideoReady());
    }
    // Coins or ownership may have changed, so the car buttons redraw their lock and price groups
    // too. UpdateBtnStatus raises nothing itself, so this does not loop.
    GarageBtn::UpdateAllBtnAction.Raise();
}

// The blocker's active state is itself the lock: there is no separate flag to keep in step, and
// CanClick reads the same object back.
void GaragePanel::SetCanClick(bool canClick) {
    SetActive(m_blockClickGO, !canClick);
}

bool GaragePanel::CanClick() const {
    return !ActiveSelf(m_blockClickGO);
}

// The shop page is looked up by name at the moment of the tap; if none is registered the player
// gets a notice instead.
void GaragePanel::OnClickShop() {
    AUIManager* ui = UIManager.get();
    if (!ui || !CanClick()) return;
    if (AUIPanel* shop = FindScreenPanel(*ui, "ShopPanel"))
        ui->OpenPanel(shop);
    else
        PlayerNotice(Strings::Get("garage.shop_soon"));
}

// Follows a tap on a car and also the end of an unlock. An owned car gets highlight, tick and
// selection; another one gets the highlight alone. With car 2 equipped, a tap on unowned car 5
// shows the price of 5 while the tick and the selected car stay at 2.
void GaragePanel::OnClickGarageBtnSetEquipAndHighlightedCar(int index) {
    m_currentHighlightedCarIndex = index;
    GameDatas* datas = Datas();
    const GameAssets* assets = ApplicationManager::assets();
    if (datas && assets && index >= 0 &&
        index < static_cast<int>(assets->unlockableRealistCarScriptableArray.size()) &&
        datas->IsContentUnlocked(
            assets->unlockableRealistCarScriptableArray[static_cast<size_t>(index)])) {
        HighlightOnly(index, true);
        if (datas->selectedCar() != index) datas->SetSelectedCar(index);
    } else {
        HighlightOnly(index, false);
    }
    UpdatePage();
}

// Checks ownership, claim type and coins again, because the button shows the state of the last
// UpdatePage. Ownership is recorded before the method returns, so a second tap is refused as
// already owned and does not pay twice.
void GaragePanel::OnClickBuyNewCar() {
    GarageBtn* button = garageBtn(m_currentHighlightedCarIndex);
    GameDatas* datas = Datas();
    if (!button || !datas || !button->content()) return;
    if (button->IsUnlocked()) {
        PlayerNotice(Strings::Get("garage.refused.owned"));
        return;
    }
    if (button->content()->claimType != ClaimType::Shop) {
        PlayerNotice(Strings::Get("garage.refused.not_for_sale"));
        return;
    }
    const int32_t price = button->content()->carPrice;
    // A negative price is refused because the payment is cast to an unsigned 64-bit number, where
    // -1 would become 18446744073709551615.
    if (Coins() < price || price < 0) {
        PlayerNotice(Strings::Get("garage.refused.coins"));
        UpdatePage();
        return;
    }
    ApplicationManager::RemoveSoftCurrency(static_cast<uint64_t>(price));
    eng::LogInfo("Garage: bought car " + std::to_string(m_currentHighlightedCarIndex) + " for " +
                 std::to_string(price) + " coins");
    // The page is not refreshed here: the Unlock sequence started by this call raises the event
    // that does it, 0.7 seconds later.
    button->UnlockAndEquipNewItem();
}

// Tests ownership, top level and coins in that order, each refusal with its own notice. The last
// two also refresh the page, as its buttons were evidently out of date.
void GaragePanel::OnClickUpgradeBtn() {
    GameDatas* datas = Datas();
    const GameAssets* assets = ApplicationManager::assets();
    if (!datas || !assets) return;
    const int c = m_currentHighlightedCarIndex;
    const auto& cars = assets->unlockableRealistCarScriptableArray;
    if (c < 0 || c >= static_cast<int>(cars.size())) return;
    if (!datas->IsContentUnlocked(cars[static_cast<size_t>(c)])) {
        PlayerNotice(Strings::Get("garage.refused.not_owned"));
        return;
    }
    const int32_t level = CarLevel(c);
    if (level >= Settings().carUpgradeCount) {
        PlayerNotice(Strings::Get("garage.refused.top"));
        UpdatePage();
        return;
    }
    const auto& prices = Settings().upgradePricesArray;
    // Level and price are taken before the upgrade changes them. A car at level 2 pays entry 2 of
    // the table and is logged as reaching level 3.
    const int32_t price = level >= 0 && level < static_cast<int>(prices.size())
                              ? prices[static_cast<size_t>(level)]
                              : 0;
    if (Coins() < price) {
        PlayerNotice(Strings::Get("garage.refused.coins"));
        UpdatePage();
        return;
    }
    ApplicationManager::RemoveSoftCurrency(static_cast<uint64_t>(price));
    datas->UpgradeCars(c);
    eng::LogInfo("Garage: car " + std::to_string(c) + " upgraded to level " +
                 std::to_string(level + 1) + " for " + std::to_string(price) + " coins");
    // The page is updated first, so the gauges already hold the new level's stats when their
    // effect plays.
    UpdatePage();
    for (const auto& gauge : m_statsGaugeArray)
        if (CarStatGauge* g = gauge.get()) g->ShowFx();
}

void GaragePanel::OnClickFreeMoneyRV() {
    if (!NativeAdManger::HasInstance()) {
        PlayerNotice(Strings::Get("ad.not_ready"));
        return;
    }
    // The page can be destroyed while the video runs, so the callback goes through a handle and
    // pays out just if the page is still there.
    eng::Handle<GaragePanel> self(this);
    NativeAdManger::Instance()->OpenAd(kGarageVideoPlacement, [self] {
        if (GaragePanel* page = self.get()) page->GainMoney();
    });
}

// Pays the video's coins and then refreshes, since the new balance may be enough. With 300 coins,
// a price of 500 and a gain of 250, the player has 550 and the price button becomes pressable.
void GaragePanel::GainMoney() {
    ApplicationManager::AddSoftCurrency(Settings().softGainByMoneyRV);
    UpdatePage();
}

void GaragePanel::ItemUnlockPClaimRV(bool rewarded) {
    if (rewarded) GainMoney();
}

void GaragePanel::OnEquipUnlockableContent(const UnlockableContentPtr& content) {
    // The save data can raise the equip event while this page is closed, and the preview should
    // then not be changed from here.
    if (!gameObject()->activeInHierarchy()) return;
    if (CarPreview* preview = Preview()) preview->EquipUnlockableContent(content);
}

void GaragePanel::OnBackButtonPressed() {
    HidePanel();
}

// Starts the way out and locks the page until the next ShowPanel, so a second press of back does
// nothing. The page change waits for the slide to end: OnHideComplete runs as its callback.
void GaragePanel::HidePanel() {
    if (!CanClick()) return;  // already on its way out, or a car is unlocking
    SetCanClick(false);
    // Switched off at once; UpdatePage decides again on the next opening whether it is shown.
    if (PushButton* free = m_freeMoneyRVBtn.get()) free->gameObject()->SetActive(false);
    if (CarPreview* preview = Preview()) preview->HidePreview();
    if (eng::RectTransform* right = m_rightBtnContainer.get()) {
        m_rightBtnsTween.Kill();
        m_rightBtnsTween = eng::UiTween::AnchorPos(right, m_rightBtnsStartPoses[0], 0.3f)
                               .SetEase(eng::Ease::OutQuad)
                               .SetLink(this);
    }
    eng::Handle<GaragePanel> self(this);
    m_slides.SlideOut(this, [self] {
        if (GaragePanel* page = self.get()) page->OnHideComplete();
    });
}

// Goes to the main page and makes that the root; where no main page is registered it returns to
// the page that was open before.
void GaragePanel::OnHideComplete() {
    AUIManager* ui = UIManager.get();
    if (!ui) return;
    if (AUIPanel* home = FindScreenPanel(*ui, "MainPanel")) {
        ui->OpenPanel(home);
        ui->SetCurrentPanelAsRoot();
    } else {
        ui->ReOpenPreviousPanel();
    }
}

// --- layouts ---------------------------------------------------------------------------------

namespace {

constexpr int kButtonColumns = 4;
constexpr eng::Vec2 kCarButtonSize{240.f, 164.f};
constexpr float kCarButtonGap = 12.f;
/// The rows start this far above the bottom bar's top, so that the second
/// row stays over the bottom banner's band.
constexpr float kCarRowsRaise = 44.f;

// A group fills its parent, so children placed in it keep the same coordinates as if they sat in
// the parent, and one switch shows or hides them together.
eng::GameObject* Group(const std::string& name, eng::Transform* parent, bool active = true) {
    eng::GameObject* go = eng::CreateUiObject(name, parent);
    eng::EnsureRectTransform(*go)->SetStretchFull();
    go->SetActive(active);
    return go;
}

eng::GameObject* Badge(const std::string& name, eng::Transform* parent, look::Icon icon,
                       eng::Vec2 anchor, eng::Vec2 position, float size, eng::Color tint) {
    eng::GameObject* go = look::Element(name, parent, anchor, {size, size}, position);
    look::IconImage(go, icon, tint);
    return go;
}

/// One car button: the car's icon and name, and the groups of its states.
GarageBtn* BuildGarageBtn(eng::Transform* parent, int index) {
    using namespace look;
    const int col = index % kButtonColumns, row = index / kButtonColumns;
    // Four buttons of 240 with three gaps of 12 make a row 996 wide, centred on the parent. The
    // columns get x -378, -126, 126 and 378, and the first two rows y -38 and -214, so index 5
    // lies at (-126, -214).
    const float width = kButtonColumns * kCarButtonSize.x + (kButtonColumns - 1) * kCarButtonGap;
    const eng::Vec2 position{
        -width * 0.5f + kCarButtonSize.x * 0.5f + col * (kCarButtonSize.x + kCarButtonGap),
        kCarRowsRaise - kCarButtonSize.y * 0.5f - row * (kCarButtonSize.y + kCarButtonGap)};
    const std::string name = "GaragePanel_GarageBtn" + std::to_string(index);
    eng::GameObject* go = Element(name, parent, {0.5f, 1.f}, kCarButtonSize, position);
    eng::Image* hit = go->AddComponent<eng::Image>();
    // The image is invisible and serves as the area that takes the tap. The visible parts go into
    // a separate body, which is the element given to the button for its animation.
    hit->color = eng::Color::Clear();
    PushButton* button = go->AddComponent<PushButton>();
    eng::GameObject* body = Group(name + "Body", go->transform());
    button->SetAnimatedElement(body->transform());
    // The highlight is 8 units larger than the card on each side, and its corner radius grows by
    // the same 8, so the two outlines run parallel.
    eng::GameObject* highlight = Element(name + "Highlight", body->transform(), {0.5f, 0.5f},
                                         kCarButtonSize + eng::Vec2(16.f, 16.f), {0.f, 0.f});
    CardBackground(highlight, kGold, kCardRadius + 8.f, false);
    CardBackground(body, kInk);
    eng::GameObject* iconGo =
        Element(name + "Icon", body->transform(), {0.5f, 1.f}, {110.f, 88.f}, {0.f, -10.f});
    eng::Image* icon = IconImage(iconGo, Icon::Car);
    eng::GameObject* nameGo =
        Element(name + "Name", body->transform(), {0.5f, 0.f}, {230.f, 52.f}, {0.f, 10.f});
    eng::Text* nameTxt = Label(nameGo, "", 34, kWhite, true);

    eng::GameObject* info = Group(name + "Info", body->transform());
    eng::GameObject* lock = Group(name + "Lock", body->transform(), false);
    eng::GameObject* veil =
        Element(name + "LockVeil", lock->transform(), {0.5f, 0.5f}, kCarButtonSize, {0.f, 0.f});
    CardBackground(veil, eng::Color{0.f, 0.f, 0.f, 0.45f}, kCardRadius, false);
    eng::GameObject* purchasable = Group(name + "Purchasable", body->transform(), false);
    Badge(name + "CoinBadge", purchasable->transform(), Icon::Coin, {0.f, 1.f}, {4.f, -4.f}, 52.f,
          kWhite);
    eng::GameObject* priceGo =
        Element(name + "Price", body->transform(), {0.5f, 0.5f}, {200.f, 50.f}, {0.f, -14.f});
    eng::Text* price = ShadowedLabel(priceGo, "", 40, kGold);
    price->gameObject()->name = name + "PriceText";
    // The video, trophy, flag and crown badges share the top right corner. That works because an
    // item has one claim type and UpdateBtnStatus shows at most one of them.
    eng::GameObject* rv = Badge(name + "Video", body->transform(), Icon::Video, {1.f, 1.f},
                                {-6.f, -6.f}, 60.f, kWhite);
    eng::GameObject* trophy = Badge(name + "Trophy", body->transform(), Icon::Trophy, {1.f, 1.f},
                                    {-6.f, -6.f}, 60.f, kWhite);
    eng::GameObject* mission = Badge(name + "Mission", body->transform(), Icon::Flag, {1.f, 1.f},
                                     {-6.f, -6.f}, 60.f, kWhite);
    eng::GameObject* vip =
        Badge(name + "VIP", body->transform(), Icon::Crown, {1.f, 1.f}, {-6.f, -6.f}, 60.f, kGold);
    eng::GameObject* vipWeekly = Badge(name + "VIPWeekly", body->transform(), Icon::Crown,
                                       {0.f, 1.f}, {6.f, -6.f}, 50.f, kGem);
    eng::GameObject* tick =
        Element(name + "Tick", body->transform(), {0.f, 1.f}, {58.f, 58.f}, {6.f, -6.f});
    CardBackground(tick, kGo, 29.f, false);
    Label(tick, "✓", 44, kWhite, true);
    eng::GameObject* fx = Group(name + "UnlockFx", body->transform(), false);
    CardBackground(fx, eng::Color{1.f, 1.f, 1.f, 0.35f}, kCardRadius, false);
    eng::GameObject* ps =
        Element(name + "UnlockBurst", body->transform(), {0.5f, 0.5f}, {10.f, 10.f}, {0.f, 0.f});
    UiBurst* burst = ps->AddComponent<UiBurst>();
    burst->sprite = IconSprite(Icon::Coin);
    // Badge and Element take no active flag, unlike Group, so these parts are switched off here
    // until the button's state is known.
    for (eng::GameObject* badge : {rv, trophy, mission, vip, vipWeekly, tick, highlight})
        badge->SetActive(false);

    GarageBtn* car = go->AddComponent<GarageBtn>();
    GarageBtn::Parts parts;
    parts.pushBtn = button;
    parts.icon = icon;
    parts.nameTxt = nameTxt;
    parts.priceTxt = price;
    parts.highlightedGO = highlight;
    parts.equippedTickGO = tick;
    parts.rvCache = rv;
    parts.trophyCache = trophy;
    parts.infoContainer = info;
    parts.lockContainer = lock;
    parts.purchasableContainer = purchasable;
    parts.missionContainer = mission;
    parts.VIPContainer = vip;
    parts.VIPWeeklyContainer = vipWeekly;
    parts.unlockFx = fx;
    parts.unlockPS = ps;
    car->SetParts(parts);
    return car;
}

/// The car's colour on its button: its model's paint.
eng::Color CarTint(int index) {
    static const eng::Color kTints[] = {
        eng::Color::FromHex(0xF28C28), eng::Color::FromHex(0xC9B27C), eng::Color::FromHex(0x7BC043),
        eng::Color::FromHex(0x2F6FB3), eng::Color::FromHex(0xF5F5F0), eng::Color::FromHex(0xD7263D),
        eng::Color::FromHex(0xE3A33B), eng::Color::FromHex(0x3FA39A)};
    // Tints repeat after the eighth car: index 8 gets the colour of index 0.
    return kTints[static_cast<size_t>(index) % std::size(kTints)];
}

}  // namespace

// Button i is made from car i, and the page uses one index for both lists and for the events. Keep
// the order, or a tap would show another car's price. Without assets or a parent the list stays
// empty.
void GaragePanel::CreateGarageButtons() {
    const GameAssets* assets = ApplicationManager::assets();
    eng::Transform* parent = m_garageBtnParent.get();
    if (!assets || !parent) return;
    const auto& cars = assets->unlockableRealistCarScriptableArray;
    for (size_t i = 0; i < cars.size(); ++i) {
        GarageBtn* button = BuildGarageBtn(parent, static_cast<int>(i));
        button->SetButtonInfo(cars[i], UIManager.get());
        m_garageBtns.emplace_back(button);
    }
    for (size_t i = 0; i < m_garageBtns.size(); ++i)
        if (GarageBtn* b = m_garageBtns[i].get()) b->SetIconTint(CarTint(static_cast<int>(i)));
}

GaragePanel* BuildGaragePanel(eng::Transform* parent) {
    using namespace look;
    eng::GameObject* root = eng::CreateUiObject("GaragePanel", parent);
    eng::EnsureRectTransform(*root)->SetStretchFull();
    // A dark veil round the preview's frame (which the preview camera draws).
    eng::GameObject* veilGo = Group("GarageVeil", root->transform());
    FrameVeil* veil = veilGo->AddComponent<FrameVeil>();
    veil->color = eng::Color{0.03f, 0.06f, 0.14f, 0.82f};
    // The hole is 940 by 540: x runs from -470 to 470 and y from 100 to 640, so its middle is at
    // (0, 370).
    veil->hole = eng::Rect(-470.f, 370.f - 270.f, 940.f, 540.f);

    // Title row: back, title, shop.
    eng::GameObject* backGo =
        Element("GarageBackBox", root->transform(), {0.f, 1.f}, {130.f, 130.f}, {40.f, -180.f});
    PushButton* back = IconButton("GarageBackButton", backGo->transform(), {0.5f, 0.5f}, 124.f,
                                  {0.f, 0.f}, kSky, Icon::Back);
    eng::GameObject* titleGo =
        Element("GarageTitle", root->transform(), {0.5f, 1.f}, {600.f, 120.f}, {0.f, -180.f});
    ShadowedLabel(titleGo, Strings::Get("garage.title"), 80, kWhite);

    // The middle: the car's name and its gauges.
    eng::GameObject* stats =
        Element("GarageStats", root->transform(), {0.5f, 0.5f}, {1080.f, 420.f}, {0.f, 0.f});
    eng::GameObject* nameGo =
        Element("GarageCarName", stats->transform(), {0.5f, 0.5f}, {940.f, 90.f}, {0.f, 45.f});
    eng::Text* carName = ShadowedLabel(nameGo, "", 60, kWhite);
    carName->gameObject()->name = "GarageCarNameText";
    eng::GameObject* gaugesGo = Group("GarageGauges", stats->transform());
    std::vector<CarStatGauge*> gauges;
    // Gauges lie at y -40, -114 and -188; with a height of 64 the step of 74 leaves 10 between
    // them. Their order matters, since the labels are numbered and the page passes the gauges on
    // as a list.
    for (int i = 0; i < kGaugeCount; ++i) {
        gauges.push_back(BuildCarStatGauge("GarageGauge" + std::to_string(i), gaugesGo->transform(),
                                           {0.5f, 0.5f}, {900.f, 64.f},
                                           {0.f, -40.f - 74.f * static_cast<float>(i)},
                                           Strings::Get("garage.stat." + std::to_string(i))));
    }

    // The price row: shop, buy or upgrade, free coins.
    eng::GameObject* right = Element("GarageRightButtons", root->transform(), {0.5f, 0.5f},
                                     {1080.f, 170.f}, {0.f, -310.f});
    PushButton* shop = IconButton("GarageShopButton", right->transform(), {0.f, 0.5f}, 140.f,
                                  {50.f, 0.f}, kGem, Icon::Shop);
    eng::GameObject* shopBadge =
        Element("GarageShopBadge", shop->transform(), {1.f, 1.f}, {44.f, 44.f}, {4.f, 4.f});
    CardBackground(shopBadge, kLeave, 22.f, false);
    Label(shopBadge, "!", 34, kWhite, true);
    eng::GameObject* priceGroup = Group("GaragePriceGroup", right->transform());
    const Icon coin = Icon::Coin;
    const Icon video = Icon::Video;
    // Buy and upgrade take the same place, as UpdatePage shows at most one of them.
    PushButton* buy = ActionButton("GarageBuyButton", priceGroup->transform(), {0.5f, 0.5f},
                                   {440.f, 150.f}, {-20.f, 0.f}, kGo, "0", 58, &coin);
    PushButton* upgrade = ActionButton("GarageUpgradeButton", priceGroup->transform(), {0.5f, 0.5f},
                                       {440.f, 150.f}, {-20.f, 0.f}, kGold, "0", 58, &coin);
    // The amount is written once, when the page is built, from the same setting that GainMoney
    // pays out. The button is a child of the row and not of the price group, so switching that
    // group does not affect it.
    PushButton* free = ActionButton("GarageFreeCoinsButton", right->transform(), {1.f, 0.5f},
                                    {260.f, 150.f}, {-40.f, 0.f}, kSky,
                                    "+" + std::to_string(Settings().softGainByMoneyRV), 46, &video);
    free->SetAdButton(true);
    free->gameObject()->SetActive(false);
    eng::GameObject* maxGo =
        Element("GarageMaxLevel", right->transform(), {0.5f, 0.5f}, {440.f, 120.f}, {-20.f, 0.f});
    eng::Text* maxTxt = ShadowedLabel(maxGo, Strings::Get("garage.max"), 60, kGold);
    maxGo->SetActive(false);
    (void)maxTxt;
    // Where a mission or VIP car says how it is had (no price there).
    eng::GameObject* hintGo =
        Element("GarageClaimHint", right->transform(), {0.5f, 0.5f}, {640.f, 120.f}, {-20.f, 0.f});
    CardBackground(hintGo, eng::Color{0.f, 0.f, 0.f, 0.5f}, 40.f, false);
    // UpdatePage hides the hint by switching the text's parent, so the text must stay directly
    // inside this box.
    eng::Text* hintTxt = Label(hintGo, "", 40, kWhite, true);
    hintGo->SetActive(false);

    // The car buttons, two rows at the bottom.
    eng::GameObject* bottom = Element("GarageCars", root->transform(), {0.5f, 0.f}, {1080.f, 400.f},
                                      {0.f, kBottomShownY});
    eng::GameObject* buttons = Group("GarageCarButtons", bottom->transform());

    // Made after the root's other children and as large as the page, so that while active its
    // clear image takes the taps meant for them.
    eng::GameObject* blocker = Group("GarageBlockClick", root->transform(), false);
    blocker->AddComponent<eng::Image>()->color = eng::Color::Clear();

    GaragePanel* page = root->AddComponent<GaragePanel>();
    GaragePanel::Parts parts;
    parts.backBtnRectTfm = eng::EnsureRectTransform(*backGo);
    parts.backBtn = back;
    parts.buyNewCarBtn = buy;
    parts.upgradeBtn = upgrade;
    parts.freeMoneyRVBtn = free;
    parts.shopTabBtn = shop;
    parts.shopNotificationGO = shopBadge;
    parts.bottomContainer = eng::EnsureRectTransform(*bottom);
    parts.statsContainer = eng::EnsureRectTransform(*stats);
    parts.rightBtnContainer = eng::EnsureRectTransform(*right);
    parts.garageBtnParent = buttons->transform();
    parts.carNameTxt = carName;
    parts.statsGaugeArray = gauges;
    parts.statGaugeContainer = gaugesGo;
    parts.statBtnContainer = priceGroup;
    parts.blockClickGO = blocker;
    parts.maxLevelTxt = maxGo->GetComponentInChildren<eng::Text>(true);
    parts.claimHintTxt = hintTxt;
    page->SetParts(parts);
    return page;
}

// --- the UI bot's visits ------------------------------------------------------------------------

namespace {

// While no assets are set it reads the authored ones, so the bot's rows can be made for the cars
// even then.
const std::vector<UnlockableContentPtr>& Cars() {
    const GameAssets* assets = ApplicationManager::assets();
    return (assets ? *assets : Authored().assets).unlockableRealistCarScriptableArray;
}

/// The cheapest car sold for coins that the coins buy now, or −1.
int CarToBuy() {
    const GameDatas* datas = Datas();
    if (!datas) return -1;
    int best = -1;
    const auto& cars = Cars();
    for (size_t i = 0; i < cars.size(); ++i) {
        const UnlockableContentPtr& car = cars[i];
        if (car->claimType != ClaimType::Shop || datas->IsContentUnlocked(car) ||
            car->carPrice > Coins())
            continue;
        // The comparison is strict, so of two equal prices the earlier car wins. With 400 coins
        // and unowned coin cars at 500, 300 and 300 the answer is index 1.
        if (best < 0 || car->carPrice < cars[static_cast<size_t>(best)]->carPrice)
            best = static_cast<int>(i);
    }
    return best;
}

/// The coins pay the next upgrade of the owned car `index`.
bool CanUpgrade(int index) {
    const GameDatas* datas = Datas();
    const auto& cars = Cars();
    if (!datas || index < 0 || index >= static_cast<int>(cars.size()) ||
        !datas->IsContentUnlocked(cars[static_cast<size_t>(index)]))
        return false;
    const GameSettings& settings = Settings();
    const int32_t level = CarLevel(index);
    // Stricter than the page: a level without an entry in the price table counts as no upgrade,
    // where the page would read the price as 0.
    return level >= 0 && level < settings.carUpgradeCount &&
           static_cast<size_t>(level) < settings.upgradePricesArray.size() &&
           settings.upgradePricesArray[static_cast<size_t>(level)] <= Coins();
}

// Gives the page just while it is visible and unlocked, so the rows that ask here wait during an
// unlock animation and while the page slides out.
GaragePanel* OpenGarage() {
    AUIManager* ui = AUIManager::Current();
    GaragePanel* garage = ui ? ui->GetPanel<GaragePanel>() : nullptr;
    return garage && garage->gameObject()->activeInHierarchy() && garage->CanClick() ? garage
                                                                                     : nullptr;
}

}  // namespace

void AddGarageBotRows() {
    // A player goes to the garage when the coins buy a car or the next
    // upgrade of the car driven: at most once between two levels. There the
    // bot picks the cheapest car the coins buy and buys it, else upgrades the
    // car shown, and goes back.
    auto visitedAt = std::make_shared<int32_t>(-1);
    // The count of finished levels stamps a visit. The mark starts at -1, so the first visit is
    // open at count 0; after a visit at count 3 the next one needs a count other than 3.
    const auto levelsDone = [] {
        const GameDatas* datas = Datas();
        return datas ? datas->totalLevelDoneCount() : -1;
    };
    // The mark is held by a shared pointer because this row reads it and a garage row writes it,
    // both long after this function has returned.
    AddUiBotRow({"MainPanel", "GarageButton", "",
                 [visitedAt, levelsDone] {
                     const GameDatas* datas = Datas();
                     return datas && datas->garageIsUnlocked() && *visitedAt != levelsDone() &&
                            (CarToBuy() >= 0 || CanUpgrade(datas->selectedCar()));
                 }},
                true);
    std::vector<UiBotRow> rows;
    // Never chosen, since it answers false; it stands first so that the visit is noted before
    // another garage row is picked.
    rows.push_back({"GaragePanel", "GarageBackButton", "", [visitedAt, levelsDone] {
                        *visitedAt = levelsDone();  // marks the visit, answers nothing
                        return false;
                    }});
    // Buys when the car to buy is already the one shown. Otherwise the car rows below act first:
    // if car 3 is the choice and car 0 is shown, the bot taps button 3, and then this row matches.
    rows.push_back({"GaragePanel", "GarageBuyButton", "", [] {
                        const GaragePanel* garage = OpenGarage();
                        return garage && CarToBuy() >= 0 &&
                               garage->currentHighlightedCarIndex() == CarToBuy();
                    }});
    for (size_t i = 0; i < Cars().size(); ++i)
        rows.push_back({"GaragePanel", "GaragePanel_GarageBtn" + std::to_string(i), "", [i] {
                            const GaragePanel* garage = OpenGarage();
                            return garage && CarToBuy() == static_cast<int>(i) &&
                                   garage->currentHighlightedCarIndex() != static_cast<int>(i);
                        }});
    // Upgrades wait until no car can be bought. The row can match again after an upgrade, as long
    // as the coins pay for the next level.
    rows.push_back({"GaragePanel", "GarageUpgradeButton", "", [] {
                        const GaragePanel* garage = OpenGarage();
                        return garage && CarToBuy() < 0 &&
                               CanUpgrade(garage->currentHighlightedCarIndex());
                    }});
    // Last in the list, this is what remains when there is nothing left to buy or upgrade.
    rows.push_back({"GaragePanel", "GarageBackButton", "", [] { return OpenGarage() != nullptr; }});
    // Goes through the list backwards so that rows put in at the front end up in the order written
    // above, which is their priority.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) AddUiBotRow(*it, true);
}

}  // namespace game
