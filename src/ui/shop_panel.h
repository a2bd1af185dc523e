#pragma once
// The shop page: the car's cosmetic items in four tabs (body paints, wheels,
// flags, trail effects), each paged. A page has up to two large buttons for
// items won by a rewarded video, up to two for VIP items, and a grid of ten
// small buttons for the rest (coin items, then mission items, then
// tournament items). Coin items are won by the random-unlock button, which
// spends a fixed price (the first item of a kind is cheaper), runs a
// highlight over the still-locked candidates and lands on the drawn item,
// which is unlocked and equipped. An owned item is equipped by a tap, and the
// car preview above the tabs wears it at once. Refusals (too few coins,
// nothing left to win, an item not owned or not in the catalogue) tell the
// player with a floating notice and the log, and change nothing.
//
// The item buttons (SkinBtn) show an item's icon drawn by the game and its
// state: owned (the equipped one framed), locked for coins, a video badge, a
// trophy (tournament), a mission or a VIP badge.

#include <array>
#include <string>
#include <vector>

#include "app/enums.h"
#include "app/unlockable_content.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_sequence.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_panel.h"

namespace eng {
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace eng

namespace game {

class AUIManager;
class GameDatas;
class UiBurst;

/// Equips the item at `index` of the catalogue of `type` when the player
/// owns it. Otherwise nothing in the save changes, a warning is logged and
/// `message` (if given) gets the player's notice. Cosmetic kinds only.
bool TryEquipItem(GameDatas& datas, UnlockableContentType type, int index,
                  std::string* message = nullptr);

/// The random unlock's price for a kind: the first price while the player
/// owns at most one item of it, the classic price after.
int32_t RandomUnlockPrice(const GameDatas& datas, UnlockableContentType type);

/// Why a random unlock cannot be bought now (nullptr when it can).
const char* RandomUnlockRefusal(const GameDatas& datas, UnlockableContentType type, int32_t price);

/// One item button of the shop.
class SkinBtn final : public eng::Component {
  public:
    /// Shows or hides the page's input blocker (false while a celebration runs).
    static inline eng::Event<bool> SetCanClickAction;
    /// Every item button refreshes its state.
    static inline eng::Event<> UpdateAllBtnAction;
    static inline eng::Event<> OnClickFxSkinBtn;
    static inline eng::Event<> OnClickVIPSkinBtn;

    struct Parts {
        PushButton* pushBtn = nullptr;
        eng::Image* icon = nullptr;
        eng::GameObject* selector = nullptr;  ///< frame on the equipped item
        eng::GameObject* rvCache = nullptr;
        eng::GameObject* trophyCache = nullptr;
        eng::GameObject* infoContainer = nullptr;
        eng::GameObject* lockContainer = nullptr;
        eng::GameObject* missionContainer = nullptr;
        eng::GameObject* VIPContainer = nullptr;
        eng::GameObject* VIPWeeklyContainer = nullptr;
        eng::GameObject* unlockFx = nullptr;
        UiBurst* unlockPS = nullptr;
        eng::GameObject* hopFrame = nullptr;  ///< the random unlock's highlight
        /// A mission item's progress ("1/3"); its parent shows with the mission badge.
        eng::Text* missionProgressTxt = nullptr;
    };
    void SetParts(const Parts& parts);

    void SetButtonInfo(const UnlockableContentPtr& content, AUIManager* ui);
    void UpdateBtnStatus();
    bool IsEquiped() const;
    bool IsUnlocked() const;
    bool IsPremium() const { return m_claimType == ClaimType::RV; }
    bool CompareItem(const UnlockableContentPtr& content) const { return content == m_content; }
    int GetItemIndex() const { return m_itemIndex; }
    const UnlockableContentPtr& content() const { return m_content; }
    UnlockableContentType type() const { return m_type; }
    ClaimType claimType() const { return m_claimType; }

    /// Equips the item (when owned) and refreshes every item button.
    void EquipItem(bool equip);
    void OnClickBtn();
    void OnClickRV();
    /// The celebration of an item the caller has just unlocked (it equips it).
    void UnlockAndEquipNewItem();
    /// Shows or hides the random unlock's highlight on this button.
    void SetHop(bool on);
    bool isCelebrating() const { return m_unlock.IsActive(); }

