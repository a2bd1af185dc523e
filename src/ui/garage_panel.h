#pragma once
// The garage: one button per car of the catalogue showing how the car is
// had (owned, buyable with coins, behind a video, a tournament or a mission,
// the VIP badge), the car being looked at in the preview with its name,
// level and stat gauges, and buy, upgrade (up to the top level) and free
// coins by video when the price is out of reach. Buying and upgrading check
// the price again and refuse with a notice when it is not met, so the save
// never pays for what the player cannot afford. Reacts to clicks and to the player data's
// equip notification; no frame work besides tweens and the unlock sequence.

#include <string>
#include <vector>

#include "app/unlockable_content.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/tween/tween.h"
#include "ui/car_preview.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_panel.h"

namespace eng {
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace eng

namespace game {

class AUIManager;
class CarPreview;
class CarStatGauge;

/// Ad placement of the garage's videos (free coins, video cars).
inline constexpr const char* kGarageVideoPlacement = "shop_kvtr";

/// Shows a short notice to the player (the ad scheduler's floating notice)
/// and writes the same line to the log.
void PlayerNotice(const std::string& text);

class GarageBtn final : public eng::Component {
  public:
    // Process-wide events of the car buttons.
    static inline eng::Event<bool> SetCanClickAction;
    static inline eng::Event<> UpdateAllBtnAction;
    static inline eng::Event<int> OnClickGarageBtnAction;
    static inline eng::Event<> OnClickFxGarageBtn;  ///< never raised
    static inline eng::Event<> OnClickVIPGarageBtn;

    struct Parts {
        PushButton* pushBtn = nullptr;
        eng::Image* icon = nullptr;
        eng::Text* nameTxt = nullptr;
        eng::Text* priceTxt = nullptr;  ///< the button text: the price of a coin car
        eng::GameObject* highlightedGO = nullptr;
        eng::GameObject* equippedTickGO = nullptr;
        eng::GameObject* rvCache = nullptr;
        eng::GameObject* trophyCache = nullptr;
        eng::GameObject* infoContainer = nullptr;
        eng::GameObject* lockContainer = nullptr;
        eng::GameObject* purchasableContainer = nullptr;
        eng::GameObject* missionContainer = nullptr;
        eng::GameObject* VIPContainer = nullptr;
        eng::GameObject* VIPWeeklyContainer = nullptr;
        eng::GameObject* unlockFx = nullptr;
        eng::GameObject* unlockPS = nullptr;  ///< a UiBurst is played on it
    };
    void SetParts(const Parts& parts);

    void SetButtonInfo(const UnlockableContentPtr& content, AUIManager* manager);
    void UpdateBtnStatus();
    bool IsEquiped() const;
    bool IsUnlocked() const;
    bool IsPremium() const { return m_claimType == ClaimType::RV; }
    bool CompareItem(const UnlockableContentPtr& content) const { return content == m_content; }
    int GetItemIndex() const { return m_itemIndex; }
    void EquipItem(bool equip);
    void OnClickBtn();
    void OnClickRV();
    /// The video car's reward (also the older ad-event path).
    void OnRVUnlockCar(bool rewarded);
    void UnlockAndEquipNewItem();

    void SetIconTint(eng::Color tint);
    void SetHighlighted(bool on);
    void SetEquippedTick(bool on);

    /// What the button shows (for the page and the tests).
    struct Status {
        bool info = false, lock = false, purchasable = false, trophy = false, video = false,
             mission = false, vip = false, vipWeekly = false, highlighted = false, tick = false;
        std::string text;  ///< the price text shown
    };
    Status status() const;
    PushButton* pushBtn() const { return m_pushBtn.get(); }
    const UnlockableContentPtr& content() const { return m_content; }

    void Awake() override;
    void OnDestroy() override;

  private:
    eng::Sequence Unlock();

