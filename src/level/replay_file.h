#pragma once
// The replay of one level run, as a small binary file: a header naming what
// the run depends on (a digest of the content, the level, the run's random
// seed, the car with its upgrade level and cosmetics and the player's level
// count that picks the environment), then the frames on which the finger
// went down and up, and the recorded outcome with the digest of every
// physics body at the result. Frames count from the frame the level was
// created; a touch event is one or two bytes, so a minute of play stays far
// under a kilobyte. The reader refuses truncated, oversized, garbled and
// foreign files with a message; it never trusts a count or a length it has
// not checked against the bytes left. Pure functions, no files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The player's choices a run depends on.
struct ReplayCar {
    int32_t car = 0;       ///< selected car index
    int32_t carLevel = 0;  ///< its upgrade level
    int32_t body = 0;      ///< cosmetics: body paint, wheel, flag, trail effect
    int32_t wheel = 0;
    int32_t flag = 0;
    int32_t fx = 0;
    int32_t levelsDone = 0;       ///< totalLevelDoneCount (the environment)
    int32_t opponentNation = -1;  ///< lastRndOpponentNationIndex (tournament levels)
    int32_t homeNation = -1;      ///< selectedNationIndex

    bool operator==(const ReplayCar&) const = default;
    /// FNV-1a over the fields above.
    uint64_t Digest() const;
};

enum class ReplayOutcome : uint8_t { None = 0, Won = 1, Failed = 2 };

struct ReplayEvent {
    int64_t frame = 0;  ///< frames since the level was created
    bool down = false;  ///< the finger went down (else up)
    bool operator==(const ReplayEvent&) const = default;
};

struct Replay {
    /// The version of the game's runs: raised whenever a change makes the
    /// runs recorded before play out differently (version 2: every level
    /// starts from a fresh physics world and fixed-step phase). Older
    /// replays and ghost paths are refused as recorded by an older version.
    static constexpr uint8_t kVersion = 2;
    /// The first bytes of a replay file; the version byte follows.
    static constexpr char kMagic[4] = {'C', 'R', 'P', 'L'};
    static constexpr std::size_t kMaxBytes = 1u << 20;  ///< larger files are refused
    static constexpr std::size_t kMaxLevelName = 64;

    uint64_t contentDigest = 0;
    std::string levelName;   ///< the level template
    bool generated = false;  ///< the level's track was generated from the seed
    uint64_t seed = 0;       ///< the run's random seed (a generated track's seed)
    ReplayCar car;
    int64_t startFrame = 0;   ///< frames from the level's creation to its start
    int64_t resultFrame = 0;  ///< frames from the level's creation to its result
    ReplayOutcome outcome = ReplayOutcome::None;
    uint64_t resultStateHash = 0;     ///< every physics body at the result
    std::vector<ReplayEvent> events;  ///< in frame order

    std::string Encode() const;
};

struct ReplayRead {
    std::optional<Replay> replay;
    std::string error;  ///< why the bytes are not a replay (empty when read)
};

ReplayRead DecodeReplay(std::string_view bytes);

/// Why a file of the game's runs (a replay or a ghost path, named by
/// `kind`) of run version `version`, not Replay::kVersion, is refused: "it
/// was recorded by an older (a newer) version of the game (…)".
std::string OtherRunVersionReason(uint8_t version, const char* kind);

const char* ToString(ReplayOutcome outcome);

}  // namespace game
