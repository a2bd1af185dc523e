/*
 * Decides who the next opponent is, what a win pays and how long the cooldown still runs. StateOf
 * copies the save into a DrawState; both draws narrow it with Others, build their own list and let
 * Pick choose an entry. The random source is passed in, so a caller can make a draw repeatable.
 * The cooldown overload that takes GameDatas is the one function here that writes to the save.
 */
#include "opponents/tournament_rules.h"

#include <algorithm>

#include "app/game_assets.h"
#include "app/game_config.h"
#include "app/game_datas.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game::tournament {

int GameRandomIndex(int n) {
    return eng::Random::Range(0, n);
}

bool IsDefeated(const std::vector<int32_t>& defeated, int nation) {
    return std::find(defeated.begin(), defeated.end(), nation) != defeated.end();
}

namespace {

/// Every nation but the home nation and the current opponent.
std::vector<int> Others(const DrawState& s) {
    std::vector<int> out;
    for (int i = 0; i < s.nationCount; ++i)
        if (i != s.home && i != s.current) out.push_back(i);
    return out;
}

// The empty test has to come first: std::clamp is undefined when its upper bound, here n - 1, lies
// below the lower one. The clamp keeps a random source that returns n or a negative number inside
// the list.
int Pick(const std::vector<int>& list, int fallback, const RandomIndex& random) {
    if (list.empty()) return fallback;
    const int n = static_cast<int>(list.size());
    const int k = std::clamp(random(n), 0, n - 1);
    return list[static_cast<size_t>(k)];
}

}  // namespace

std::vector<int> DrawCandidates(const DrawState& state) {
    const std::vector<int> others = Others(state);
    std::vector<int> fresh;
    for (int i : others)
        if (!IsDefeated(state.defeated, i)) fresh.push_back(i);
    // With four nations, home 0 and current 1, the others are {2, 3}. If 2 is defeated the result
    // is {3}; if both are, it is {2, 3} again.
    return fresh.empty() ? others : fresh;
}

int DrawOpponent(const DrawState& state, const RandomIndex& random) {
    return Pick(DrawCandidates(state), state.current, random);
}

std::vector<int> RerollList(const DrawState& state) {
    std::vector<int> out;
    for (int i : Others(state)) {
        out.push_back(i);
        // In the same case, with only 2 defeated, the list is {2, 3, 3}, so nation 3 comes up two
        // times in three.
        if (!IsDefeated(state.defeated, i)) out.push_back(i);
    }
    return out;
}

int RerollOpponent(const DrawState& state, const RandomIndex& random) {
    return Pick(RerollList(state), state.current, random);
}

int64_t CoinReward(const GameConfig& config, const std::vector<int32_t>& defeated, int nation) {
    const GameSettings& g = config.game;
    // Looks the nation up in the list as passed, so call this before the new win is added;
    // afterwards a first conquest would pay the repeat reward.
    if (IsDefeated(defeated, nation)) return g.gemDoneTournamentReward;
    return static_cast<int64_t>(g.gemTournamentReward) +
           static_cast<int64_t>(defeated.size()) * g.gemTournamentRewardIncrease;
}

uint32_t CooldownRemaining(uint32_t endTime, uint32_t now, uint32_t length) {
    // Tested before the subtraction, which is unsigned and would wrap to a huge value.
    if (endTime <= now) return 0;
    return std::min(endTime - now, length);
}

DrawState StateOf(const GameDatas& datas, int nationCount) {
    DrawState s;
    s.nationCount = nationCount;
    s.home = datas.selectedNationIndex();
    s.current = datas.lastRndOpponentNationIndex();
    s.defeated = datas.nationsDefeated();
    return s;
}

uint32_t CooldownRemaining(GameDatas& datas, const GameConfig& config, uint32_t now) {
    const uint32_t end = datas.tournamentCooldownRemainingTime();
    const uint32_t length = config.game.tournamentCooldown;
    if (end > now && end - now > length) {
        eng::LogWarning(eng::Str("Tournament cooldown ends ", end - now,
                                 " s from now, longer than its ", length,
                                 " s: the clock went back; it ends ", length, " s from now"));
        // With end 1000, now 400 and length 300, the save gets 700. Capping the returned value
        // alone would show 300 s without counting down until the clock passed 700.
        datas.SetTournamentCooldownRemainingTime(now + length);
    }
    return CooldownRemaining(datas.tournamentCooldownRemainingTime(), now, length);
}

const NationInfo* NationAt(const GameAssets& assets, int index) {
    if (index < 0 || static_cast<size_t>(index) >= assets.listNationInfos.size()) return nullptr;
    return &assets.listNationInfos[static_cast<size_t>(index)];
}

}  // namespace game::tournament
