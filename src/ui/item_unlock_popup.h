#pragma once
// The item unlock popups: a cosmetic item the player has earned the chance
// to get (the win popup's full gift gauge, or a conquered nation's item),
// shown with its icon. Claimed by watching a rewarded video ("skin_kvtr"),
// equipped at once while the auto-equip tick is on, or declined with the
// lose-it button that shows only after the configured delay. The daily
// variant also records the day's gift as used, taken or declined.
//
// The win popup shows its embedded ItemUnlockPopup directly (not through
// the UI manager) and then calls Init. A claim runs once: a video answer
// that arrives after the popup was closed, or a second claim, unlocks
// nothing more. Layouts: BuildItemUnlockPopup, BuildDailyItemUnlockPopup.
//
// A mission reward (claim type Mission) is the player's already: the popup
// announces it ("Mission complete!"), its claim button takes it without a
// video (equipping it while the tick is on) and its lose-it button only
// closes the popup, without an interstitial; the item stays owned.

#include <array>
#include <functional>
#include <string>

#include "app/enums.h"
#include "app/unlockable_content.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/tween/tween.h"
#include "engine/widgets/image.h"
#include "engine/widgets/sprite.h"
#include "engine/widgets/text.h"
#include "ui/click_gate.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_popup.h"

namespace game {

class AUIManager;
class UiBurst;

class ItemUnlockPopup : public AClosablePopup {
  public:
    static constexpr const char* kClaimPlacement = "skin_kvtr";
    static constexpr const char* kLoseInterstitial = "activity_fail";
    static constexpr float kCloseDelay = 1.5f;       ///< s between a claim and the close
    static constexpr float kCloseAnimation = 0.25f;  ///< s of the close animation

    /// Object names of the buttons by claim type (Shop, RV, Tournament, Mission, VIP).
    static const std::array<const char*, 5> kClaimBtnNames;
    static const std::array<const char*, 5> kLoseItBtnNames;
    static const std::array<const char*, 5> kAutoEquipBtnNames;

    /// The picture of an item (drawn from its look), else the generic icon of its kind.
    static eng::SpriteRef IconOf(const UnlockableContentScriptable& item);

    /// Process-wide (content type, index); declared for the screens, never raised.
    static inline eng::Event<UnlockableContentType, int> EquipUnlockableContentAction;
    /// Runs when a popup opened for a tournament claim has finished closing.
    eng::Event<> onClosePopupInTournamentAction;

    struct Parts {
        eng::RectTransform* card = nullptr;  ///< what the open and close animations move
        eng::GameObject* blockClickGO = nullptr;
        eng::GameObject* tickAutoEquipGO = nullptr;
        UiBurst* particleSystem = nullptr;  ///< opening effect
        UiBurst* claimPS = nullptr;         ///< may be absent
        eng::Image* icon = nullptr;
        eng::Text* itemName = nullptr;
        eng::Text* title = nullptr;        ///< may be absent
        eng::Text* titleShadow = nullptr;  ///< the title's dark copy; may be absent
        std::string titleKey;              ///< the title's text key ("item.title")
        PushButton* autoEquipBtn = nullptr;
        PushButton* claimRVBtn = nullptr;
        PushButton* claimVIPBtn = nullptr;  ///< always hidden
        PushButton* loseItBtn = nullptr;
    };
    void SetParts(const Parts& parts);

    // --- operations ------------------------------------------------------------------------
    /// Prepares a popup its caller has just shown: names the buttons for the
    /// claim type, shows the item and starts the lose-it delay.
    virtual void Init(ClaimType claimType, const UnlockableContentPtr& content,
                      AUIManager* uiManager);
    /// Unlocks (and with the tick equips) the item, then closes after 1.5 s.
    virtual void UnlockItem();
    /// Declines: the "activity_fail" interstitial, then the close; nothing is unlocked.
    virtual void OnClickLoseBtn();
    void OnClickEquipBtn();
    void OnClickClaimBtn();
    /// The older ad answer: not rewarded unblocks, rewarded unlocks.
    void ItemUnlockPClaimRV(bool rewarded);
    void LaunchClosePopUp();
    /// The end of the close animation.
    void OnCloseAE();

