/*
 * Runs the shop page, where the player equips owned items and gains new ones through a random coin
 * draw or an ad. The catalogue is split into per-tab lists in Awake, and ShowPage then rebuilds
 * the visible buttons, so button handles taken before it are dead afterwards. Presses go through
 * the rules at the top into the saved game data, and events carry the change back to the buttons
 * and the car preview. One full-screen blocker object acts as the shared lock: hiding, drawing and
 * unlocking switch it on, and ShowPage switches it off. The last part feeds the UI bot.
 */
#include "ui/shop_panel.h"

#include <algorithm>
#include <cmath>

#include "ads/core_manager.h"
#include "ads/native_ad_manger.h"
#include "app/application_manager.h"
#include "app/game_datas.h"
#include "app/global_date.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "engine/widgets/ui_tweens.h"
#include "level/play_content.h"
#include "ui/car_preview.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_manager.h"
#include "ui/look/item_icons.h"
#include "ui/look/item_names.h"
#include "ui/look/look.h"
#include "ui/look/vector_canvas.h"
#include "ui/mission_rewards.h"
#include "ui/ui_bot.h"
#include "ui/ui_burst.h"
#include "vehicle/sound_manager.h"

namespace game {

namespace {

// Stems of the item buttons' object names, indexed by tab. CreateSkinButtons appends the item's
// index in its list and a suffix, so the fourth ad item of the body tab becomes
// "Shop_BodySkin3Btn_RV".
constexpr const char* kTabPrefixes[ShopPanel::kTabCount] = {"Shop_BodySkin", "Shop_WheelSkin",
                                                            "Shop_FlagSkin", "Shop_FxSkin"};
// The one random unlock button takes the name of the current tab from here in UpdateRndBtnStatus,
// and AddShopBotRows looks for the same names. Both sides have to read this table, or the bot no
// longer finds the button.
constexpr const char* kRandomNames[ShopPanel::kTabCount] = {
    "Shop_UnlockRndBtn - Body", "Shop_UnlockRndBtn - Wheel", "Shop_UnlockRndBtn - Flag",
    "Shop_UnlockRndBtn - FX"};
constexpr const char* kTabKeys[ShopPanel::kTabCount] = {"shop.tab.body", "shop.tab.wheel",
                                                        "shop.tab.flag", "shop.tab.fx"};

// Layout (1080 × 1920 reference).
constexpr float kBottomShownY = 190.f;  ///< bottom bar, from the screen's bottom edge
// The hidden heights put a part wholly under the screen's lower edge: the bar is 170 tall, so from
// -380 it reaches -210 at most, and the 850 tall card reaches -650 at most from -1500.
constexpr float kBottomHiddenY = -380.f;
constexpr float kMainShownY = 372.f;  ///< the item card, from the bottom edge
constexpr float kMainHiddenY = -1500.f;
constexpr float kSideSlide = 330.f;
constexpr eng::Vec2 kCardSize{1020.f, 850.f};
constexpr float kGridButton = 150.f;
constexpr float kGridGap = 14.f;
constexpr eng::Vec2 kBigButton{210.f, 190.f};

// The random unlock's highlight: hops over the candidates, slowing down.
constexpr int kMinHops = 9;
// Seconds the highlight rests on its first stop; each later rest is kHopGrowth times longer. With
// 9 hops there are 10 rests, from 0.06 s up to about 0.18 s, roughly 1.1 s in total.
constexpr float kFirstHop = 0.06f;
constexpr float kHopGrowth = 1.13f;

// The cast relies on the enumerators BODY, WHEEL, FLAG and FX having the values 0 to 3, in the
// order of the tab tables above. Reordering either side would show one kind's items under another
// kind's tab.
constexpr UnlockableContentType TypeOfTab(int tab) {
    return static_cast<UnlockableContentType>(tab);
}

GameDatas* Datas() {
    return ApplicationManager::datas();
}

// Answers false when there is no ad manager, so callers can use it alone to decide whether ad
// buttons are shown.
bool AdReady() {
    return NativeAdManger::HasInstance() &&
           NativeAdManger::Instance()->IsAdReady(ShopPanel::kAdPlacement);
}

void Notice(const std::string& text) {
    if (NativeAdManger::HasInstance()) NativeAdManger::Instance()->PopTip(text);
}

// Tolerates a dead or empty handle and leaves an object alone that is already in the wanted state,
// so the frequent status refreshes cause no repeated activation.
void SetActive(const eng::Handle<eng::GameObject>& go, bool active) {
    if (eng::GameObject* g = go.get(); g && g->activeSelf() != active) g->SetActive(active);
}

}  // namespace

// --- rules ---------------------------------------------------------------------------------------

bool TryEquipItem(GameDatas& datas, UnlockableContentType type, int index, std::string* message) {
    // The checks run in a fixed order: cars are turned away first, then the index is tested
    // against the catalogue, and only then is it used to read the item. The ownership test and its
    // log line index the array, so the range test must stay ahead of them.
    const auto& items = datas.GetUnlockableContentArray(type);
    std::string why;
    if (type == UnlockableContentType::CAR) {
        // This branch leaves the message unset; the fallback at the end fills it in, provided the
        // caller passed an empty string.
        why = "cars are chosen in the garage";
    } else if (index < 0 || static_cast<size_t>(index) >= items.size()) {
        why = eng::Format("there is no {0} item {1} (the catalogue has {2})", ToString(type), index,
                          items.size());
        if (message) *message = Strings::Get("shop.refuse.unknown");
    } else if (!datas.IsContentUnlocked(type, index,
                                        items[static_cast<size_t>(index)]->claimType)) {
        why = eng::Format("{0} item {1} ({2}) is not owned", ToString(type), index,
                          items[static_cast<size_t>(index)]->name);
        if (message) *message = Strings::Get("shop.refuse.not_owned");
    } else {
        // The single path that changes the equipped item. Callers get true and an untouched
        // message.
        datas.SetCurrentUnlockableContent(type, index);
        return true;
    }
    eng::LogWarning("Shop: not equipped: " + why);
    // Gives the player a text for refusals that set none of their own, without overwriting a more
    // precise one.
    if (message && message->empty()) *message = Strings::Get("shop.refuse.unknown");
    return false;
}

// The lower bound counts saved entries of the kind, not draws: with 0 or 1 entries the first-buy
// price applies, from the second entry on the regular one. The price can therefore change right
// after a draw, which is why the button is refreshed then.
int32_t RandomUnlockPrice(const GameDatas& datas, UnlockableContentType type) {
    const GameSettings& settings = CurrentGameSettings();
    return datas.GetUnlockableContentSaveArray(type).size() <= 1 ? settings.firstBuyPrice
                                                                 : settings.classicBuyPrice;
}

// Returns a string key for the player's notice, or nullptr when the draw may go ahead. An
// exhausted kind is reported before a lack of coins, so nobody is told to save for items that no
// longer exist.
const char* RandomUnlockRefusal(const GameDatas& datas, UnlockableContentType type, int32_t price) {
    if (datas.RandomUnlockableContentRemainingCount(type) <= 0) return "shop.refuse.none";
    // Widened to signed 64 bits so that the comparison with the signed price, and the subtraction
    // the caller makes, cannot wrap around.
    const auto coins = static_cast<int64_t>(datas.softCurrency());
    if (coins < price) return "shop.refuse.coins";
    return nullptr;
}

// --- item button --------------------------------------------------------------------------------

void SkinBtn::SetParts(const Parts& p) {
    m_pushBtn = p.pushBtn;
    m_icon = p.icon;
    m_selector = p.selector;
    m_rvCache = p.rvCache;
    m_trophyCache = p.trophyCache;
    m_infoContainer = p.infoContainer;
    m_lockContainer = p.lockContainer;
    m_missionContainer = p.missionContainer;
    m_VIPContainer = p.VIPContainer;
    m_VIPWeeklyContainer = p.VIPWeeklyContainer;
    m_unlockFx = p.unlockFx;
    m_unlockPS = p.unlockPS;
    m_hopFrame = p.hopFrame;
    m_missionProgressTxt = p.missionProgressTxt;
}

// The text counts only while its pill, the label's parent, is switched on. UpdateBtnStatus leaves
// the old text in place when it hides the pill, so reading the label directly could return stale
// progress.
std::string SkinBtn::missionProgressText() const {
    const eng::Text* t = m_missionProgressTxt.get();
    const eng::Transform* pill = t ? t->transform()->parent() : nullptr;
    return pill && pill->gameObject()->activeSelf() ? t->text : std::string();
}

// The refresh event is shared by the item buttons: equipping one item has to clear the selector on
// the button that carried it before.
void SkinBtn::Awake() {
    m_updateAll = UpdateAllBtnAction.Add([this] { UpdateBtnStatus(); });
}

// The event handlers capture this, so they are disconnected here, and both tweens are stopped
// before the button goes away.
void SkinBtn::OnDestroy() {
    m_updateAll.Disconnect();
    m_click.Disconnect();
    m_unlock.Kill();
    m_punch.Kill();
}

// Binds the button to one catalogue item and draws its first state. With null content it stops
// early, so no icon or click handler is set, and UpdateBtnStatus does nothing for such a button.
void SkinBtn::SetButtonInfo(const UnlockableContentPtr& content, AUIManager* ui) {
    m_content = content;
    m_UIManager = ui;
    if (!content) return;
    m_type = content->contentType;
    m_claimType = content->claimType;
    const GameDatas* datas = Datas();
    const int index = datas ? datas->GetContentIndex(content) : -1;
    // A negative answer from the lookup, or missing game data, becomes 0, so m_itemIndex never
    // goes below zero here.
    m_itemIndex = index < 0 ? 0 : index;
    if (eng::Image* icon = m_icon.get()) icon->sprite = ItemIconSprite(*content);
    if (PushButton* b = m_pushBtn.get()) {
        b->SetAdButton(false);
        m_click = b->onClick.Add([this] { OnClickBtn(); });
    }
    UpdateBtnStatus();
}

bool SkinBtn::IsUnlocked() const {
    const GameDatas* datas = Datas();
    return datas && datas->IsContentUnlocked(m_type, m_itemIndex, m_claimType);
}

bool SkinBtn::IsEquiped() const {
    const GameDatas* datas = Datas();
    if (!datas) return false;
    switch (m_type) {
        case UnlockableContentType::BODY:
            return datas->selectedBody() == m_itemIndex;
        case UnlockableContentType::WHEEL:
            return datas->selectedWheel() == m_itemIndex;
        case UnlockableContentType::FLAG:
            return datas->selectedFlag() == m_itemIndex;
        case UnlockableContentType::FX:
            return datas->selectedFx() == m_itemIndex;
        case UnlockableContentType::CAR:
            return datas->selectedCar() == m_itemIndex;
    }
    return false;
}

// Derives the whole look from the saved data each time instead of tracking changes. Each of the
// claim badges needs a different claim type and an item that is not owned, so at most one of them
// shows, and owning the item replaces it with the info container.
void SkinBtn::UpdateBtnStatus() {
    if (!m_content) return;
    const bool owned = IsUnlocked();
    SetActive(m_infoContainer, owned);
    SetActive(m_lockContainer, !owned && m_claimType == ClaimType::Shop);
    // The only badge with a second condition: without a loaded ad it stays off, although the item
    // is still one that an ad unlocks.
    SetActive(m_rvCache, !owned && m_claimType == ClaimType::RV && AdReady());
    SetActive(m_trophyCache, !owned && m_claimType == ClaimType::Tournament);
    SetActive(m_missionContainer, !owned && m_claimType == ClaimType::Mission);
    if (eng::Text* progress = m_missionProgressTxt.get()) {
        const GameDatas* datas = Datas();
        const bool shown =
            !owned && m_claimType == ClaimType::Mission && m_content->mission && datas;
        // The label reads as value over goal, for example "12/30" for 12 of 30. An item without a
        // mission object, or missing game data, hides the pill instead.
        if (shown) {
            const MissionProgress p = ProgressOf(datas->savedDatas(), *m_content->mission);
            progress->text = std::to_string(p.value) + "/" + std::to_string(p.count);
        }
        if (eng::Transform* pill = progress->transform()->parent())
            pill->gameObject()->SetActive(shown);
    }
    SetActive(m_VIPContainer, !owned && m_claimType == ClaimType::VIP);
    SetActive(m_VIPWeeklyContainer, false);
    SetActive(m_selector, IsEquiped());
    // Items the player cannot get straight away are dimmed; ad items keep full colour even while
    // not owned, because a press on them can unlock them.
    if (eng::Image* icon = m_icon.get())
        icon->color = owned || m_claimType == ClaimType::RV ? eng::Color::White()
                                                            : eng::Color{0.55f, 0.6f, 0.7f, 1.f};
}

// Raises the refresh event in every case, also when the equip was refused or equip is false, so
// the buttons end up matching the saved data whatever happened. A refusal is shown to the player
// as a notice.
void SkinBtn::EquipItem(bool equip) {
    if (equip)
        if (GameDatas* datas = Datas()) {
            std::string message;
            if (!TryEquipItem(*datas, m_type, m_itemIndex, &message)) Notice(message);
        }
    UpdateAllBtnAction.Raise();
}

void SkinBtn::OnClickBtn() {
    // While the unlock sequence of this button runs, it will equip the item by itself, so a press
    // in between is dropped.
    if (m_unlock.IsActive()) return;
    const bool fxShown = (m_infoContainer && m_infoContainer->activeSelf()) ||
                         (m_rvCache && m_rvCache->activeSelf()) ||
                         (m_trophyCache && m_trophyCache->activeSelf());
    // Sent before the equipped check below, so pressing the effect already in use still raises it.
    // Effects locked behind coins, missions or VIP do not, since none of the three containers
    // tested above is active for them.
    if (m_type == UnlockableContentType::FX && fxShown) OnClickFxSkinBtn.Raise();
    if (IsEquiped()) return;
    if (IsUnlocked()) {
        EquipItem(true);
        return;
    }
    // Reached only by items that are neither equipped nor owned. Ads and VIP start an action,
    // while the other claim types just tell the player how the item is obtained.
    switch (m_claimType) {
        case ClaimType::VIP:
            OnClickVIPSkinBtn.Raise();
            break;
        case ClaimType::RV:
            OnClickRV();
            break;
        case ClaimType::Shop:
            Notice(Strings::Get("shop.hint.random"));
            break;
        case ClaimType::Tournament:
            Notice(Strings::Get("shop.hint.tournament"));
            break;
        case ClaimType::Mission: {
            // The goal and how far the player is: "Win 30 levels — 12/30".
            const std::string goal = MissionProgressText(*m_content);
            Notice(goal.empty() ? Strings::Get("shop.hint.mission") : goal);
            break;
        }
    }
}

void SkinBtn::OnClickRV() {
    if (!NativeAdManger::HasInstance()) return;
    // The ad calls back later, and by then a page change may have destroyed this button. The
    // handle lets the callback notice that, where a captured this would dangle.
    eng::Handle<SkinBtn> self(this);
    NativeAdManger::Instance()->OpenAd(ShopPanel::kAdPlacement, [self] {
        SkinBtn* button = self.get();
        GameDatas* datas = Datas();
        if (!button || !datas) return;
        SetCanClickAction.Raise(false);
        // Ownership is recorded before the sequence starts: Unlock equips through TryEquipItem
        // about 0.7 s later, and that refuses an item that is not owned.
        datas->UnlockContent(button->m_type, button->m_itemIndex);
        button->Unlock();
    });
}

// Needs no equip call of its own, because the sequence in Unlock equips the item as one of its
// steps. The item must already be owned.
void SkinBtn::UnlockAndEquipNewItem() {
    Unlock();
}

// Shows or hides the highlight frame. A candidate that is still locked needs nothing more. The
// drawn item is already owned in the saved data, so it gets its padlock back by hand; the refresh
// raised when the item is equipped in Unlock restores the true state.
void SkinBtn::SetHop(bool on) {
    SetActive(m_hopFrame, on);
    if (on && !IsUnlocked()) return;
    if (on) {
        // The drawn item is already booked; it looks locked until it lands.
        SetActive(m_lockContainer, true);
        SetActive(m_infoContainer, false);
    }
}

// Plays the celebration of an item that is already owned. Measured from the start: burst and equip
// at 0.7 s, the scale punch at 1.0 s, the flash goes out at 1.5 s, and presses come back one
// sixtieth of a second after that. Should the page close midway, the last step never runs, but the
// next ShowPage lifts the block.
void SkinBtn::Unlock() {
    m_unlock.Kill();
    SetCanClickAction.Raise(false);
    SetActive(m_unlockFx, true);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySfx("Unlock Content");
    eng::Transform* t = transform();
    m_unlock = eng::TweenSequence::Create()
                   .AppendInterval(0.7f)
                   .AppendCallback([this] {
                       if (UiBurst* burst = m_unlockPS.get()) burst->Play();
                       EquipItem(true);
                   })
                   .AppendInterval(0.3f)
                   .AppendCallback([this, t] {
                       m_punch.Kill();
                       // A punch works from the current scale, so the scale is reset first;
                       // otherwise an interrupted earlier punch could leave the button permanently
                       // larger or smaller.
                       t->SetLocalScale(eng::Vec3(1.f));
                       m_punch =
                           eng::Tween::PunchScale(t, eng::Vec3(0.2f), 0.5f, 3, 0.3f).SetLink(this);
                   })
                   .AppendInterval(0.5f)
                   .AppendCallback([this] { SetActive(m_unlockFx, false); })
                   .AppendInterval(1.f / 60.f)
                   .AppendCallback([] { SetCanClickAction.Raise(true); });
    m_unlock.SetLink(this);
}

// --- page dots
// ------------------------------------------------------------------------------------

void PagePointManager::SetPageCount(int count) {
    count = std::max(0, count);
    eng::Transform* row = transform();
    while (static_cast<int>(m_points.size()) > count) {
        // m_points holds the gold inner dot, so it is the parent, the pale outer dot, that has to
        // be destroyed; the inner one goes with it.
        if (eng::Transform* dot = m_points.back().get())
            eng::DestroyImmediate(dot->parent()->gameObject());
        m_points.pop_back();
    }
    const float spacing = 44.f;
    while (static_cast<int>(m_points.size()) < count) {
        const int i = static_cast<int>(m_points.size());
        eng::GameObject* point = look::Element("PagePoint" + std::to_string(i), row, {0.5f, 0.5f},
                                               {30.f, 30.f}, {0.f, 0.f});
        look::CardBackground(point, eng::Color{1.f, 1.f, 1.f, 0.35f}, 15.f, false);
        eng::GameObject* inner =
            look::Element("Inner", point->transform(), {0.5f, 0.5f}, {30.f, 30.f}, {0.f, 0.f});
        look::CardBackground(inner, look::kGold, 15.f, false);
        // A new dot starts unselected; SetPageIndex at the end of this method grows the one that
        // marks the current page.
        inner->transform()->SetLocalScale(eng::Vec3(0.f));
        m_points.emplace_back(inner->transform());
    }
    // Spreads the dots evenly around the middle: three dots stand at -44, 0 and 44, two at -22 and
    // 22.
    for (int i = 0; i < count; ++i)
        if (eng::Transform* dot = m_points[static_cast<size_t>(i)].get())
            if (auto* rect = dynamic_cast<eng::RectTransform*>(dot->parent()))
                rect->SetAnchoredPosition(
                    {(static_cast<float>(i) - (count - 1) * 0.5f) * spacing, 0.f});
    // Pulls a remembered index back into the new range. Going from five pages to two turns index 4
    // into 1, and with no pages it becomes 0.
    SetPageIndex(std::min(m_index, std::max(0, count - 1)));
}

// Selection is shown by scale alone, 1 for the current inner dot and 0 for the rest. On a hidden
// row the scale is set at once instead of being tweened, so the row is right as soon as it
// appears.
void PagePointManager::SetPageIndex(int index) {
    m_index = index;
    for (size_t i = 0; i < m_points.size(); ++i) {
        eng::Transform* dot = m_points[i].get();
        if (!dot) continue;
        const float scale = static_cast<int>(i) == index ? 1.f : 0.f;
        if (gameObject()->activeInHierarchy())
            eng::Tween::Scale(dot, scale, 0.5f).SetLink(this);
        else
            dot->SetLocalScale(eng::Vec3(scale));
    }
}

// --- the page
// -------------------------------------------------------------------------------------

void ShopPanel::SetParts(const Parts& p) {
    m_backBtnRectTfm = p.backBtnRectTfm;
    for (int i = 0; i < kTabCount; ++i)
        m_tabBtns[static_cast<size_t>(i)] = p.tabBtns[static_cast<size_t>(i)];
    m_randomBuyBtn = p.randomBuyBtn;
    m_randomBuyPrice = p.randomBuyPrice;
    m_freeMoneyRVBtn = p.freeMoneyRVBtn;
    m_freeMoneyText = p.freeMoneyText;
    m_garageBtn = p.garageBtn;
    m_garageNotificationGO = p.garageNotificationGO;
    m_leftArrowBtn = p.leftArrowBtn;
    m_rightArrowBtn = p.rightArrowBtn;
    m_pagePointManager = p.pagePointManager;
    m_bottomContainer = p.bottomContainer;
    m_mainContainer = p.mainContainer;
    m_rightBtnContainer = p.rightBtnContainer;
    m_leftBtnContainer = p.leftBtnContainer;
    m_bigSkinBtnLineContainer = p.bigSkinBtnLineContainer;
    m_RVSkinBtnParent = p.RVSkinBtnParent;
    m_VIPSkinBtnParent = p.VIPSkinBtnParent;
    m_gridSkinBtnParent = p.gridSkinBtnParent;
    m_blockClickGO = p.blockClickGO;
    m_gdjc = p.gdjc;
    m_tabTitle = p.tabTitle;
    m_previewArea = p.previewArea;
    m_tabMarker = p.tabMarker;
}

// Sorts each tab's catalogue into an ad list, a VIP list and a grid list, and fixes the number of
// pages from them. CreateSkinButtons and the page arrows both depend on these results, so a change
// in how many buttons a page holds must be made here too.
void ShopPanel::BuildItemLists() {
    const GameAssets* assets = ApplicationManager::assets();
    for (int tab = 0; tab < kTabCount; ++tab) {
        auto& classic = m_classic_assets[static_cast<size_t>(tab)];
        auto& rv = m_RV_assets[static_cast<size_t>(tab)];
        auto& vip = m_VIP_assets[static_cast<size_t>(tab)];
        classic.clear();
        rv.clear();
        vip.clear();
        if (!assets) continue;
        std::vector<UnlockableContentPtr> missions, tournaments;
        for (const UnlockableContentPtr& item : assets->ItemsOf(TypeOfTab(tab))) {
            switch (item->claimType) {
                case ClaimType::Shop:
                    classic.push_back(item);
                    break;
                case ClaimType::RV:
                    rv.push_back(item);
                    break;
                case ClaimType::VIP:
                    vip.push_back(item);
                    break;
                case ClaimType::Mission:
                    missions.push_back(item);
                    break;
                case ClaimType::Tournament:
                    tournaments.push_back(item);
                    break;
            }
        }
        // The grid shows coin items first, then mission items, then tournament items, each group
        // in catalogue order. The random unlock looks for its item in this combined list, so its
        // position there decides the page.
        classic.insert(classic.end(), missions.begin(), missions.end());
        classic.insert(classic.end(), tournaments.begin(), tournaments.end());
        // The page size is kept at 1 or more because it is used as a divisor below.
        const int n = std::max(1, m_btnCountPerPage);
        const auto half = [](size_t count) { return static_cast<int>((count + 1) / 2); };
        // The list that needs the most pages decides. With 5 ad items, 2 VIP items, 12 grid items
        // and 10 grid buttons per page, the needs are 3, 1 and 2, so the tab gets 3 pages.
        m_pageCounts[static_cast<size_t>(tab)] =
            std::max({half(rv.size()), half(vip.size()),
                      static_cast<int>((classic.size() + static_cast<size_t>(n) - 1) /
                                       static_cast<size_t>(n))});
    }
}

int ShopPanel::PageCount(int tabIndex) const {
    if (tabIndex < 0 || tabIndex >= kTabCount) return 0;
    return m_pageCounts[static_cast<size_t>(tabIndex)];
}

eng::GameObject* ShopPanel::RVSkinBtnParent() const {
    eng::RectTransform* r = m_RVSkinBtnParent.get();
    return r ? r->gameObject() : nullptr;
}

void ShopPanel::Awake() {
    AUIPanel::Awake();
    // Remembers the resting position before any animation moves the button. ShowPanel and
    // HidePanel use its negative as the position off to the side.
    if (eng::RectTransform* back = m_backBtnRectTfm.get()) m_backBtnX = back->anchoredPosition().x;
    BuildItemLists();
    // Skips buttons that do not exist and keeps the connections, so that OnDestroy can drop them
    // together.
    const auto on = [this](const eng::Handle<PushButton>& button, std::function<void()> action) {
        if (PushButton* b = button.get())
            m_connections.emplace_back(b->onClick.Add(std::move(action)));
    };
    on(m_tabBtns[0], [this] { OnClickBodyTab(); });
    on(m_tabBtns[1], [this] { OnClickWheelTab(); });
    on(m_tabBtns[2], [this] { OnClickFlagTab(); });
    on(m_tabBtns[3], [this] { OnClickFxTab(); });
    on(m_randomBuyBtn, [this] { OnClickRandomUnlock(); });
    on(m_freeMoneyRVBtn, [this] { OnClickFreeMoneyRV(); });
    on(m_garageBtn, [this] { OnClickGarage(); });
    on(m_leftArrowBtn, [this] { OnClickLeftArrow(); });
    on(m_rightArrowBtn, [this] { OnClickRightArrow(); });
    // Item buttons do not know the page; they reach it through these shared events, here to hold
    // back presses during an unlock sequence.
    m_canClick = SkinBtn::SetCanClickAction.Add([this](bool value) { SetCanClick(value); });
    m_vip = SkinBtn::OnClickVIPSkinBtn.Add([this] { OnClickOpenVIP(); });
    m_equip = GameDatas::onEquipUnlockableContentAction.Add(
        [this](const UnlockableContentPtr& item) { OnEquipUnlockableContent(item); });
}

// The subscriptions last from Awake to here, not just while the page is visible, so handlers must
// cope with an inactive page, as OnEquipUnlockableContent does.
void ShopPanel::OnDestroy() {
    m_connections.clear();
    m_canClick.Disconnect();
    m_vip.Disconnect();
    m_equip.Disconnect();
    m_hop.Kill();
    AUIPanel::OnDestroy();
}

void ShopPanel::OnEnable() {
    SetActive(m_gdjc, GlobalDate::channel == "oppo");
    if (CarPreview* preview = CarPreview::Current()) {
        preview->ShowPreview(CarPreview::MenuType::SHOP);
        preview->SetCurrentEquippedGear();
    }
    // HidePanel left the side groups shifted by 330, and ShowPanel does not animate them, so they
    // are put back at x = 0 here with their height unchanged.
    if (eng::RectTransform* r = m_rightBtnContainer.get())
        r->SetAnchoredPosition({0.f, r->anchoredPosition().y});
    if (eng::RectTransform* l = m_leftBtnContainer.get())
        l->SetAnchoredPosition({0.f, l->anchoredPosition().y});
    const GameDatas* datas = Datas();
    const bool garage = datas && datas->garageIsUnlocked();
    if (PushButton* g = m_garageBtn.get()) g->gameObject()->SetActive(garage);
    SetActive(m_garageNotificationGO, garage && datas->HasGaragePurchaseAvailable());
    // Called last: it rebuilds the item buttons that OnDisable destroyed and lifts the block that
    // HidePanel left on.
    ShowPanel();
}

// Stops the draw and the slide animations along with the buttons they work on. A draw cut off here
// has already been paid for and recorded, since both happen before the highlight starts.
void ShopPanel::OnDisable() {
    DestroyBtns();
    m_hop.Kill();
    m_hopOn.reset();
    for (eng::Tween* t : {&m_bottomTween, &m_mainTween, &m_backTween, &m_rightTween, &m_leftTween})
        t->Kill();
}

// Places each part at its hidden position and slides it in. Running tweens are stopped first, or
// an unfinished slide would keep pulling the same part the other way.
void ShopPanel::ShowPanel() {
    for (eng::Tween* t : {&m_bottomTween, &m_mainTween, &m_backTween}) t->Kill();
    if (eng::RectTransform* b = m_bottomContainer.get()) {
        b->SetAnchoredPosition({0.f, kBottomHiddenY});
        m_bottomTween = eng::UiTween::AnchorPosY(b, kBottomShownY, 0.5f).SetLink(this);
    }
    if (eng::RectTransform* m = m_mainContainer.get()) {
        m->SetAnchoredPosition({0.f, kMainHiddenY});
        m_mainTween = eng::UiTween::AnchorPosY(m, kMainShownY, 0.7f).SetLink(this);
    }
    if (eng::RectTransform* back = m_backBtnRectTfm.get()) {
        back->SetAnchoredPosition({-m_backBtnX, back->anchoredPosition().y});
        m_backTween = eng::UiTween::AnchorPosX(back, m_backBtnX, 0.3f)
                          .SetEase(eng::Ease::OutQuad)
                          .SetLink(this);
    }
    ShowPage(m_currentTabIndex);
}

// Mirrors ShowPanel and stays blocked until the next ShowPage, so nothing can be pressed during
// the slide and a second call returns at once.
void ShopPanel::HidePanel() {
    if (!CanClick()) return;  // a celebration or a hide is running
    SetCanClick(false);
    if (CarPreview* preview = CarPreview::Current()) preview->HidePreview();
    for (eng::Tween* t : {&m_bottomTween, &m_mainTween, &m_backTween, &m_rightTween, &m_leftTween})
        t->Kill();
    if (eng::RectTransform* r = m_rightBtnContainer.get())
        m_rightTween = eng::UiTween::AnchorPosX(r, kSideSlide, 0.5f).SetLink(this);
    if (eng::RectTransform* l = m_leftBtnContainer.get())
        m_leftTween = eng::UiTween::AnchorPosX(l, -kSideSlide, 0.5f).SetLink(this);
    if (eng::RectTransform* b = m_bottomContainer.get())
        m_bottomTween = eng::UiTween::AnchorPosY(b, kBottomHiddenY, 0.5f).SetLink(this);
    if (eng::RectTransform* back = m_backBtnRectTfm.get())
        m_backTween = eng::UiTween::AnchorPosX(back, -m_backBtnX, 0.3f)
                          .SetEase(eng::Ease::OutQuad)
                          .SetLink(this);
    // The card's slide takes 0.7 s, longer than the 0.5 s and 0.3 s of the others, so the page is
    // left only after the rest has moved out. A shorter time here would cut the other slides off.
    // Without a card the page is left immediately.
    if (eng::RectTransform* m = m_mainContainer.get())
        m_mainTween = eng::UiTween::AnchorPosY(m, kMainHiddenY, 0.7f)
                          .OnComplete([this] { OnHideComplete(); })
                          .SetLink(this);
    else
        OnHideComplete();
}

// Leaving goes to the main panel, which is then made the root; when no such panel is found, the
// previous panel is opened again.
void ShopPanel::OnHideComplete() {
    AUIManager* ui = UIManager.get();
    if (!ui) return;
    if (AUIPanel* home = ui->FindPanel("MainPanel")) {
        ui->OpenPanel(home, true, false);
        ui->SetCurrentPanelAsRoot();
    } else {
        ui->ReOpenPreviousPanel();
    }
}

// The blocker's active flag is the lock itself, so there is no second variable to keep in step.
// Without a blocker object the page counts as free.
bool ShopPanel::CanClick() const {
    const eng::GameObject* blocker = m_blockClickGO.get();
    return !blocker || !blocker->activeSelf();
}

void ShopPanel::SetCanClick(bool canClick) {
    SetActive(m_blockClickGO, !canClick);
}

// Redraws the whole page for a tab, keeping the page index but clamping it to the tab's range.
// Callers that want the first page set the index to 0 beforehand.
void ShopPanel::ShowPage(int tabIndex) {
    m_currentTabIndex = std::clamp(tabIndex, 0, kTabCount - 1);
    m_currentPageIndex =
        std::clamp(m_currentPageIndex, 0, std::max(0, PageCount(m_currentTabIndex) - 1));
    // Drawing a page ends any block. A caller that needs presses held back has to block after this
    // method returns, as OnClickRandomUnlock does.
    SetCanClick(true);
    CreateSkinButtons();
    UpdateRndBtnStatus();
    UpdateTabBtn();
    UpdatePagePoints();
}

// Destroys at once rather than at the end of the frame, so old and new buttons never stand under
// the same parent. Clearing the list also restarts the slot count in CreateButton.
void ShopPanel::DestroyBtns() {
    for (const eng::Handle<SkinBtn>& b : m_skinBtns)
        if (SkinBtn* button = b.get()) eng::DestroyImmediate(button->gameObject());
    m_skinBtns.clear();
}

// Fills the page from three lists: two ad items, two VIP items and n grid items. On page 1 with n
// = 10 that means indices 2 and 3 of the first two lists and 10 to 19 of the grid list. A list
// that ends earlier leaves its part short or hidden, since the longest list sets the page count.
void ShopPanel::CreateSkinButtons() {
    DestroyBtns();
    const int p = m_currentPageIndex;
    const int n = std::max(1, m_btnCountPerPage);
    const size_t tab = static_cast<size_t>(m_currentTabIndex);
    const std::string prefix = kTabPrefixes[tab];
    AUIManager* ui = UIManager.get();
    const auto& rv = m_RV_assets[tab];
    const auto& vip = m_VIP_assets[tab];
    const auto& classic = m_classic_assets[tab];

    const bool rvRow = static_cast<int>(rv.size()) > 2 * p;
    if (eng::RectTransform* parent = m_RVSkinBtnParent.get()) {
        // The ad buttons are created even when no ad is ready; only their container stays hidden.
        parent->gameObject()->SetActive(rvRow && AdReady());
        if (rvRow)
            for (int i = 2 * p; i < 2 * p + 2 && i < static_cast<int>(rv.size()); ++i)
                CreateButton(rv[static_cast<size_t>(i)], parent,
                             prefix + std::to_string(i) + "Btn_RV", true);
    }
    const bool vipRow = static_cast<int>(vip.size()) > 2 * p;
    if (eng::RectTransform* parent = m_VIPSkinBtnParent.get()) {
        parent->gameObject()->SetActive(vipRow);
        if (vipRow)
            for (int i = 2 * p; i < 2 * p + 2 && i < static_cast<int>(vip.size()); ++i)
                CreateButton(vip[static_cast<size_t>(i)], parent,
                             prefix + std::to_string(i) + "Btn_VIP", true);
    }
    SetActive(m_bigSkinBtnLineContainer, rvRow || vipRow);
    // True when the list reaches this page at all: 10 items with n = 10 fill page 0 and leave the
    // grid hidden on page 1.
    const bool grid = static_cast<int>(classic.size()) > n * p;
    if (eng::RectTransform* parent = m_gridSkinBtnParent.get()) {
        parent->gameObject()->SetActive(grid);
        if (grid)
            for (int i = n * p; i < n * (p + 1) && i < static_cast<int>(classic.size()); ++i)
                CreateButton(classic[static_cast<size_t>(i)], parent,
                             prefix + std::to_string(i) + "Btn", false);
    }
    (void)ui;
}

// Shows the current tab's price and decides which of the two coin buttons is visible. It has to
// run after anything that changes the coins, the owned items or the tab, because nothing here
// listens for such changes.
void ShopPanel::UpdateRndBtnStatus() {
    const GameDatas* datas = Datas();
    const bool garage = datas && datas->garageIsUnlocked();
    SetActive(m_garageNotificationGO, garage && datas->HasGaragePurchaseAvailable());
    PushButton* random = m_randomBuyBtn.get();
    PushButton* free = m_freeMoneyRVBtn.get();
    const UnlockableContentType type = TypeOfTab(m_currentTabIndex);
    // With nothing left to draw, coins are of no use in this tab, so the free coins button
    // disappears as well.
    if (!datas || datas->RandomUnlockableContentRemainingCount(type) <= 0) {
        if (random) random->gameObject()->SetActive(false);
        if (free) free->gameObject()->SetActive(false);
        return;
    }
    m_currentPrice = RandomUnlockPrice(*datas, type);
    const bool affordable = static_cast<int64_t>(datas->softCurrency()) >= m_currentPrice;
    if (random) {
        // One button serves the four tabs and is renamed to match, which is how the bot tells the
        // draws apart.
        random->gameObject()->name = kRandomNames[m_currentTabIndex];
        random->gameObject()->SetActive(true);
        random->SetText(Strings::Get("shop.random") + " " + std::to_string(m_currentPrice) + "   ");
        // Still pressable when short: the press says how many coins are missing.
        random->SetTextColor(affordable ? look::kWhite : eng::Color{1.f, 1.f, 1.f, 0.6f});
    }
    if (free) {
        // Free coins are offered only while the price is out of reach and an ad is loaded.
        free->gameObject()->SetActive(!affordable && AdReady());
        free->SetText("+" + std::to_string(CurrentGameSettings().softGainByMoneyRV));
    }
}

void ShopPanel::UpdateTabBtn() {
    for (int i = 0; i < kTabCount; ++i) {
        PushButton* tab = m_tabBtns[static_cast<size_t>(i)].get();
        if (!tab) continue;
        const bool current = i == m_currentTabIndex;
        // The current tab cannot be pressed again, so OnClickTab never resets the page of the tab
        // already open by a press on it.
        tab->SetIsInteractable(!current);
        tab->SetIconColor(current ? look::kWhite : eng::Color{1.f, 1.f, 1.f, 0.7f});
        // Moves the tab to the end of its siblings, so it is drawn above its neighbours.
        if (current) tab->transform()->SetAsLastSibling();
        if (current)
            if (eng::RectTransform* marker = m_tabMarker.get()) {
                auto* rect = tab->GetComponent<eng::RectTransform>();
                // The plate is 16 wider than a tab, so moving it 8 to the left leaves an equal rim
                // on both sides: for a tab at x = 498 it goes to 490.
                marker->SetAnchoredPosition(rect->anchoredPosition() - eng::Vec2{8.f, 0.f});
            }
    }
    if (eng::Text* title = m_tabTitle.get())
        title->text = Strings::Get(kTabKeys[m_currentTabIndex]);
}

// The arrows are hidden at the ends of the range, and a tab with a single page shows neither
// arrows nor dots.
void ShopPanel::UpdatePagePoints() {
    const int pages = PageCount(m_currentTabIndex);
    if (PushButton* left = m_leftArrowBtn.get())
        left->gameObject()->SetActive(m_currentPageIndex != 0);
    if (PushButton* right = m_rightArrowBtn.get())
        right->gameObject()->SetActive(m_currentPageIndex != pages - 1 && pages > 1);
    if (PagePointManager* dots = m_pagePointManager.get()) {
        // Sets the count before the index, because SetPageCount clamps the index it remembers from
        // the previous tab.
        dots->SetPageCount(pages > 1 ? pages : 0);
        dots->SetPageIndex(m_currentPageIndex);
    }
}

void ShopPanel::OnClickTab(int tab) {
    if (!CanClick()) return;
    // The index belonged to the previous tab's lists, so a new tab starts on its first page.
    m_currentPageIndex = 0;
    ShowPage(tab);
}

void ShopPanel::OnClickRightArrow() {
    if (!CanClick()) return;
    const int pages = std::max(1, PageCount(m_currentTabIndex));
    // Wraps past the end: from index 2 of 3 pages it goes to 0. The minimum of 1 above keeps the
    // remainder defined for an empty tab.
    m_currentPageIndex = (m_currentPageIndex + 1) % pages;
    ShowPage(m_currentTabIndex);
}

void ShopPanel::OnClickLeftArrow() {
    if (!CanClick()) return;
    const int pages = std::max(1, PageCount(m_currentTabIndex));
    // Adding the page count first keeps the value from going negative: from index 0 of 3 pages, (0
    // + 3 - 1) % 3 gives 2.
    m_currentPageIndex = (m_currentPageIndex + pages - 1) % pages;
    ShowPage(m_currentTabIndex);
}

void ShopPanel::Refuse(const std::string& message) {
    Notice(message);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySfx("Click");
}

// Searches the buttons of the page now shown, so an item on another page yields nullptr; the
// random unlock therefore switches the page before asking.
SkinBtn* ShopPanel::FindButton(const UnlockableContentPtr& content) const {
    for (const eng::Handle<SkinBtn>& b : m_skinBtns)
        if (SkinBtn* button = b.get(); button && button->CompareItem(content)) return button;
    return nullptr;
}

// Pays, draws and records the item first; the hopping highlight that follows is only a show with a
// known ending. The order matters: candidates are collected before the draw, the page is rebuilt
// after it, and only then are buttons looked up.
void ShopPanel::OnClickRandomUnlock() {
    GameDatas* datas = Datas();
    if (!datas || !CanClick() || isDrawing()) return;
    const UnlockableContentType type = TypeOfTab(m_currentTabIndex);
    const int32_t price = RandomUnlockPrice(*datas, type);
    if (const char* refusal = RandomUnlockRefusal(*datas, type, price)) {
        // With a price of 500 and 320 coins, 180 are missing. The number is passed to the text for
        // either refusal.
        const int64_t missing = price - static_cast<int64_t>(datas->softCurrency());
        const std::string text = eng::Format(Strings::Get(refusal), missing);
        eng::LogWarning(eng::Format(
            "Shop: random {0} unlock refused: {1}", ToString(type),
            std::string(refusal) == "shop.refuse.none"
                ? "every coin item of the kind is owned"
                : eng::Format("{0} coins for a price of {1}", datas->softCurrency(), price)));
        Refuse(text);
        return;
    }
    m_currentPrice = price;
    // The candidates as they stand before the draw (for the highlight).
    std::vector<UnlockableContentPtr> candidates;
    // After the draw the won item counts as owned and would fail this test, leaving the highlight
    // without a place to land.
    for (const UnlockableContentPtr& item :
         m_classic_assets[static_cast<size_t>(m_currentTabIndex)])
        if (item->claimType == ClaimType::Shop && !datas->IsContentUnlocked(item))
            candidates.push_back(item);

    // The refusal check above has made sure that the coins cover the price.
    ApplicationManager::RemoveSoftCurrency(static_cast<uint64_t>(price));
    const UnlockableContentPtr item = datas->UnlockRandomUnlockableContent(type, 0);
    const auto& classic = m_classic_assets[static_cast<size_t>(m_currentTabIndex)];
    // The index in the tab's full grid list, not on the page. Divided by the page size it gives
    // the page to open: position 13 with 10 per page is on page 1.
    int position = -1;
    for (size_t i = 0; i < classic.size(); ++i)
        if (classic[i] == item) position = static_cast<int>(i);
    if (!item || position < 0) {
        eng::LogError("unlockedItem not found in shop's custom lists");
        return;
    }
    m_currentPageIndex = position / std::max(1, m_btnCountPerPage);
    ShowPage(m_currentTabIndex);
    // Looked up only now, because ShowPage has just replaced the buttons.
    SkinBtn* landing = FindButton(item);
    if (!landing) {
        eng::LogError("item not found in page");
        return;
    }
    // The highlight hops over the page's candidates, slowing down, and
    // stops on the drawn item.
    std::vector<eng::Handle<SkinBtn>> stops;
    // Keeps the candidates that stand on this page, in the order of the grid. The drawn item is
    // one of them, as it was still locked when the candidates were collected.
    for (const eng::Handle<SkinBtn>& b : m_skinBtns)
        if (SkinBtn* button = b.get())
            if (std::find(candidates.begin(), candidates.end(), button->content()) !=
                candidates.end())
                stops.emplace_back(button);
    const auto landingAt =
        std::find_if(stops.begin(), stops.end(),
                     [&](const eng::Handle<SkinBtn>& b) { return b.get() == landing; });
    const int landingIndex = static_cast<int>(landingAt - stops.begin());
    // Comes after ShowPage, which would have lifted the block again. It lasts until the unlock
    // sequence ends.
    SetCanClick(false);
    landing->SetHop(false);
    // A highlight has nothing to hop between when the item is the only candidate on the page, so
    // the celebration starts right away.
    if (stops.size() <= 1) {
        LandRandomUnlock(item);
        return;
    }
    // Raises the hop count until the last hop falls on the drawn item. With 4 stops and the item
    // at index 2, 9 % 4 is 1 and 10 % 4 is 2, so 10 hops are made. The item must be among the
    // stops for the search to end.
    int hops = kMinHops;
    while (hops % static_cast<int>(stops.size()) != landingIndex) ++hops;
    m_hop.Kill();
    m_hop = eng::TweenSequence::Create();
    float wait = kFirstHop;
    // Runs from 0 to hops inclusive, so the highlight starts on the first stop and makes exactly
    // that many moves.
    for (int h = 0; h <= hops; ++h) {
        const eng::Handle<SkinBtn> stop = stops[static_cast<size_t>(h) % stops.size()];
        m_hop.AppendCallback([this, stop] {
            if (SkinBtn* old = m_hopOn.get()) old->SetHop(false);
            // Remembered as a member rather than in the sequence, so that LandRandomUnlock can
            // clear the last frame.
            m_hopOn = stop;
            if (SkinBtn* b = stop.get()) b->SetHop(true);
            if (SoundManager* sound = SoundManager::Instance()) sound->PlaySfx("Click");
        });
        m_hop.AppendInterval(wait);
        wait *= kHopGrowth;
    }
    // Follows the final wait, so the highlight rests on the drawn item for a moment before the
    // celebration begins.
    m_hop.AppendCallback([this, item] { LandRandomUnlock(item); });
    m_hop.SetLink(this);
}

// Ends the draw by clearing the highlight and handing over to the item's unlock sequence, which
// gives the presses back when it is done. If the button cannot be found, no sequence will do that,
// so the block is lifted here.
void ShopPanel::LandRandomUnlock(const UnlockableContentPtr& item) {
    if (SkinBtn* old = m_hopOn.get()) old->SetHop(false);
    m_hopOn.reset();
    SkinBtn* landing = FindButton(item);
    if (!landing) {
        eng::LogError("item not found in page");
        SetCanClick(true);
        return;
    }
    landing->UnlockAndEquipNewItem();
    // The draw changed the coins, the number of items left and possibly the price, so the coin
    // buttons are refreshed.
    UpdateRndBtnStatus();
}

void ShopPanel::OnClickGarage() {
    AUIManager* ui = UIManager.get();
    if (!ui || !CanClick()) return;
    if (AUIPanel* garage = ui->FindPanel("GaragePanel")) ui->OpenPanel(garage, true, false);
}

void ShopPanel::OnClickFreeMoneyRV() {
    if (!NativeAdManger::HasInstance()) return;
    // The page may be gone by the time the ad finishes, so the callback holds a handle and checks
    // it first.
    eng::Handle<ShopPanel> self(this);
    NativeAdManger::Instance()->OpenAd(kAdPlacement, [self] {
        if (ShopPanel* page = self.get()) page->GainMoney();
    });
}

// The button is refreshed right after the coins arrive, since they may now cover the price and
// make the free coins button unnecessary.
void ShopPanel::GainMoney() {
    ApplicationManager::AddSoftCurrency(CurrentGameSettings().softGainByMoneyRV);
    UpdateRndBtnStatus();
}

void ShopPanel::OnEquipUnlockableContent(const UnlockableContentPtr& content) {
    // The subscription outlives the page's visible time, and equipping can happen elsewhere, so
    // the preview is left alone unless the shop is open.
    if (!gameObject()->activeInHierarchy()) return;
    if (CarPreview* preview = CarPreview::Current()) preview->EquipUnlockableContent(content);
}

void ShopPanel::OpenMoreGame() {
    Qd::CoreManager::Instance().OpenMoreGame();
}

// --- layouts ----------------------------------------------------------------------------------

namespace {

/// A small round badge with an icon at a corner of an item button.
eng::GameObject* Badge(const std::string& name, eng::Transform* parent, eng::Vec2 anchor,
                       eng::Vec2 offset, float size, eng::Color color, look::Icon icon) {
    eng::GameObject* badge = look::Element(name, parent, anchor, {size, size}, offset);
    // Half the size as corner radius turns the square into a circle. A 62 badge gets a radius of
    // 31 and an icon about 45 wide.
    look::CardBackground(badge, color, size * 0.5f, false);
    eng::GameObject* iconBox = look::Element(name + "Icon", badge->transform(), {0.5f, 0.5f},
                                             {size * 0.72f, size * 0.72f}, {0.f, 0.f});
    look::IconImage(iconBox, icon);
    return badge;
}

/// The padlock of an item won by the random unlock.
eng::SpriteRef PadlockSprite() {
    // Drawn on first use and kept for the rest of the run, so the locked buttons share one
    // texture.
    static eng::SpriteRef sprite;
    if (sprite) return sprite;
    VectorCanvas c(96);
    using VC = VectorCanvas;
    // Cutting a box out of the ring leaves the half arc for the shackle, which ends at y = 40,
    // exactly where the body drawn next begins.
    c.Fill(VC::Subtract(VC::Ring({50, 40}, 20, 9), VC::RoundRect({20, 40}, {80, 70}, 0)),
           eng::Color::FromHex(0xD7DDE8));
    c.FillGradient(VC::RoundRect({20, 40}, {80, 88}, 10), eng::Color::FromHex(0xFFE27A),
                   eng::Color::FromHex(0xE59A12));
    c.Fill(VC::Circle({50, 60}, 7), eng::Color::FromHex(0x5B4636));
    c.Fill(VC::Capsule({50, 62}, {50, 74}, 3), eng::Color::FromHex(0x5B4636));
    c.DropShadow(4.f, {0.f, 3.f}, 0.4f);
    auto texture = eng::Texture::FromBitmap(c.Take());
    texture->name = "padlock";
    sprite = eng::Sprite::Create(texture, {0.f, 0.f, 1.f, 1.f}, eng::Vec4(0.f), "padlock");
    return sprite;
}

}  // namespace

SkinBtn* ShopPanel::CreateButton(const UnlockableContentPtr& item, eng::RectTransform* parent,
                                 const std::string& name, bool big) {
    using namespace look;
    const eng::Vec2 size = big ? kBigButton : eng::Vec2{kGridButton, kGridButton};
    eng::GameObject* go = eng::CreateUiObject(name, parent->transform());
    eng::RectTransform* rect = eng::EnsureRectTransform(*go);
    rect->SetSizeDelta(size);
    // Laid out by index: the grid fills rows of five, a big row two slots.
    const int slot = static_cast<int>(
        std::count_if(m_skinBtns.begin(), m_skinBtns.end(), [&](const eng::Handle<SkinBtn>& b) {
            // Counts the buttons already registered under the same parent, which makes the slot of
            // the new one. This works because a button joins m_skinBtns only at the end of this
            // method.
            return b && b->transform()->parent() == parent->transform();
        }));
    rect->SetAnchors({0.f, 1.f}, {0.f, 1.f});
    rect->SetPivot({0.f, 1.f});
    // A big button in slot 1 stands at x = 224. In the grid, slot 7 is column 2 of row 1, so it
    // stands at (328, -164), 164 being the button plus its gap.
    if (big)
        rect->SetAnchoredPosition({static_cast<float>(slot) * (kBigButton.x + kGridGap), 0.f});
    else
        rect->SetAnchoredPosition({static_cast<float>(slot % 5) * (kGridButton + kGridGap),
                                   -static_cast<float>(slot / 5) * (kGridButton + kGridGap)});

    SkinBtn::Parts parts;
    // Both frames are built before the body, so it covers their middle and only a rim shows: 8
    // wide for the selector, 11 for the highlight, which therefore stays visible around the
    // selector.
    eng::GameObject* selector = Element(name + "Selector", go->transform(), {0.5f, 0.5f},
                                        size + eng::Vec2(16.f), {0.f, 0.f});
    CardBackground(selector, kGold, kCardRadius * 0.7f, false);
    parts.selector = selector;
    eng::GameObject* hop =
        Element(name + "Hop", go->transform(), {0.5f, 0.5f}, size + eng::Vec2(22.f), {0.f, 0.f});
    CardBackground(hop, kGem, kCardRadius * 0.75f, false);
    hop->SetActive(false);
    parts.hopFrame = hop;

    // An invisible image over the full button serves as the press target, while the item icon and
    // the padlock do not take raycasts.
    eng::Image* hit = go->AddComponent<eng::Image>();
    hit->color = eng::Color::Clear();
    eng::GameObject* body = eng::CreateUiObject(name + "Body", go->transform());
    eng::EnsureRectTransform(*body)->SetStretchFull();
    const eng::Color face = item->claimType == ClaimType::RV    ? eng::Color::FromHex(0x2C6FD6)
                            : item->claimType == ClaimType::VIP ? eng::Color::FromHex(0x7B4BD6)
                                                                : eng::Color::FromHex(0x24406E);
    CardBackground(body, face, kCardRadius * 0.6f, true);
    const float iconSide = big ? 150.f : 124.f;
    eng::GameObject* iconBox = Element(name + "Item", body->transform(), {0.5f, 0.5f},
                                       {iconSide, iconSide}, {0.f, big ? -12.f : 0.f});
    eng::Image* icon = iconBox->AddComponent<eng::Image>();
    icon->raycastTarget = false;
    parts.icon = icon;

    eng::GameObject* info =
        Element(name + "Info", body->transform(), {1.f, 1.f}, {44.f, 44.f}, {-8.f, -8.f});
    parts.infoContainer = info;
    eng::GameObject* lock =
        Element(name + "Lock", body->transform(), {1.f, 0.f}, {60.f, 60.f}, {-4.f, 4.f});
    eng::Image* padlock = lock->AddComponent<eng::Image>();
    padlock->sprite = PadlockSprite();
    padlock->raycastTarget = false;
    parts.lockContainer = lock;
    parts.rvCache =
        Badge(name + "RV", body->transform(), {1.f, 0.f}, {-6.f, 6.f}, 62.f, kGo, Icon::Video);
    parts.trophyCache = Badge(name + "Trophy", body->transform(), {1.f, 0.f}, {-6.f, 6.f}, 62.f,
                              kInk, Icon::Trophy);
    parts.missionContainer =
        Badge(name + "Mission", body->transform(), {1.f, 0.f}, {-6.f, 6.f}, 62.f, kInk, Icon::Flag);
    {
        eng::GameObject* pill = Element(name + "MissionProgress", body->transform(), {0.5f, 1.f},
                                        {112.f, 40.f}, {0.f, -6.f});
        CardBackground(pill, eng::Color{0.f, 0.f, 0.f, 0.55f}, 20.f, false);
        // UpdateBtnStatus and missionProgressText reach the pill through this label's parent, so
        // no other object may be put between the two.
        parts.missionProgressTxt = Label(pill, "", 28, kWhite, true);
        pill->SetActive(false);
    }
    parts.VIPContainer = Badge(name + "VIP", body->transform(), {1.f, 0.f}, {-6.f, 6.f}, 62.f,
                               eng::Color::FromHex(0x7B4BD6), Icon::Crown);
    parts.VIPWeeklyContainer = Badge(name + "VIPWeekly", body->transform(), {0.f, 0.f}, {6.f, 6.f},
                                     62.f, eng::Color::FromHex(0x7B4BD6), Icon::Crown);
    if (big) {
        eng::GameObject* caption = Element(name + "Caption", body->transform(), {0.5f, 1.f},
                                           {size.x - 20.f, 44.f}, {0.f, -6.f});
        eng::Text* text = Label(caption, ShownItemName(*item), 30, kWhite, true);
        // Long names in some languages ("Royal Jewel Rims") shrink to fit.
        text->resizeTextForBestFit = true;
        text->resizeTextMinSize = 20;
        text->resizeTextMaxSize = 30;
    }
    eng::GameObject* flash = eng::CreateUiObject(name + "UnlockFx", go->transform());
    eng::EnsureRectTransform(*flash)->SetStretchFull();
    CardBackground(flash, eng::Color{1.f, 1.f, 1.f, 0.55f}, kCardRadius * 0.6f, false);
    flash->SetActive(false);
    parts.unlockFx = flash;
    eng::GameObject* burstBox =
        Element(name + "Burst", go->transform(), {0.5f, 0.5f}, {10.f, 10.f}, {0.f, 0.f});
    UiBurst* burst = burstBox->AddComponent<UiBurst>();
    burst->sprite = IconSprite(Icon::Coin);
    burst->size = 36.f;
    parts.unlockPS = burst;

    PushButton* button = go->AddComponent<PushButton>();
    button->targetGraphic = hit;
    button->transition = eng::SelectionTransition::None;
    // The press animation scales the body and the punch in Unlock scales the root, so the two do
    // not overwrite each other's values.
    button->SetAnimatedElement(body->transform());
    button->SetBounceOnClick(true);
    parts.pushBtn = button;

    SkinBtn* skin = go->AddComponent<SkinBtn>();
    // The parts go in first, because SetButtonInfo uses them at once to set the icon, the click
    // handler and the badges.
    skin->SetParts(parts);
    skin->SetButtonInfo(item, UIManager.get());
    m_skinBtns.emplace_back(skin);
    return skin;
}

// Draws at most one icon per frame, which spreads the cost over time before the shop is first
// opened, and switches itself off when no icon is left.
void ItemIconWarmer::Update() {
    // A run without a picture draws icons only when a page asks for them.
    if (eng::Application::skipsInvisibleWork() || !DrawNextItemIcon()) SetEnabled(false);
}

// Builds the page's object tree and collects the handles the panel needs. Creation order is also
// drawing order among siblings, so the tab plate comes before the tabs and the press blocker comes
// last.
ShopPanel* BuildShopPanel(eng::Transform* parent) {
    using namespace look;
    // Hangs beside the page rather than under it, so it can work while the shop itself is closed.
    eng::CreateUiObject("ShopIconWarmer", parent)->AddComponent<ItemIconWarmer>();
    eng::GameObject* root = eng::CreateUiObject("ShopPanel", parent);
    eng::EnsureRectTransform(*root)->SetStretchFull();
    ShopPanel::Parts parts;

    // Where the car preview's frame stands (the preview places itself).
    eng::GameObject* previewArea =
        Element("ShopPreviewArea", root->transform(), {0.5f, 1.f}, {940.f, 560.f}, {0.f, -120.f});
    parts.previewArea = eng::EnsureRectTransform(*previewArea);

    // The item card.
    eng::GameObject* main =
        Element("ShopMainContainer", root->transform(), {0.5f, 0.f}, kCardSize, {0.f, kMainShownY});
    CardBackground(main, eng::Color{0.09f, 0.16f, 0.29f, 0.92f});
    parts.mainContainer = eng::EnsureRectTransform(*main);
    eng::GameObject* title =
        Element("ShopTitle", main->transform(), {0.5f, 1.f}, {700.f, 70.f}, {0.f, -14.f});
    ShadowedLabel(title, Strings::Get("shop.title"), 56, kWhite);
    eng::GameObject* tabs =
        Element("ShopTabs", main->transform(), {0.5f, 1.f}, {980.f, 110.f}, {0.f, -88.f});
    const char* tabNames[ShopPanel::kTabCount] = {"ShopTabBody", "ShopTabWheel", "ShopTabFlag",
                                                  "ShopTabFx"};
    // The current tab stands on a gold plate.
    eng::GameObject* marker =
        Element("ShopTabMarker", tabs->transform(), {0.f, 0.5f}, {248.f, 120.f}, {-8.f, 0.f});
    CardBackground(marker, kGold, kCardRadius, false);
    parts.tabMarker = eng::EnsureRectTransform(*marker);
    // Tabs are 232 wide at a pitch of 249, so the four take 3 * 249 + 232 = 979 of the strip's
    // 980.
    for (int i = 0; i < ShopPanel::kTabCount; ++i) {
        PushButton* tab =
            ActionButton(tabNames[i], tabs->transform(), {0.f, 0.5f}, {232.f, 104.f},
                         {static_cast<float>(i) * 249.f, 0.f}, kSky, Strings::Get(kTabKeys[i]), 40);
        parts.tabBtns[static_cast<size_t>(i)] = tab;
    }
    // The row is 4 * 210 + 3 * 14 + 40 = 922 wide. The ad and VIP halves take 434 each, and with
    // the VIP half moved in by 24, a gap of 30 stays between them.
    eng::GameObject* bigRow =
        Element("ShopBigRow", main->transform(), {0.5f, 1.f},
                {4.f * kBigButton.x + 3.f * kGridGap + 40.f, kBigButton.y}, {0.f, -212.f});
    parts.bigSkinBtnLineContainer = bigRow;
    eng::GameObject* rvParent = Element("ShopRVButtons", bigRow->transform(), {0.f, 1.f},
                                        {2.f * kBigButton.x + kGridGap, kBigButton.y}, {0.f, 0.f});
    parts.RVSkinBtnParent = eng::EnsureRectTransform(*rvParent);
    // A little in from the row's end: the first VIP button stays left of the
    // flag tab's middle above it, so a key press to the right along the tabs
    // goes on to the next tab rather than down to it.
    eng::GameObject* vipParent =
        Element("ShopVIPButtons", bigRow->transform(), {1.f, 1.f},
                {2.f * kBigButton.x + kGridGap, kBigButton.y}, {-24.f, 0.f});
    parts.VIPSkinBtnParent = eng::EnsureRectTransform(*vipParent);
    // Five columns give 5 * 150 + 4 * 14 = 806. CreateButton also counts on five per row, so both
    // have to change together, and the height has room for two rows.
    const float gridWidth = 5.f * kGridButton + 4.f * kGridGap;
    eng::GameObject* grid = Element("ShopGrid", main->transform(), {0.5f, 1.f},
                                    {gridWidth, 2.f * kGridButton + kGridGap}, {0.f, -420.f});
    parts.gridSkinBtnParent = eng::EnsureRectTransform(*grid);

    eng::GameObject* dots =
        Element("ShopPagePoints", main->transform(), {0.5f, 0.f}, {600.f, 40.f}, {0.f, 26.f});
    parts.pagePointManager = dots->AddComponent<PagePointManager>();
    // The arrows ride on the side groups, which slide out when the page hides.
    eng::GameObject* left =
        Element("ShopLeftGroup", main->transform(), {0.f, 0.5f}, {110.f, 140.f}, {0.f, -160.f});
    parts.leftBtnContainer = eng::EnsureRectTransform(*left);
    eng::GameObject* right =
        Element("ShopRightGroup", main->transform(), {1.f, 0.5f}, {110.f, 140.f}, {0.f, -160.f});
    parts.rightBtnContainer = eng::EnsureRectTransform(*right);
    parts.leftArrowBtn = IconButton("ShopLeftArrow", left->transform(), {0.5f, 0.5f}, 92.f,
                                    {0.f, 0.f}, kSky, Icon::Back);
    parts.rightArrowBtn = IconButton("ShopRightArrow", right->transform(), {0.5f, 0.5f}, 92.f,
                                     {0.f, 0.f}, kSky, Icon::Play);

    // The bottom bar: back, garage, the random unlock, free coins.
    eng::GameObject* bottom = Element("ShopBottomContainer", root->transform(), {0.5f, 0.f},
                                      {1020.f, 170.f}, {0.f, kBottomShownY});
    parts.bottomContainer = eng::EnsureRectTransform(*bottom);
    PushButton* backButton = IconButton("ShopBackButton", bottom->transform(), {0.f, 0.5f}, 140.f,
                                        {10.f, 0.f}, kSky, Icon::Back);
    parts.backBtnRectTfm = backButton->GetComponent<eng::RectTransform>();
    PushButton* garage = IconButton("ShopGarageButton", bottom->transform(), {0.f, 0.5f}, 140.f,
                                    {170.f, 0.f}, kSky, Icon::Garage);
    parts.garageBtn = garage;
    eng::GameObject* badge =
        Element("ShopGarageBadge", garage->transform(), {1.f, 1.f}, {46.f, 46.f}, {6.f, 6.f});
    CardBackground(badge, kLeave, 23.f, false);
    parts.garageNotificationGO = badge;
    // Starts with the name of the first tab and no text; UpdateRndBtnStatus sets both when a page
    // is shown.
    PushButton* random = ActionButton("Shop_UnlockRndBtn - Body", bottom->transform(), {0.f, 0.5f},
                                      {450.f, 160.f}, {335.f, 0.f}, kGo, "", 46);
    eng::GameObject* coinBox =
        Element("ShopRandomCoin", random->transform(), {1.f, 0.5f}, {74.f, 74.f}, {-22.f, 4.f});
    IconImage(coinBox, Icon::Coin);
    random->SetBouncing(true);
    parts.randomBuyBtn = random;
    PushButton* free = ActionButton("ShopFreeCoinsButton", bottom->transform(), {1.f, 0.5f},
                                    {210.f, 150.f}, {-10.f, 0.f}, kGoldDark, "", 44);
    Badge("ShopFreeCoinsVideo", free->transform(), {0.f, 1.f}, {-10.f, 14.f}, 62.f, kGo,
          Icon::Video);
    free->SetAdButton(true);
    parts.freeMoneyRVBtn = free;

    eng::GameObject* more =
        Element("ShopMoreGames", root->transform(), {1.f, 1.f}, {130.f, 130.f}, {-40.f, -340.f});
    IconButton("ShopMoreGamesButton", more->transform(), {0.5f, 0.5f}, 120.f, {0.f, 0.f}, kGo,
               Icon::Play);
    // OnEnable shows this whole group or hides it, depending on the channel.
    parts.gdjc = more;

    // Added last under the root, so it lies above the other parts and its transparent image
    // catches the presses while it is active.
    eng::GameObject* blocker = eng::CreateUiObject("ShopBlockClick", root->transform());
    eng::EnsureRectTransform(*blocker)->SetStretchFull();
    blocker->AddComponent<eng::Image>()->color = eng::Color::Clear();
    blocker->SetActive(false);
    parts.blockClickGO = blocker;

    ShopPanel* panel = root->AddComponent<ShopPanel>();
    panel->SetParts(parts);
    panel->SetBackButton(backButton);
    if (PushButton* m = more->GetComponentInChildren<PushButton>(true))
        m->onClick.Add([panel] { panel->OpenMoreGame(); });
    return panel;
}

// --- the UI bot's visits ------------------------------------------------------------------------

namespace {

/// The coins draw a random item of `type` now.
bool CanDrawRandom(UnlockableContentType type) {
    // Applies the same refusal rule and price as the button itself, so the bot does not go for
    // draws the shop would turn down.
    const GameDatas* datas = Datas();
    return datas && !RandomUnlockRefusal(*datas, type, RandomUnlockPrice(*datas, type));
}

// Returns the page only while it is on screen, and nullptr otherwise.
ShopPanel* OpenShop() {
    AUIManager* ui = AUIManager::Current();
    ShopPanel* shop = ui ? ui->GetPanel<ShopPanel>() : nullptr;
    return shop && shop->gameObject()->activeInHierarchy() ? shop : nullptr;
}

/// The page takes presses (no draw running, no unlock sequence).
bool ShopIdle() {
    const ShopPanel* shop = OpenShop();
    return shop && shop->CanClick() && !shop->isDrawing();
}

}  // namespace

void AddShopBotRows() {
    // A player goes to the shop now and then when the coins draw something
    // there: at most once between two levels, while some tab's random unlock
    // is within reach. There the bot draws in every tab the coins allow,
    // then goes back. It saves for the car: after a visit to the shop the
    // next coins go to the next upgrade of the car driven, so the shop's
    // visits never outnumber the car's upgrades (unless the car is at its top
    // level or the garage is still locked).
    auto visitedAt = std::make_shared<int32_t>(-1);
    // Shared pointers, because the bot's conditions keep using both counters after this function
    // has returned.
    auto visits = std::make_shared<int32_t>(0);
    const auto levelsDone = [] {
        const GameDatas* datas = Datas();
        // Without game data this matches the initial -1 of visitedAt, so the bot sees the visit as
        // already made and stays away.
        return datas ? datas->totalLevelDoneCount() : -1;
    };
    const auto savesForTheCar = [visits] {
        const GameDatas* datas = Datas();
        if (!datas || !datas->garageIsUnlocked()) return false;
        const int32_t level = datas->selectedCarLevel();
        // At car level 0 one visit is allowed, since 0 > 0 is false. Afterwards 1 > 0 holds the
        // bot back until the car reaches level 1.
        return level < CurrentGameSettings().carUpgradeCount && *visits > level;
    };
    AddUiBotRow({"MainPanel", "ShopButton", "",
                 [visitedAt, levelsDone, savesForTheCar] {
                     if (*visitedAt == levelsDone() || savesForTheCar()) return false;
                     for (int tab = 0; tab < ShopPanel::kTabCount; ++tab)
                         if (CanDrawRandom(TypeOfTab(tab))) return true;
                     return false;
                 }},
                true);
    // Collected in the order they should be tried, then added in reverse, since each one goes in
    // front of those already in the table.
    std::vector<UiBotRow> rows;
    // Marks the visit (answers nothing).
    rows.push_back({"ShopPanel", "ShopBackButton", "", [visitedAt, visits, levelsDone] {
                        // The condition may be asked many times during one visit; only the first
                        // time after a newly finished level counts, because visitedAt matches from
                        // then on. It answers false so that the bot goes on to the rows below, and
                        // it has to stand ahead of them to be reached.
                        if (*visitedAt != levelsDone()) ++*visits;
                        *visitedAt = levelsDone();
                        return false;
                    }});
    for (int tab = 0; tab < ShopPanel::kTabCount; ++tab)
        rows.push_back({"ShopPanel", kRandomNames[tab], "", [tab] {
                            const ShopPanel* shop = OpenShop();
                            // ShopIdle comes first because it also establishes that shop is not
                            // null before its tab is read.
                            return ShopIdle() && shop->currentTabIndex() == tab &&
                                   CanDrawRandom(TypeOfTab(tab));
                        }});
    static constexpr const char* kTabButtons[ShopPanel::kTabCount] = {"ShopTabBody", "ShopTabWheel",
                                                                      "ShopTabFlag", "ShopTabFx"};
    // Switches to a tab that can still be drawn in. These rows come after the draw rows, so the
    // bot uses up the current tab first.
    for (int tab = 0; tab < ShopPanel::kTabCount; ++tab)
        rows.push_back({"ShopPanel", kTabButtons[tab], "", [tab] {
                            const ShopPanel* shop = OpenShop();
                            return ShopIdle() && shop->currentTabIndex() != tab &&
                                   CanDrawRandom(TypeOfTab(tab));
                        }});
    // Tried once no draw and no useful tab is left, and only while the page is idle, so the bot
    // does not leave during a running unlock.
    rows.push_back({"ShopPanel", "ShopBackButton", "", ShopIdle});
    // Before the table's own rows, in this order.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) AddUiBotRow(*it, true);
}

}  // namespace game
