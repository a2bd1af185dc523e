/*
 * Offers the player one item, unlocks it in the player data when claimed, and builds the card that
 * shows it. Enabling the popup resets the state of the showing, then Init fills in the item and
 * starts the countdown to the refusal button. A claim goes straight to UnlockItem for a mission,
 * or through a rewarded video otherwise, and closes after a delay; a refusal closes at once. Both
 * paths meet in LaunchClosePopUp and end in OnCloseAE. The claimed and closing flags, the blocker
 * and the showing's serial number keep late or repeated clicks and video answers from acting
 * twice.
 */
#include "ui/item_unlock_popup.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/widgets/rect_transform.h"
#include "level/play_content.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_manager.h"
#include "ui/look/item_icons.h"
#include "ui/look/item_names.h"
#include "ui/look/look.h"
#include "ui/reward_ads.h"
#include "ui/ui_burst.h"
#include "vehicle/sound_manager.h"

namespace game {

// Indexed by the numeric value of ClaimType, so the rows of this table and the two below must
// follow the order of that enum. A claim type with no row leaves the buttons' names as they were.
const std::array<const char*, 5> ItemUnlockPopup::kClaimBtnNames = {
    "ItemUnlock_ShopType_RV_ClaimBtn", "ItemUnlock_RVType_RV_ClaimBtn",
    "ItemUnlock_TournamentType_RV_ClaimBtn", "ItemUnlock_StatsPanelType_RV_ClaimBtn",
    "ItemUnlock_VIPType_RV_ClaimBtn"};
const std::array<const char*, 5> ItemUnlockPopup::kLoseItBtnNames = {
    "ItemUnlock_ShopType_NoThanksBtn", "ItemUnlock_RVType_NoThanksBtn",
    "ItemUnlock_TournamentType_NoThanksBtn", "ItemUnlock_StatsPanelType_NoThanksBtn",
    "ItemUnlock_VIPType_NoThanksBtn"};
const std::array<const char*, 5> ItemUnlockPopup::kAutoEquipBtnNames = {
    "ItemUnlock_ShopType_autoEquipBtn", "ItemUnlock_RVType_autoEquipBtn",
    "ItemUnlock_TournamentType_autoEquipBtn", "ItemUnlock_StatsPanelType_autoEquipBtn",
    "ItemUnlock_VIPType_autoEquipBtn"};

// The item's own sprite wins; the type decides the fallback. Bodies, cars and any value not listed
// end with the car icon.
eng::SpriteRef ItemUnlockPopup::IconOf(const UnlockableContentScriptable& item) {
    if (eng::SpriteRef sprite = ItemIconSprite(item)) return sprite;
    switch (item.contentType) {
        case UnlockableContentType::FLAG:
            return look::IconSprite(look::Icon::Flag);
        case UnlockableContentType::FX:
            return look::IconSprite(look::Icon::Gem);
        case UnlockableContentType::WHEEL:
            return look::IconSprite(look::Icon::Settings);
        case UnlockableContentType::BODY:
        case UnlockableContentType::CAR:
            break;
    }
    return look::IconSprite(look::Icon::Car);
}

void ItemUnlockPopup::SetParts(const Parts& p) {
    m_card = p.card;
    m_blockClickGO = p.blockClickGO;
    m_tickAutoEquipGO = p.tickAutoEquipGO;
    m_particleSystem = p.particleSystem;
    m_claimPS = p.claimPS;
    m_icon = p.icon;
    m_itemName = p.itemName;
    m_title = p.title;
    m_titleShadow = p.titleShadow;
    // The key is kept, not just the text, because a mission showing replaces the title and a later
    // showing of another type has to restore it.
    m_titleKey = p.titleKey;
    m_autoEquipBtn = p.autoEquipBtn;
    m_claimRVBtn = p.claimRVBtn;
    m_claimVIPBtn = p.claimVIPBtn;
    m_loseItBtn = p.loseItBtn;
}

// Buttons are looked up once, so SetParts has to come before Awake; a button left null is simply
// not connected.
void ItemUnlockPopup::Awake() {
    AClosablePopup::Awake();
    if (PushButton* b = m_autoEquipBtn.get())
        m_connections.emplace_back(b->onClick.Add([this] { OnClickEquipBtn(); }));
    if (PushButton* b = m_claimRVBtn.get())
        m_connections.emplace_back(b->onClick.Add([this] { OnClickClaimBtn(); }));
    if (PushButton* b = m_loseItBtn.get())
        m_connections.emplace_back(b->onClick.Add([this] { OnClickLoseBtn(); }));
}

void ItemUnlockPopup::OnDestroy() {
    // The click handlers capture a bare this, so they are dropped before the base class tears
    // down.
    m_connections.clear();
    AClosablePopup::OnDestroy();
}

void ItemUnlockPopup::OnEnable() {
    AClosablePopup::OnEnable();
    // Gives each showing its own number, which the video callback compares to tell whether its
    // showing is still the current one.
    ++m_shownSerial;
    m_claimed = false;
    m_closing = false;
    // The previous close left the blocker up; without this the reopened popup would ignore clicks.
    SetCanClick(true);
    // Auto-equip is on again at each opening, whatever was chosen last time. A popup without the
    // button leaves the tick alone.
    if (m_autoEquipBtn) SetAutoEquip(true);
    // Hidden until the countdown started by Init ends, so Init has to come after the popup is
    // enabled; the other way round, this line could hide the button for good.
    ShowButton(m_loseItBtn.get(), false);
    if (UiBurst* burst = m_particleSystem.get()) burst->Play();
    if (eng::RectTransform* card = m_card.get()) {
        // A tween left from an earlier showing would fight with the opening one over the card's
        // scale.
        m_cardTween.Kill();
        card->transform()->SetLocalScale(eng::Vec3(0.6f));
        m_cardTween = eng::Tween::Scale(card->transform(), 1.f, 0.3f)
                          .SetEase(eng::Ease::OutBack)
                          .SetLink(this);
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySfx("Pop up");
}

// A missing blocker counts as clickable; the claimed and closing flags still guard the claim and
// refusal buttons.
bool ItemUnlockPopup::CanClick() const {
    const eng::GameObject* blocker = m_blockClickGO.get();
    return !blocker || !blocker->activeSelf();
}

// The sense is inverted: allowing clicks hides the blocker.
void ItemUnlockPopup::SetCanClick(bool value) {
    if (eng::GameObject* blocker = m_blockClickGO.get()) blocker->SetActive(!value);
}

// The visibility of the tick mark is itself the stored choice. With no tick mark the answer is
// false and a claim equips nothing.
bool ItemUnlockPopup::AutoEquip() const {
    const eng::GameObject* tick = m_tickAutoEquipGO.get();
    return tick && tick->activeSelf();
}

void ItemUnlockPopup::SetAutoEquip(bool value) {
    if (eng::GameObject* tick = m_tickAutoEquipGO.get()) tick->SetActive(value);
}

void ItemUnlockPopup::ShowButton(PushButton* button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}

// Renames the objects, not their captions. The video and VIP claim buttons share one name per
// claim type.
void ItemUnlockPopup::NameButtons(ClaimType claimType) {
    const size_t row = static_cast<size_t>(claimType);
    // The cast to an unsigned type turns a negative value into a huge one, so this single test
    // covers both ends of the table.
    if (row >= kClaimBtnNames.size()) return;
    if (PushButton* b = m_claimRVBtn.get()) b->gameObject()->name = kClaimBtnNames[row];
    if (PushButton* b = m_claimVIPBtn.get()) b->gameObject()->name = kClaimBtnNames[row];
    if (PushButton* b = m_loseItBtn.get()) b->gameObject()->name = kLoseItBtnNames[row];
    if (PushButton* b = m_autoEquipBtn.get()) b->gameObject()->name = kAutoEquipBtnNames[row];
}

void ItemUnlockPopup::Init(ClaimType claimType, const UnlockableContentPtr& content,
                           AUIManager* uiManager) {
    m_uiManager = uiManager;
    NameButtons(claimType);
    // A claim in an earlier showing hid this button, so it is shown again for the new item.
    ShowButton(m_claimRVBtn.get(), true);
    ShowButton(m_claimVIPBtn.get(), false);
    m_claimType = claimType;
    DressForClaimType(claimType);
    const PlayContent play = CurrentPlayContent();
    // Index -1 stands for no item, no player data or an item outside the catalogue; UnlockItem
    // then skips the player data but still plays its effects and closes.
    m_unlockableContentId = content && play.datas ? play.datas->GetContentIndex(content) : -1;
    // The BODY value for a missing item is just a filler: the index is then -1, so the type is not
    // used.
    m_unlockItemType = content ? content->contentType : UnlockableContentType::BODY;
    if (content) {
        if (eng::Image* icon = m_icon.get()) icon->sprite = IconOf(*content);
        if (eng::Text* name = m_itemName.get()) name->text = ShownItemName(*content);
    }
    if (m_unlockableContentId < 0)
        eng::LogWarning("Item unlock popup: the item \"" + (content ? content->name : "") +
                        "\" is not in its catalogue; claiming it unlocks nothing");
    // Stops the countdown of an earlier Init, which would otherwise show the refusal button too
    // soon for this item.
    StopSequence(m_loseItDelay);
    m_loseItDelay = StartSequence(DelayLoseItAppearance());
}

// Counts the delay down by frame time. With 0.05 s left and frames of 0.02 s it goes 0.03, 0.01,
// -0.01 and ends after three frames; a delay of zero or less shows the button at once.
eng::Sequence ItemUnlockPopup::DelayLoseItAppearance() {
    float remaining = CurrentGameSettings().loseItBtnDelay;
    while (remaining > 0.f && gameObject()->activeInHierarchy()) {
        remaining -= eng::Time::deltaTime();
        co_await eng::WaitFrame();
    }
    // The player may have claimed or begun to close during the wait, and the button must not
    // appear then.
    if (!m_claimed && !m_closing) ShowButton(m_loseItBtn.get(), true);
}

void ItemUnlockPopup::OnClickEquipBtn() {
    // The gate is asked last, so a click refused by the blocker does not reach it.
    if (!CanClick() || !m_gate.Pass()) return;
    SetAutoEquip(!AutoEquip());
}

// The same popup object is reused for different claim types, so the button's ad flag, icon and
// text are set in both cases; otherwise the look of a mission would carry over to the next video
// item.
void ItemUnlockPopup::DressForClaimType(ClaimType claimType) {
    const bool mission = claimType == ClaimType::Mission;
    if (PushButton* claim = m_claimRVBtn.get()) {
        claim->SetAdButton(!mission);
        claim->SetIcon(look::IconSprite(mission ? look::Icon::Flag : look::Icon::Video));
        claim->SetText(Strings::Get(mission ? "item.mission.claim" : "item.claim"));
        // Runs after SetAdButton, so that the state is worked out from the new flag.
        claim->UpdateInteractableState();
    }
    if (PushButton* lose = m_loseItBtn.get())
        lose->SetText(Strings::Get(mission ? "item.mission.later" : "item.loseit"));
    if (m_titleKey.empty()) return;
    const std::string& title = Strings::Get(mission ? "item.mission.title" : m_titleKey);
    // The shadow is a label of its own: changing just the front one would leave the old title
    // showing behind it.
    for (eng::Text* label : {m_title.get(), m_titleShadow.get()})
        if (label) label->text = title;
}

void ItemUnlockPopup::OnClickClaimBtn() {
    if (!CanClick() || m_claimed || m_closing || !m_gate.Pass()) return;
    if (m_claimType == ClaimType::Mission) {
        // Won by the mission: no video to watch.
        UnlockItem();
        ShowButton(m_claimRVBtn.get(), false);
        ShowButton(m_loseItBtn.get(), false);
        return;
    }
    // The answer can come after the popup is destroyed, so the callback holds a handle and the
    // serial instead of this. A video opened in showing 3 and answered in showing 4 finds a
    // different serial and is dropped.
    const eng::Handle<ItemUnlockPopup> self(this);
    const uint64_t serial = m_shownSerial;
    RewardAds::OpenAd(kClaimPlacement, [self, serial] {
        ItemUnlockPopup* popup = self.get();
        // The answer of a video started in an earlier showing, or after the
        // popup went away, gives nothing.
        if (!popup || popup->m_shownSerial != serial || popup->m_claimed || popup->m_closing ||
            !popup->gameObject()->activeInHierarchy())
            return;
        popup->UnlockItem();
        popup->SetCanClick(false);  // the close is on its way: nothing else may start
        popup->ShowButton(popup->m_claimRVBtn.get(), false);
        popup->ShowButton(popup->m_loseItBtn.get(), false);
    });
}

// Takes a video's result as a flag. Without a reward it just gives the clicks back, so the player
// can try again or refuse.
void ItemUnlockPopup::ItemUnlockPClaimRV(bool rewarded) {
    if (!rewarded) {
        SetCanClick(true);
        return;
    }
    if (!m_claimed && !m_closing) UnlockItem();
}

void ItemUnlockPopup::UnlockItem() {
    if (m_claimed) return;
    // Set before anything else, so a repeated call returns above and the item, the sound and the
    // delayed close are not run twice.
    m_claimed = true;
    SetCanClick(false);
    const PlayContent play = CurrentPlayContent();
    if (play.datas && m_unlockableContentId >= 0) {
        // The unlock comes before the equip, so that the item is already owned when it becomes the
        // current one.
        play.datas->UnlockContent(m_unlockItemType, m_unlockableContentId);
        // The tick is read at the moment of the claim, so the player's last choice counts.
        if (AutoEquip())
            play.datas->SetCurrentUnlockableContent(m_unlockItemType, m_unlockableContentId);
    }
    if (eng::Image* icon = m_icon.get()) {
        // A punch cut off halfway would leave the icon at an odd size, so the scale goes back to 1
        // before the new one starts.
        m_itemScaleTween.Kill();
        icon->transform()->SetLocalScale(eng::Vec3(1.f));
        m_itemScaleTween =
            eng::Tween::PunchScale(icon->transform(), eng::Vec3(0.15f), 0.5f, 5, 0.5f)
                .SetLink(this);
    }
    if (UiBurst* burst = m_claimPS.get()) burst->Play();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySfx("Unlock Content");
    StopSequence(m_closeDelay);
    m_closeDelay = StartSequence(DelayClose(kCloseDelay));
}

// Clicks stay blocked through the wait, which leaves the claim effects time to be seen and keeps
// the refusal button from acting in between.
eng::Sequence ItemUnlockPopup::DelayClose(float delay) {
    SetCanClick(false);
    co_await eng::WaitSeconds(delay);
    LaunchClosePopUp();
}

// The interstitial is requested without a callback, so the close starts as soon as that call
// returns, whatever became of the ad.
void ItemUnlockPopup::OnClickLoseBtn() {
    if (!CanClick() || m_claimed || m_closing || !m_gate.Pass()) return;
    // A mission reward stays owned: "later" only closes.
    if (m_claimType != ClaimType::Mission) RewardAds::OpenPlaqueAd(kLoseInterstitial, 0.f);
    LaunchClosePopUp();
}

// Reached from both the delayed close and the refusal button; the flag lets the first caller
// through and turns later ones away until the next OnEnable.
void ItemUnlockPopup::LaunchClosePopUp() {
    if (m_closing) return;
    m_closing = true;
    SetCanClick(false);
    RewardAds::OpenNativeAd(0.f);
    // Stops an opening tween that is still running, which would pull the scale back towards 1.
    m_cardTween.Kill();
    // Shrinks to 0.6, the scale at which OnEnable starts, and not to zero; the popup disappears
    // when OnCloseAE runs. Without a card that step follows at once.
    if (eng::RectTransform* card = m_card.get()) {
        m_cardTween = eng::Tween::Scale(card->transform(), 0.6f, kCloseAnimation)
                          .SetEase(eng::Ease::InBack)
                          .SetLink(this)
                          .OnComplete([this] { OnCloseAE(); });
    } else {
        OnCloseAE();
    }
}

void ItemUnlockPopup::OnCloseAE() {
    if (m_claimType != ClaimType::Tournament) {
        Close();
        return;
    }
    // In a tournament the listeners are told first, while the popup is still active, and it then
    // switches itself off instead of going through Close.
    onClosePopupInTournamentAction.Raise();
    gameObject()->SetActive(false);
}

// --- the daily gift ---------------------------------------------------------------------------

void DailyItemUnlockPopup::NameButtons(ClaimType) {
    // One fixed set of names whatever the claim type, and here the VIP button has a name of its
    // own.
    if (PushButton* b = m_claimRVBtn.get()) b->gameObject()->name = kClaimBtnName;
    if (PushButton* b = m_claimVIPBtn.get()) b->gameObject()->name = kVIPClaimBtnName;
    if (PushButton* b = m_loseItBtn.get()) b->gameObject()->name = kLoseItBtnName;
    if (PushButton* b = m_autoEquipBtn.get()) b->gameObject()->name = kAutoEquipBtnName;
}

void DailyItemUnlockPopup::Init(ClaimType claimType, const UnlockableContentPtr& content,
                                AUIManager* uiManager) {
    ItemUnlockPopup::Init(claimType, content, uiManager);
}

void DailyItemUnlockPopup::UnlockItem() {
    // Read before the base call, which sets the flag. Read afterwards it would be true each time,
    // and the gift date would not be written.
    const bool first = !m_claimed;
    ItemUnlockPopup::UnlockItem();
    if (first)
        if (GameDatas* datas = CurrentPlayContent().datas) datas->UpdateLastDailyGiftDate();
}

void DailyItemUnlockPopup::OnClickLoseBtn() {
    // Needed although the base checks the same: with a close already running, the test of
    // m_closing below would pass and a refused click would write the date.
    if (!CanClick() || m_claimed || m_closing) return;
    ItemUnlockPopup::OnClickLoseBtn();
    // The base sets m_closing just when it accepts the click, so a click stopped by the gate does
    // not use up the day's gift.
    if (m_closing)
        if (GameDatas* datas = CurrentPlayContent().datas) datas->UpdateLastDailyGiftDate();
}

// --- layouts ---------------------------------------------------------------------------------

namespace {

// A little wider than the win popup's card, so that none of it shows at the sides.
constexpr eng::Vec2 kCardSize{900.f, 1000.f};

struct ItemCard {
    eng::GameObject* root = nullptr;
    ItemUnlockPopup::Parts parts;
};

// PopupT must be ItemUnlockPopup or derive from it, as its Parts are filled in here. The title
// comes as a key because the popup looks it up again when the claim type changes.
template <class PopupT>
PopupT* BuildItemCard(const std::string& rootName, eng::Transform* parent, bool embedded,
                      const std::string& titleKey) {
    const std::string& title = Strings::Get(titleKey);
    using namespace look;
    eng::GameObject* root = eng::CreateUiObject(rootName, parent);
    eng::EnsureRectTransform(*root)->SetStretchFull();
    eng::GameObject* dim = eng::CreateUiObject(rootName + "Dim", root->transform());
    eng::EnsureRectTransform(*dim)->SetStretchFull();
    // The dimmer catches every touch, embedded or not. Over the win popup it
    // pushes that popup's card and buttons well back, so they are not read as
    // this popup's; alone it darkens the world.
    dim->AddComponent<eng::Image>()->color =
        embedded ? eng::Color{0.02f, 0.04f, 0.1f, 0.78f} : eng::Color{0.02f, 0.04f, 0.1f, 0.62f};

    eng::GameObject* card =
        Element(rootName + "Card", root->transform(), {0.5f, 0.5f}, kCardSize, {0.f, 40.f});
    CardBackground(card, kWhite);

    eng::GameObject* ribbon =
        Element(rootName + "Ribbon", card->transform(), {0.5f, 1.f}, {660.f, 140.f}, {0.f, 55.f});
    CardBackground(ribbon, kGold, 50.f);
    eng::Text* titleShadow = nullptr;
    eng::Text* titleText =
        ShadowedLabel(ribbon, title, 70, kWhite, eng::TextAnchor::MiddleCenter, &titleShadow);
    titleText->gameObject()->name = rootName + "Title";

    eng::GameObject* halo =
        Element(rootName + "Halo", card->transform(), {0.5f, 1.f}, {340.f, 340.f}, {0.f, -120.f});
    // A radius of 170 on a side of 340 makes the halo a circle.
    CardBackground(halo, kCream, 170.f, false);
    eng::GameObject* iconBox =
        Element(rootName + "Icon", halo->transform(), {0.5f, 0.5f}, {260.f, 260.f}, {0.f, 0.f});
    // The car is a placeholder until Init sets the item's sprite.
    eng::Image* icon = IconImage(iconBox, Icon::Car);
    eng::GameObject* burstBox =
        Element(rootName + "Burst", halo->transform(), {0.5f, 0.5f}, {10.f, 10.f}, {0.f, 0.f});
    UiBurst* claimBurst = burstBox->AddComponent<UiBurst>();
    claimBurst->sprite = IconSprite(Icon::Gem);

    eng::GameObject* nameBox = Element(rootName + "ItemName", card->transform(), {0.5f, 1.f},
                                       {700.f, 80.f}, {0.f, -480.f});
    eng::Text* itemName = Label(nameBox, "", 50, kInk, true);

    // The auto-equip tick: a box with a check mark left of its caption button.
    PushButton* equip =
        ActionButton("ItemAutoEquipBtn", card->transform(), {0.5f, 0.f}, {420.f, 96.f},
                     {0.f, 275.f}, kSky, Strings::Get("item.autoequip"), 42);
    eng::GameObject* tickBox =
        Element("ItemAutoEquipTick", equip->transform(), {0.f, 0.5f}, {70.f, 70.f}, {-80.f, 0.f});
    CardBackground(tickBox, kGo, 20.f, false);
    eng::GameObject* tickMark = Element("ItemAutoEquipTickMark", tickBox->transform(), {0.5f, 0.5f},
                                        {70.f, 70.f}, {0.f, 0.f});
    Label(tickMark, "✓", 56, kWhite, true);

    const Icon video = Icon::Video;
    PushButton* claim = ActionButton("ItemClaimBtn", card->transform(), {0.5f, 0.f}, {560.f, 160.f},
                                     {0.f, 80.f}, kGo, Strings::Get("item.claim"), 60, &video);
    claim->SetAdButton(true);
    claim->SetBouncing(true);
    // Takes the same place and size as the video claim button, so just one of the two may be
    // shown; Init shows the other and hides this one.
    PushButton* vip =
        ActionButton("ItemVIPClaimBtn", card->transform(), {0.5f, 0.f}, {560.f, 160.f}, {0.f, 80.f},
                     kGold, Strings::Get("item.claim"), 60);
    vip->gameObject()->SetActive(false);

    // A child of the root and not of the card, so the card's scale tweens leave it alone. The
    // card's lower edge is at 40 - 500 = -460, which puts this button, centred at -720, well below
    // it.
    PushButton* lose =
        ActionButton("ItemLoseItBtn", root->transform(), {0.5f, 0.5f}, {420.f, 110.f},
                     {0.f, -720.f}, kInkSoft, Strings::Get("item.loseit"), 46);
    lose->gameObject()->SetActive(false);

    // The blocker covers the whole popup while a claim or the close runs.
    eng::GameObject* blocker = eng::CreateUiObject(rootName + "BlockClick", root->transform());
    eng::EnsureRectTransform(*blocker)->SetStretchFull();
    blocker->AddComponent<eng::Image>()->color = eng::Color::Clear();
    // Hidden at first, because CanClick takes a shown blocker as a refusal.
    blocker->SetActive(false);

    eng::GameObject* openBurstBox = Element(rootName + "OpenBurst", card->transform(), {0.5f, 1.f},
                                            {10.f, 10.f}, {0.f, -330.f});
    UiBurst* openBurst = openBurstBox->AddComponent<UiBurst>();
    openBurst->sprite = IconSprite(Icon::Coin);

    PopupT* popup = root->AddComponent<PopupT>();
    ItemUnlockPopup::Parts parts;
    parts.card = eng::EnsureRectTransform(*card);
    parts.blockClickGO = blocker;
    // The mark is toggled and not its box, so an empty box stays visible when auto-equip is off.
    parts.tickAutoEquipGO = tickMark;
    parts.particleSystem = openBurst;
    parts.claimPS = claimBurst;
    parts.icon = icon;
    parts.itemName = itemName;
    parts.title = titleText;
    parts.titleShadow = titleShadow;
    parts.titleKey = titleKey;
    parts.autoEquipBtn = equip;
    parts.claimRVBtn = claim;
    parts.claimVIPBtn = vip;
    parts.loseItBtn = lose;
    popup->SetParts(parts);
    // The popup waits switched off; activating the root is what starts a showing through OnEnable.
    root->SetActive(false);
    return popup;
}

}  // namespace

// Being embedded changes nothing but the strength of the dimmer, 0.78 instead of 0.62.
ItemUnlockPopup* BuildItemUnlockPopup(eng::Transform* parent, bool embedded) {
    return BuildItemCard<ItemUnlockPopup>("ItemUnlockPopup", parent, embedded, "item.title");
}

DailyItemUnlockPopup* BuildDailyItemUnlockPopup(eng::Transform* parent) {
    DailyItemUnlockPopup* popup = BuildItemCard<DailyItemUnlockPopup>(
        "DailyItemUnlockPopup", parent, false, "item.daily.title");
    return popup;
}

}  // namespace game