    // --- state -------------------------------------------------------------------------------
    bool CanClick() const;
    bool AutoEquip() const;
    ClaimType claimType() const { return m_claimType; }
    int unlockableContentId() const { return m_unlockableContentId; }
    UnlockableContentType unlockItemType() const { return m_unlockItemType; }
    bool claimed() const { return m_claimed; }
    bool closing() const { return m_closing; }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  protected:
    /// Gives the present buttons their object names for `claimType`.
    virtual void NameButtons(ClaimType claimType);
    void SetCanClick(bool value);
    void SetAutoEquip(bool value);
    eng::Sequence DelayLoseItAppearance();
    eng::Sequence DelayClose(float delay);
    void ShowButton(PushButton* button, bool shown);
    /// The claim button and texts of the row: free for a mission, else a video.
    void DressForClaimType(ClaimType claimType);

    eng::Handle<eng::RectTransform> m_card;
    eng::Handle<eng::GameObject> m_blockClickGO;
    eng::Handle<eng::GameObject> m_tickAutoEquipGO;
    eng::Handle<UiBurst> m_particleSystem;
    eng::Handle<UiBurst> m_claimPS;
    eng::Handle<eng::Image> m_icon;
    eng::Handle<eng::Text> m_itemName;
    eng::Handle<eng::Text> m_title;
    eng::Handle<eng::Text> m_titleShadow;
    std::string m_titleKey;
    eng::Handle<PushButton> m_autoEquipBtn;
    eng::Handle<PushButton> m_claimRVBtn;
    eng::Handle<PushButton> m_claimVIPBtn;
    eng::Handle<PushButton> m_loseItBtn;

    ClaimType m_claimType = ClaimType::Shop;
    int m_unlockableContentId = -1;
    UnlockableContentType m_unlockItemType = UnlockableContentType::BODY;
    eng::Tween m_itemScaleTween;
    eng::Tween m_cardTween;
    eng::Handle<AUIManager> m_uiManager;
    eng::SequenceHandle m_loseItDelay;
    eng::SequenceHandle m_closeDelay;
    std::vector<eng::ScopedConnection> m_connections;
    ClickGate m_gate;
    uint64_t m_shownSerial = 0;  ///< counts the showings: a late video answer finds another
    bool m_claimed = false;
    bool m_closing = false;
};

/// The daily gift's variant: fixed button names, and taking or declining
/// the item both record the day's gift as used.
class DailyItemUnlockPopup final : public ItemUnlockPopup {
  public:
    static constexpr const char* kAutoEquipBtnName = "DailyItemPopUp_autoEquipBtn";
    static constexpr const char* kClaimBtnName = "DailyItemPopUp_RV_ClaimBtn";
    static constexpr const char* kVIPClaimBtnName = "DailyItemPopUp_VIP_ClaimBtn";
    static constexpr const char* kLoseItBtnName = "DailyItemPopUp_NoThanksBtn";

    void Init(ClaimType claimType, const UnlockableContentPtr& content,
              AUIManager* uiManager) override;
    void UnlockItem() override;
    void OnClickLoseBtn() override;

  protected:
    void NameButtons(ClaimType claimType) override;
};

/// The layout: a card with the item's icon and name, the video claim
/// button, the auto-equip tick and the lose-it button. `embedded` popups
/// live inside another popup and draw no dimmer of their own.
ItemUnlockPopup* BuildItemUnlockPopup(eng::Transform* parent, bool embedded);
DailyItemUnlockPopup* BuildDailyItemUnlockPopup(eng::Transform* parent);

}  // namespace game
