#pragma once
// The authored catalogue: level lists, the templates the level builds from,
// the five item arrays, environment sets, nations and obstacle patterns, and
// the audio mixer. Loaded once at start-up and read-only afterwards. An item's
// index in its array is its identity in the save file: arrays are append-only.

#include <vector>

#include "app/asset_refs.h"
#include "app/car_chassis.h"
#include "app/enviro.h"
#include "app/game_config.h"
#include "app/nation_info.h"
#include "app/obstacle_so.h"
#include "app/unlockable_content.h"
#include "engine/audio/audio_mixer.h"

namespace game {

struct GameAssets {
    /// Exposes "Master", "Music" and "Sfx" in dB (−80 = silent).
    eng::AudioMixer* audioMixer = &eng::AudioMixer::Main();

    NamedTemplate randomLevel;  ///< hosts a generated track
    std::vector<NamedTemplate>
        shortLevels;  ///< classic list when cohortLevelSize is 0; empty slot = generated
    std::vector<NamedTemplate> LongLevels;     ///< classic list otherwise
    std::vector<NamedTemplate> captureLevels;  ///< loaded only from the developer menu
    NamedTemplate baseCarController;           ///< the player's car

    std::vector<UnlockableContentPtr> unlockableRealistCarScriptableArray;
    std::vector<UnlockableContentPtr> unlockableRealistBodyScriptableArray;
    std::vector<UnlockableContentPtr> unlockableRealistWheelScriptableArray;
    std::vector<UnlockableContentPtr> unlockableRealistFlagScriptableArray;
    std::vector<UnlockableContentPtr> unlockableRealistFxScriptableArray;
    /// The build of each car model template (a car whose model has none
    /// drives on baseCarController's chassis).
    std::vector<CarChassis> carTemplates;
    /// The build of the car model `model`, or nullptr.
    const CarChassis* FindCarChassis(const std::string& model) const;

    NamedTemplate opponentsPrefab;            ///< opponent of classic races
    NamedTemplate tournamentOpponentsPrefab;  ///< opponent of tournaments
    NamedTemplate startLinePrefab;
    NamedTemplate checkpointPrefab;
    NamedTemplate fakeIdPrefab;    ///< name plate over each car
    NamedTemplate checkPointText;  ///< banner shown when a checkpoint is reached
    NamedTemplate bridgePrefab;    ///< read by nothing
    NamedTemplate diamondPrefab;
    NamedTemplate podiumPrefab;
    std::vector<Enviro> listEnviroRealist;  ///< one per EnviroType, in enumeration order
    std::vector<NationInfo>
        listNationInfos;  ///< index 7 stands for the player until a nation is chosen
    std::vector<SpriteName> listNationToSelectSprites;  ///< parallel to listNationInfos
    NamedTemplate wheelTrailPrefab;                     ///< two per car, one per wheel
    std::vector<ObstacleSO> obstacles;                  ///< patterns for generated tracks

    /// LongLevels when cohortLevelSize of `settings` is not 0, else shortLevels.
    const std::vector<NamedTemplate>& levels(const GameSettings& settings) const;
    /// The same for the running application manager's configuration.
    const std::vector<NamedTemplate>& levels() const;

    const std::vector<UnlockableContentPtr>& unlockableCarScriptableArray() const {
        return unlockableRealistCarScriptableArray;
    }
    const std::vector<UnlockableContentPtr>& unlockableBodyScriptableArray() const {
        return unlockableRealistBodyScriptableArray;
    }
    const std::vector<UnlockableContentPtr>& unlockableWheelScriptableArray() const {
        return unlockableRealistWheelScriptableArray;
    }
    const std::vector<UnlockableContentPtr>& unlockableFlagScriptableArray() const {
        return unlockableRealistFlagScriptableArray;
    }
    const std::vector<UnlockableContentPtr>& unlockableFxScriptableArray() const {
        return unlockableRealistFxScriptableArray;
    }
    /// The array of one kind.
    const std::vector<UnlockableContentPtr>& ItemsOf(UnlockableContentType type) const;
};

}  // namespace game
