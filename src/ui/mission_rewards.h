#pragma once
// Mission items on the screens: the goal and progress texts the garage and
// the shop show on a mission item ("Win 30 levels — 12/30"), and the
// MissionRewards component of the main scene, which checks the missions at
// start-up and after every level result (unlocking what the player has
// earned) and announces each new mission item once, with the item unlock
// popup's Mission row, as soon as the home page is shown and free. No frame
// work while nothing waits to be announced.

#include <string>

#include "app/missions.h"
#include "app/unlockable_content.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "ui/item_unlock_popup.h"

namespace game {

class AUIManager;
class GameDatas;

/// "Win 30 levels" in the player's language.
std::string MissionGoalText(const MissionGoal& goal);
/// "Win 30 levels — 12/30" for `item`'s goal and the player's record; empty
/// for an item without a goal.
std::string MissionProgressText(const UnlockableContentScriptable& item, const SavedDatas& record);
/// The same with the current player data (empty without it).
std::string MissionProgressText(const UnlockableContentScriptable& item);

class MissionRewards final : public eng::Component {
  public:
    void SetUIManager(AUIManager* ui);

    /// Unlocks the mission items earned and queues their announcement.
    void Check();
    /// Opens the popup for the first queued item when the home page is free;
    /// true when it did.
    bool TryAnnounce();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    eng::Handle<AUIManager> m_ui;
    eng::Handle<ItemUnlockPopup> m_popup;
    eng::ScopedConnection m_levelEnd;
    bool m_showing = false;
};

}  // namespace game
