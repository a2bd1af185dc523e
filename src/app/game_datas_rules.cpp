// The rule layer of the player data store over the five item catalogues.
#include <algorithm>
#include <limits>

#include "app/application_manager.h"
#include "app/game_datas.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game {
namespace {

// The kinds a random draw may choose from. CAR is absent, so cars are neither counted by
// HasRandomUnlockableContentRemaining nor picked by the overload of SelectRandomUnlockableContent
// without arguments. Both walk this one list, so a true answer from the first means the second has
// a kind to pick.
constexpr UnlockableContentType kDrawnKinds[] = {
    UnlockableContentType::BODY, UnlockableContentType::WHEEL, UnlockableContentType::FLAG,
    UnlockableContentType::FX};

bool Contains(const std::vector<int32_t>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A static list, because GetUnlockableContentSaveArray returns a reference that has to outlive the
// call.
const std::vector<int32_t>& EmptyList() {
    static const std::vector<int32_t> empty;
    return empty;
}

}  // namespace

// Hands out the address of the list inside m_savedDatas, so an append through it changes the
// record itself. A value outside the five cases gives null, which the callers test for. A new kind
// needs a case here and in SelectedIndex.
std::vector<int32_t>* GameDatas::OwnedList(UnlockableContentType type) {
    switch (type) {
        case UnlockableContentType::BODY:
            return &m_savedDatas.unlockedBodies;
        case UnlockableContentType::WHEEL:
            return &m_savedDatas.unlockedWheels;
        case UnlockableContentType::FLAG:
            return &m_savedDatas.unlockedFlags;
        case UnlockableContentType::FX:
            return &m_savedDatas.unlockedFxs;
        case UnlockableContentType::CAR:
            return &m_savedDatas.unlockedCars;
    }
    return nullptr;
}

int32_t* GameDatas::SelectedIndex(UnlockableContentType type) {
    switch (type) {
        case UnlockableContentType::BODY:
            return &m_savedDatas.selectedBody;
        case UnlockableContentType::WHEEL:
            return &m_savedDatas.selectedWheel;
        case UnlockableContentType::FLAG:
            return &m_savedDatas.selectedFlag;
        case UnlockableContentType::FX:
            return &m_savedDatas.selectedFx;
        case UnlockableContentType::CAR:
            return &m_savedDatas.selectedCar;
    }
    return nullptr;
}

const std::vector<UnlockableContentPtr>& GameDatas::GetUnlockableContentArray(
    UnlockableContentType type) const {
    return m_assets->ItemsOf(type);
}

// Valid indices run from 0 to size - 1. Any other index, such as the -1 GetContentIndex gives for
// an unknown item, is logged and answered with null, so callers must be ready for null.
UnlockableContentPtr GameDatas::GetUnlockableContent(UnlockableContentType type, int index) const {
    const auto& items = GetUnlockableContentArray(type);
    if (index < 0 || static_cast<size_t>(index) >= items.size()) {
        eng::LogOnce(
            eng::LogLevel::Error,
            eng::Format(
                "No {0} item at index {1} (the catalogue has {2}); keep saved indices in range",
                ToString(type), index, items.size()));
        return nullptr;
    }
    return items[static_cast<size_t>(index)];
}

const std::vector<int32_t>& GameDatas::GetUnlockableContentSaveArray(
    UnlockableContentType type) const {
    // The const_cast lets the const reader share OwnedList with UnlockContent. The result goes
    // straight into a pointer to const, so nothing is changed through it.
    const auto* owned = const_cast<GameDatas*>(this)->OwnedList(type);
    return owned ? *owned : EmptyList();
}

// Compares addresses, not contents: a copy of a catalogue item is not found and gives -1. Only the
// list of the item's own contentType is searched.
int GameDatas::GetContentIndex(const UnlockableContentScriptable* item) const {
    if (!item) return -1;
    const auto& items = GetUnlockableContentArray(item->contentType);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == item) return static_cast<int>(i);
    return -1;
}

int GameDatas::GetContentIndex(const UnlockableContentPtr& item) const {
    return GetContentIndex(item.get());
}

UnlockableContentPtr GameDatas::GetCurrentUnlockableContent(UnlockableContentType type) const {
    const int32_t* selected = const_cast<GameDatas*>(this)->SelectedIndex(type);
    return selected ? GetUnlockableContent(type, *selected) : nullptr;
}

void GameDatas::SetCurrentUnlockableContent(UnlockableContentType type, int index) {
    int32_t* selected = SelectedIndex(type);
    if (!selected) return;
    *selected = index;
    m_dirty = true;
    // The new index is stored and saved before the event goes out, so a listener that asks for the
    // current item already gets the new one.
    SaveResult();
    if (!onEquipUnlockableContentAction.empty())
        onEquipUnlockableContentAction.Raise(GetUnlockableContent(type, index));
}