    PushButton* pushBtn() const { return m_pushBtn.get(); }
    eng::GameObject* selector() const { return m_selector.get(); }
    eng::GameObject* lockContainer() const { return m_lockContainer.get(); }
    eng::GameObject* rvCache() const { return m_rvCache.get(); }
    eng::GameObject* trophyCache() const { return m_trophyCache.get(); }
    eng::GameObject* infoContainer() const { return m_infoContainer.get(); }
    eng::GameObject* missionContainer() const { return m_missionContainer.get(); }
    eng::GameObject* VIPContainer() const { return m_VIPContainer.get(); }
    /// The mission progress shown on the button ("1/3"), empty when hidden.
    std::string missionProgressText() const;

    void Awake() override;
    void OnDestroy() override;

  private:
    void Unlock();

    eng::Handle<PushButton> m_pushBtn;
    eng::Handle<eng::Image> m_icon;
    eng::Handle<eng::GameObject> m_selector, m_rvCache, m_trophyCache, m_infoContainer,
        m_lockContainer, m_missionContainer, m_VIPContainer, m_VIPWeeklyContainer, m_unlockFx,
        m_hopFrame;
    eng::Handle<UiBurst> m_unlockPS;
    eng::Handle<eng::Text> m_missionProgressTxt;
    int m_itemIndex = 0;
    UnlockableContentPtr m_content;
    UnlockableContentType m_type = UnlockableContentType::BODY;
    ClaimType m_claimType = ClaimType::Shop;
    eng::Handle<AUIManager> m_UIManager;
    eng::ScopedConnection m_click, m_updateAll;
    eng::TweenSequence m_unlock;
    eng::Tween m_punch;
};

/// The row of page dots: the current page's dot is full, the others empty.
class PagePointManager final : public eng::Component {
  public:
    void SetPageCount(int count);
    void SetPageIndex(int index);
    int pageCount() const { return static_cast<int>(m_points.size()); }
    int pageIndex() const { return m_index; }

  private:
    std::vector<eng::Handle<eng::Transform>> m_points;  ///< inner dots
    int m_index = 0;
};

class ShopPanel final : public AUIPanel {
  public:
    static constexpr int kTabCount = 4;
    static constexpr const char* kAdPlacement = "shop_kvtr";

    struct Parts {
        eng::RectTransform* backBtnRectTfm = nullptr;
        std::array<PushButton*, kTabCount> tabBtns{};
        PushButton* randomBuyBtn = nullptr;
        eng::Text* randomBuyPrice = nullptr;
        PushButton* freeMoneyRVBtn = nullptr;
        eng::Text* freeMoneyText = nullptr;
        PushButton* garageBtn = nullptr;
        eng::GameObject* garageNotificationGO = nullptr;
        PushButton* leftArrowBtn = nullptr;
        PushButton* rightArrowBtn = nullptr;
        PagePointManager* pagePointManager = nullptr;
        eng::RectTransform* bottomContainer = nullptr;
        eng::RectTransform* mainContainer = nullptr;
        eng::RectTransform* rightBtnContainer = nullptr;
        eng::RectTransform* leftBtnContainer = nullptr;
        eng::GameObject* bigSkinBtnLineContainer = nullptr;
        eng::RectTransform* RVSkinBtnParent = nullptr;
        eng::RectTransform* VIPSkinBtnParent = nullptr;
        eng::RectTransform* gridSkinBtnParent = nullptr;
        eng::GameObject* blockClickGO = nullptr;
        eng::GameObject* gdjc = nullptr;
        eng::Text* tabTitle = nullptr;
        eng::RectTransform* previewArea = nullptr;  ///< where the car preview's frame goes
        eng::RectTransform* tabMarker = nullptr;    ///< the plate under the current tab
    };
    void SetParts(const Parts& parts);

    /// Grid buttons per page.
    int m_btnCountPerPage = 10;

    // --- page ---------------------------------------------------------------------
    void ShowPanel();
    void HidePanel();
    void OnHideComplete();
    void ShowPage(int tabIndex);
    void CreateSkinButtons();
    void DestroyBtns();
    void UpdateTabBtn();
    void UpdatePagePoints();
    void UpdateRndBtnStatus();
    bool CanClick() const;
    void SetCanClick(bool canClick);

    // --- buttons --------------------------------------------------------------------
    void OnClickBodyTab() { OnClickTab(0); }
    void OnClickWheelTab() { OnClickTab(1); }
    void OnClickFlagTab() { OnClickTab(2); }
    void OnClickFxTab() { OnClickTab(3); }
    void OnClickRightArrow();
    void OnClickLeftArrow();
    /// Spends the price, unlocks a random coin item of the tab, runs the
    /// highlight over the candidates and lands on it. Refused (nothing
    /// spent, a notice) when the coins are short or nothing is left.
    void OnClickRandomUnlock();
    void OnClickGarage();
    void OnClickFreeMoneyRV();
    void GainMoney();
    void OnEquipUnlockableContent(const UnlockableContentPtr& content);
    void OpenMoreGame();
    void OnClickOpenVIP() {}
    void OnBackButtonPressed() override { HidePanel(); }

