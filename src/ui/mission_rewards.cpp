/*
 * Builds the goal and progress texts of mission items and announces earned items through the
 * unlock popup. Check hands the player data and the shared announcement queue to CheckMissions;
 * Update polls that queue and lets TryAnnounce open one popup at a time for the front entry. An
 * entry is taken out when its popup reports closing or when it proves invalid, so an interrupted
 * announcement comes up again.
 */
#include "ui/mission_rewards.h"

#include <algorithm>

#include "app/application_manager.h"
#include "app/game_assets.h"
#include "app/game_datas.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/particle_system.h"
#include "level/game_manager.h"
#include "opponents/fake_id.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_manager.h"
#include "ui/item_unlock_popup.h"
#include "ui/main_panel.h"
#include "vehicle/fx_manager.h"

namespace game {

std::string MissionGoalText(const MissionGoal& goal) {
    const auto stat = static_cast<size_t>(goal.stat);
    // A stat outside the name table gives an empty text; a negative one turns into a huge size_t
    // and is caught here too.
    if (stat >= kMissionStatNames.size()) return {};
    return eng::Format(Strings::Get("mission.goal." + std::string(kMissionStatNames[stat])),
                       goal.count);
}

std::string MissionProgressText(const UnlockableContentScriptable& item, const SavedDatas& record) {
    if (!item.mission) return {};
    const MissionProgress p = ProgressOf(record, *item.mission);
    return eng::Format(Strings::Get("mission.progress"), MissionGoalText(*item.mission), p.value,
                       p.count);
}

std::string MissionProgressText(const UnlockableContentScriptable& item) {
    const GameDatas* datas = ApplicationManager::datas();
    return datas ? MissionProgressText(item, datas->savedDatas()) : std::string();
}

// --- the component ---------------------------------------------------------------------------

void MissionRewards::SetUIManager(AUIManager* ui) {
    m_ui = ui;
}

void MissionRewards::Start() {
    // A goal met on an older save, or an unlock announced nowhere yet.
    Check();
    // The callback captures this, so OnDestroy has to cut the connection before the component goes
    // away.
    m_levelEnd = GameManager::OnLevelEnd.Add([this](bool) { Check(); });
}

void MissionRewards::OnDestroy() {
    m_levelEnd.Disconnect();
}

void MissionRewards::Check() {
    GameDatas* datas = ApplicationManager::datas();
    // Without loaded data nothing is checked; the next level end tries again.
    if (!datas || !datas->isLoaded()) return;
    CheckMissions(*datas, MissionAnnouncements::Shared());
}

void MissionRewards::Update() {
    if (m_showing) {
        // Hidden some other way than its close: it is shown again later.
        const ItemUnlockPopup* popup = m_popup.get();
        // A popup that is gone and one that is merely inactive are treated alike: the flag drops
        // and the queue is tried in this same frame.
        if (popup && popup->gameObject()->activeInHierarchy()) return;
        m_showing = false;
    }
    if (MissionAnnouncements::Shared().empty()) return;
    TryAnnounce();
}

bool MissionRewards::TryAnnounce() {
    AUIManager* ui = m_ui.get();
    GameDatas* datas = ApplicationManager::datas();
    const GameManager* gm = GameManager::Instance();
    if (!ui || !datas || m_showing) return false;
    // Only over a settled home page, between two levels.
    const MainPanel* home = ui->GetPanel<MainPanel>();
    // A missing game manager counts as being between levels.
    if (!home || ui->currentPanel() != home || !home->CanClick() || ui->activePopup() ||
        (gm && gm->gameState != GameState::InMenu))
        return false;
    // Not under the screen fade that brings the player home.
    if (const FXManager* fx = FXManager::Instance(); fx && fx->isCovering()) return false;
    MissionAnnouncements& queue = MissionAnnouncements::Shared();
    // Each pass either returns or removes the front entry, so invalid entries cannot block the
    // ones behind them.
    while (!queue.empty()) {
        // Held by value: the queue entry is removed below, and the close callback needs the item
        // after this call has returned.
        const ItemRef item = queue.pending().front();
        const auto& items = datas->GetUnlockableContentArray(item.type);
        // Only a mission item the player owns is announced (the queue file
        // gives nothing by itself).
        const bool valid =
            item.index >= 0 && item.index < static_cast<int>(items.size()) &&
            items[static_cast<size_t>(item.index)]->claimType == ClaimType::Mission &&
            datas->IsContentUnlocked(item.type, item.index, ClaimType::Mission);
        if (!valid) {
            queue.Remove(item);
            continue;
        }
        auto* popup = dynamic_cast<ItemUnlockPopup*>(ui->OpenPopup(typeid(ItemUnlockPopup)));
        // The entry stays queued, so Update tries again on a later frame.
        if (!popup) return false;
        popup->Init(ClaimType::Mission, items[static_cast<size_t>(item.index)], ui);
        m_showing = true;
        m_popup = popup;
        // The popup may close after this component is destroyed, so the callback holds a handle
        // instead of this. The queue entry is removed either way; only the flag needs the
        // component.
        eng::Handle<MissionRewards> self(this);
        popup->onClosed.push_back([self, item] {
            MissionAnnouncements::Shared().Remove(item);
            if (MissionRewards* rewards = self.get()) rewards->m_showing = false;
        });
        eng::LogInfo("Mission reward announced: " + std::string(ToString(item.type)) + " " +
                     std::to_string(item.index));
        return true;
    }
    return false;
}

}  // namespace game