bool GameDatas::IsContentUnlocked(UnlockableContentType type, int index,
                                  ClaimType claimType) const {
    (void)claimType;  // takes no part in the answer
    return Contains(GetUnlockableContentSaveArray(type), index);
}

bool GameDatas::IsContentUnlocked(const UnlockableContentPtr& item) const {
    if (!item) return false;
    return Contains(GetUnlockableContentSaveArray(item->contentType), GetContentIndex(item));
}

// Counts the Shop items not yet owned. With the items Shop, Mission, Shop, Shop and index 0 owned,
// the count is 2. PickDrawableContent must skip by the same two tests, or a draw within this count
// could miss or run past the end.
int GameDatas::RandomUnlockableContentRemainingCount(UnlockableContentType type) const {
    const auto& items = GetUnlockableContentArray(type);
    int count = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->claimType == ClaimType::Shop &&
            !IsContentUnlocked(type, static_cast<int>(i), ClaimType::Shop))
            ++count;
    return count;
}

bool GameDatas::HasRandomUnlockableContentRemaining() const {
    for (UnlockableContentType type : kDrawnKinds)
        if (RandomUnlockableContentRemainingCount(type) > 0) return true;
    return false;
}

// Draws in two stages, first a kind and then an item in it. The first pick is over kinds, not
// items, so a kind with one item left takes up one slot just like a kind with ten.
UnlockableContentPtr GameDatas::SelectRandomUnlockableContent() const {
    std::vector<UnlockableContentType> kinds;
    for (UnlockableContentType type : kDrawnKinds)
        if (RandomUnlockableContentRemainingCount(type) > 0) kinds.push_back(type);
    if (kinds.empty()) {
        ENG_ASSERT(false,
                   "SelectRandomUnlockableContent needs an item left to draw; check "
                   "HasRandomUnlockableContentRemaining first");
        return nullptr;
    }
    const int pick = eng::Random::Range(0, static_cast<int>(kinds.size()));
    // The 0 makes the other overload count the remaining items itself.
    return SelectRandomUnlockableContent(kinds[static_cast<size_t>(pick)], 0).item;
}

UnlockableDraw GameDatas::SelectRandomUnlockableContent(UnlockableContentType type,
                                                        int remainingCount) const {
    // Zero stands for "count it here"; any other value is used as given. A count that is too small
    // keeps the last drawable items out of the draw, and one that is too large can send the pick
    // past the catalogue.
    if (remainingCount == 0) remainingCount = RandomUnlockableContentRemainingCount(type);
    const int k = eng::Random::Range(0, remainingCount);
    return PickDrawableContent(type, k);
}

// Turns k, the zero-based rank among drawable items, into a catalogue index. Each owned or
// non-Shop item met on the way pushes k one further. With Shop, Mission, Shop, Shop, index 0 owned
// and k = 0, index 0 moves k to 1, index 1 moves it to 2, and index 2 is drawable, so the result
// is item 2. Starting with k = 1 gives item 3.
UnlockableDraw GameDatas::PickDrawableContent(UnlockableContentType type, int k) const {
    const auto& items = GetUnlockableContentArray(type);
    for (int index = 0; index <= k; ++index) {
        // This test ends the loop when nothing drawable is left: every skip raises k along with
        // index, so the loop condition alone would stay true.
        if (static_cast<size_t>(index) >= items.size()) {
            ENG_ASSERT(
                false,
                "A random draw ran past the catalogue: draw only while the remaining count is "
                "positive and pass the true count");
            return {};
        }
        const auto& item = items[static_cast<size_t>(index)];
        if (item->claimType != ClaimType::Shop || IsContentUnlocked(type, index, ClaimType::Shop))
            ++k;
    }
    // A negative k never enters the loop and is caught here.
    if (k < 0 || static_cast<size_t>(k) >= items.size()) return {};
    return {items[static_cast<size_t>(k)], k};
}

UnlockableContentPtr GameDatas::UnlockRandomUnlockableContent(UnlockableContentType type,
                                                              int remainingCount) {
    const UnlockableDraw draw = SelectRandomUnlockableContent(type, remainingCount);
    if (draw.item) UnlockContent(type, draw.index);
    return draw.item;
}