    eng::Handle<PushButton> m_pushBtn;
    eng::Handle<eng::Image> m_icon;
    eng::Handle<eng::Text> m_nameTxt;
    eng::Handle<eng::Text> m_priceTxt;
    eng::Handle<eng::GameObject> highlightedGO;
    eng::Handle<eng::GameObject> equippedTickGO;
    eng::Handle<eng::GameObject> m_rvCache, m_trophyCache, m_infoContainer, m_lockContainer,
        m_purchasableContainer, m_missionContainer, m_VIPContainer, m_VIPWeeklyContainer,
        m_unlockFx, m_unlockPS;
    int m_itemIndex = 0;
    UnlockableContentPtr m_content;
    UnlockableContentType m_type = UnlockableContentType::CAR;
    ClaimType m_claimType = ClaimType::Shop;
    eng::Handle<AUIManager> m_UIManager;
    eng::ScopedConnection m_click, m_updateAll;
    eng::SequenceHandle m_unlock;
};

class GaragePanel final : public AUIPanel {
  public:
    struct Parts {
        eng::RectTransform* backBtnRectTfm = nullptr;
        PushButton* backBtn = nullptr;
        PushButton* buyNewCarBtn = nullptr;
        PushButton* upgradeBtn = nullptr;
        PushButton* freeMoneyRVBtn = nullptr;
        PushButton* shopTabBtn = nullptr;
        eng::GameObject* shopNotificationGO = nullptr;
        eng::RectTransform* bottomContainer = nullptr;
        eng::RectTransform* statsContainer = nullptr;
        eng::RectTransform* rightBtnContainer = nullptr;
        eng::Transform* garageBtnParent = nullptr;
        eng::Text* carNameTxt = nullptr;
        std::vector<CarStatGauge*> statsGaugeArray;
        eng::GameObject* statGaugeContainer = nullptr;
        eng::GameObject* statBtnContainer = nullptr;
        eng::GameObject* blockClickGO = nullptr;
        eng::Text* maxLevelTxt = nullptr;  ///< shown instead of the price at the top level
        /// A mission car's goal and progress, or "VIP only" (its parent is shown with it).
        eng::Text* claimHintTxt = nullptr;
    };
    void SetParts(const Parts& parts);

    // --- operations ----------------------------------------------------------------
    void CreateGarageButtons();
    void ShowPanel();
    void HidePanel();
    void OnHideComplete();
    void UpdatePage();
    void SetCanClick(bool canClick);
    bool CanClick() const;
    void OnClickShop();
    void OnClickGarageBtnSetEquipAndHighlightedCar(int index);
    void OnClickBuyNewCar();
    void OnClickUpgradeBtn();
    void OnClickFreeMoneyRV();
    void GainMoney();
    void OnEquipUnlockableContent(const UnlockableContentPtr& content);
    void ItemUnlockPClaimRV(bool rewarded);
    void OnBackButtonPressed() override;

    // --- state ---------------------------------------------------------------------
    int currentHighlightedCarIndex() const { return m_currentHighlightedCarIndex; }
    int32_t currentPrice() const { return m_currentPrice; }
    const std::vector<eng::Handle<GarageBtn>>& garageBtns() const { return m_garageBtns; }
    GarageBtn* garageBtn(int index) const;
    std::string carNameText() const;
    /// The goal and progress of a mission car not owned, "VIP only" for a
    /// VIP car not owned; empty when none is shown.
    std::string claimHintText() const;
    const std::vector<eng::Handle<CarStatGauge>>& gauges() const { return m_statsGaugeArray; }
    PushButton* buyNewCarBtn() const { return m_buyNewCarBtn.get(); }
    PushButton* upgradeBtn() const { return m_upgradeBtn.get(); }
    PushButton* freeMoneyRVBtn() const { return m_freeMoneyRVBtn.get(); }
    bool priceGroupShown() const;
    bool shopBadgeShown() const;

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    CarPreview* Preview() const;
    void HighlightOnly(int index, bool moveTick);

    eng::Handle<PushButton> m_buyNewCarBtn, m_upgradeBtn, m_freeMoneyRVBtn, m_shopTabBtn;
    eng::Handle<eng::GameObject> m_shopNotificationGO;
    eng::Handle<eng::RectTransform> m_rightBtnContainer;
    eng::Handle<eng::Transform> m_garageBtnParent;
    eng::Handle<eng::Text> m_carNameTxt;
    eng::Handle<eng::Text> m_maxLevelTxt;
    eng::Handle<eng::Text> m_claimHintTxt;
    std::vector<eng::Handle<CarStatGauge>> m_statsGaugeArray;
    eng::Handle<eng::GameObject> m_statGaugeContainer, m_statBtnContainer, m_blockClickGO;
    std::vector<eng::Handle<GarageBtn>> m_garageBtns;
    int32_t m_currentPrice = 0;
    int m_currentHighlightedCarIndex = 0;
    eng::Vec2 m_rightBtnsStartPoses[2];
    eng::Tween m_rightBtnsTween;
    CarPageSlides m_slides;  ///< bottom bar, stats and back button
    eng::ScopedConnection m_upgradeClick, m_freeClick, m_buyClick, m_shopClick;
    eng::ScopedConnection m_canClick, m_clickCar, m_equip;
};

GaragePanel* BuildGaragePanel(eng::Transform* parent);

/// The UI bot's rows for the garage: from the home page, a visit when the
/// coins buy a car or the driven car's next upgrade (once between two
/// levels); there, the cheapest car the coins buy, else that upgrade, then back.
void AddGarageBotRows();

}  // namespace game
