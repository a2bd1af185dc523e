#pragma once
// The rules of the tournament map, apart from its screens: which nation is
// drawn as the next opponent (never the home nation, unconquered nations
// first), the reroll, the coins a conquest pays, and the cooldown between
// two tournament races read against the wall clock (a clock set backwards
// never stretches it past its authored length). Pure functions over indices
// and Unix seconds; the screens and the win popup call them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {

struct GameConfig;
struct GameAssets;
struct NationInfo;
class GameDatas;

namespace tournament {

/// Uniform random integer in [0, n) (the game's random source by default).
using RandomIndex = std::function<int(int n)>;
int GameRandomIndex(int n);

/// What the draws see of the player's progress.
struct DrawState {
    int nationCount = 0;
    int home = -1;                  ///< selectedNationIndex (−1: none chosen)
    int current = -1;               ///< lastRndOpponentNationIndex (−1: none)
    std::vector<int32_t> defeated;  ///< nationsDefeated
};

bool IsDefeated(const std::vector<int32_t>& defeated, int nation);

/// The nations a fresh draw chooses among: every nation except the home
/// nation and the current opponent, keeping only the unconquered ones while
/// any remains. When every other nation is conquered they all come back (a
/// conquered nation pays the smaller reward); when no other nation exists
/// the list is empty.
std::vector<int> DrawCandidates(const DrawState& state);
/// A uniform draw over DrawCandidates; the current opponent (or −1) when
/// there is no candidate.
int DrawOpponent(const DrawState& state, const RandomIndex& random = GameRandomIndex);

/// The reroll's weighted list: the candidates of a draw that ignores the
/// "unconquered first" filter, an unconquered nation listed twice and a
/// conquered one once (unconquered nations are twice as likely).
std::vector<int> RerollList(const DrawState& state);
int RerollOpponent(const DrawState& state, const RandomIndex& random = GameRandomIndex);

/// Coins a tournament win against `nation` pays: the "done" reward for a
/// nation conquered before, else the base reward plus the increase for
/// every nation conquered so far.
int64_t CoinReward(const GameConfig& config, const std::vector<int32_t>& defeated, int nation);

/// Seconds left of the cooldown ending at `endTime` (Unix s) at `now`: 0
/// when it is over, never more than `length` (the authored cooldown) even
/// when the clock was set back.
uint32_t CooldownRemaining(uint32_t endTime, uint32_t now, uint32_t length);

/// The player's draw state from the save.
DrawState StateOf(const GameDatas& datas, int nationCount);
/// The cooldown's seconds left from the save and configuration. A stored end
/// further away than the authored length (the clock went back) is brought
/// back to now + length in the save.
uint32_t CooldownRemaining(GameDatas& datas, const GameConfig& config, uint32_t now);

/// The nation `index` of the list, or null outside it.
const NationInfo* NationAt(const GameAssets& assets, int index);

}  // namespace tournament
}  // namespace game