    // --- state ----------------------------------------------------------------------
    int currentTabIndex() const { return m_currentTabIndex; }
    int currentPageIndex() const { return m_currentPageIndex; }
    int currentPrice() const { return m_currentPrice; }
    int PageCount(int tabIndex) const;
    const std::vector<eng::Handle<SkinBtn>>& skinBtns() const { return m_skinBtns; }
    /// The shown item button of `content`, or nullptr.
    SkinBtn* FindButton(const UnlockableContentPtr& content) const;
    /// The tab's lists as the page lays them out.
    const std::vector<UnlockableContentPtr>& ClassicAssets(int tab) const {
        return m_classic_assets[tab];
    }
    const std::vector<UnlockableContentPtr>& RVAssets(int tab) const { return m_RV_assets[tab]; }
    const std::vector<UnlockableContentPtr>& VIPAssets(int tab) const { return m_VIP_assets[tab]; }
    /// The random unlock's highlight is running over the candidates.
    bool isDrawing() const { return m_hop.IsActive(); }
    PushButton* randomBuyBtn() const { return m_randomBuyBtn.get(); }
    PushButton* freeMoneyRVBtn() const { return m_freeMoneyRVBtn.get(); }
    PushButton* garageBtn() const { return m_garageBtn.get(); }
    eng::GameObject* RVSkinBtnParent() const;
    eng::GameObject* bigSkinBtnLineContainer() const { return m_bigSkinBtnLineContainer.get(); }

    /// Rebuilds the item lists from the catalogue (done when the page wakes).
    void BuildItemLists();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void OnClickTab(int tab);
    SkinBtn* CreateButton(const UnlockableContentPtr& item, eng::RectTransform* parent,
                          const std::string& name, bool big);
    void LandRandomUnlock(const UnlockableContentPtr& item);
    void Refuse(const std::string& message);

    eng::Handle<eng::RectTransform> m_backBtnRectTfm;
    std::array<eng::Handle<PushButton>, kTabCount> m_tabBtns;
    eng::Handle<PushButton> m_randomBuyBtn, m_freeMoneyRVBtn, m_garageBtn, m_leftArrowBtn,
        m_rightArrowBtn;
    eng::Handle<eng::Text> m_randomBuyPrice, m_freeMoneyText, m_tabTitle;
    eng::Handle<eng::GameObject> m_garageNotificationGO, m_bigSkinBtnLineContainer, m_blockClickGO,
        m_gdjc;
    eng::Handle<PagePointManager> m_pagePointManager;
    eng::Handle<eng::RectTransform> m_bottomContainer, m_mainContainer, m_rightBtnContainer,
        m_leftBtnContainer, m_RVSkinBtnParent, m_VIPSkinBtnParent, m_gridSkinBtnParent,
        m_previewArea, m_tabMarker;

    std::vector<eng::Handle<SkinBtn>> m_skinBtns;
    int32_t m_currentPrice = 0;
    int m_currentPageIndex = 0;
    int m_currentTabIndex = 0;
    std::array<std::vector<UnlockableContentPtr>, kTabCount> m_RV_assets, m_VIP_assets,
        m_classic_assets;
    std::array<int, kTabCount> m_pageCounts{};
    float m_backBtnX = 0.f;
    std::vector<eng::ScopedConnection> m_connections;
    eng::ScopedConnection m_equip, m_canClick, m_vip;
    eng::Tween m_bottomTween, m_mainTween, m_backTween, m_rightTween, m_leftTween;
    eng::TweenSequence m_hop;
    eng::Handle<SkinBtn> m_hopOn;
};

/// Draws the catalogue's icons ahead, one a frame, while the shop is not
/// open; it switches itself off when they are all drawn.
class ItemIconWarmer final : public eng::Component {
  public:
    void Update() override;
};

/// The shop page, hidden, under `parent` (the screens' panel layer), and
/// beside it the icon warmer.
ShopPanel* BuildShopPanel(eng::Transform* parent);

/// The UI bot's rows for the shop: from the home page, a visit when the
/// coins draw a random item (once between two levels); there, the random
/// unlock in each tab the coins allow, then back.
void AddShopBotRows();

}  // namespace game