bool GameDatas::UnlockContent(UnlockableContentType type, int index) {
    std::vector<int32_t>* owned = OwnedList(type);
    // Testing before the append keeps each index in the list once. HasShopPurchaseAvailable reads
    // the list sizes as item counts, so a duplicate would distort it. An item already owned causes
    // no save and no event.
    if (!owned || Contains(*owned, index)) return false;
    owned->push_back(index);
    m_dirty = true;
    SaveResult();
    onContentUnlocked.Raise(type, index);
    return true;
}

void GameDatas::UpgradeCars(int carIndex) {
    auto& levels = m_savedDatas.carLevels;
    if (carIndex < 0 || static_cast<size_t>(carIndex) >= levels.size()) {
        ENG_ASSERT(false, "UpgradeCars takes the index of a car of the catalogue");
        return;
    }
    int32_t& level = levels[static_cast<size_t>(carIndex)];
    level = AddSaturated(level, 1);
    m_dirty = true;
    SaveResult();
    // The event raised by TryCars carries the selected car, which need not be the car at carIndex.
    TryCars();
}

void GameDatas::TryCars() {
    // Leaves before the catalogue lookup when nobody listens.
    if (onApplyCarUpgrades.empty()) return;
    onApplyCarUpgrades.Raise(GetCurrentUnlockableContent(UnlockableContentType::CAR));
}

void GameDatas::UpdateLastDailyGiftDate() {
    m_savedDatas.lastDailyGiftDate = ApplicationManager::utcTime();
    m_dirty = true;
    SaveResult();
}

// tournamentCooldownRemainingTime holds the moment the wait ends, not a length of time. With an
// end at 1000, a clock of 940 leaves 60 and answers false, while a clock of 1030 leaves -30 and
// answers true.
bool GameDatas::HasTournamentAvailable() const {
    if (!m_savedDatas.tournamentIsUnlocked) return false;
    // The signed 32-bit difference: an end in the past, or now, is ready.
    const auto remaining = static_cast<int32_t>(m_savedDatas.tournamentCooldownRemainingTime -
                                                ApplicationManager::utcTime());
    return remaining <= 0;
}

bool GameDatas::HasShopPurchaseAvailable() const {
    const auto coins = static_cast<int32_t>(static_cast<uint32_t>(m_savedDatas.softCurrency));
    const GameSettings& settings = m_config->game;
    if (coins >= settings.classicBuyPrice &&
        (RandomUnlockableContentRemainingCount(UnlockableContentType::BODY) > 0 ||
         RandomUnlockableContentRemainingCount(UnlockableContentType::WHEEL) > 0 ||
         RandomUnlockableContentRemainingCount(UnlockableContentType::FLAG) > 0))
        return true;
    // The second way to a yes, at its own price: one of the three lists holds at most one item.
    // With 100 coins, a classicBuyPrice of 500, a firstBuyPrice of 100 and a single body owned,
    // the first test fails and this one succeeds.
    if (coins >= settings.firstBuyPrice &&
        (m_savedDatas.unlockedBodies.size() <= 1 || m_savedDatas.unlockedWheels.size() <= 1 ||
         m_savedDatas.unlockedFlags.size() <= 1))
        return true;
    return false;
}

bool GameDatas::HasGaragePurchaseAvailable() const {
    const GameSettings& settings = m_config->game;
    const auto& cars = GetUnlockableContentArray(UnlockableContentType::CAR);
    const auto coins = static_cast<float>(m_savedDatas.softCurrency);
    // Starts at infinity so that a garage with nothing to buy or upgrade compares as too dear and
    // ends in false. With 300 coins, an owned car whose next upgrade costs 400 sets it to 400,
    // then an unowned car at 250 lowers it to 250 and the answer is true.
    float lowest = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < cars.size(); ++i) {
        const int index = static_cast<int>(i);
        if (IsContentUnlocked(UnlockableContentType::CAR, index, ClaimType::Shop)) {
            // A car with no entry in carLevels counts as level 0. The level is also the index of
            // the price of the next upgrade.
            const int32_t level = i < m_savedDatas.carLevels.size() ? m_savedDatas.carLevels[i] : 0;
            if (level < settings.carUpgradeCount) {
                if (level >= 0 && static_cast<size_t>(level) < settings.upgradePricesArray.size()) {
                    lowest = std::min(lowest,
                                      static_cast<float>(
                                          settings.upgradePricesArray[static_cast<size_t>(level)]));
                } else {
                    eng::LogOnce(
                        eng::LogLevel::Error,
                        eng::Format("upgradePricesArray has no price for car level {0}; it needs "
                                    "carUpgradeCount entries",
                                    level));
                }
            }
        } else {
            lowest = std::min(lowest, static_cast<float>(cars[i]->carPrice));
        }
        if (lowest <= coins) return true;
    }
    return false;
}

}  // namespace game
