/*
 * Answers lookups in the catalogue: the level list by cohort setting, the item array by kind and
 * the chassis by model name. Results refer to the stored entries instead of copying them.
 */
#include "app/game_assets.h"

#include "app/application_manager.h"

namespace game {

const std::vector<NamedTemplate>& GameAssets::levels(const GameSettings& settings) const {
    return settings.cohortLevelSize != 0 ? LongLevels : shortLevels;
}

const std::vector<NamedTemplate>& GameAssets::levels() const {
    // Stands in while there is no configuration; its cohortLevelSize of 0 selects shortLevels.
    static const GameSettings kDefaults;
    const GameConfig* config = ApplicationManager::config();
    return levels(config ? config->game : kDefaults);
}

const std::vector<UnlockableContentPtr>& GameAssets::ItemsOf(UnlockableContentType type) const {
    switch (type) {
        case UnlockableContentType::BODY:
            return unlockableRealistBodyScriptableArray;
        case UnlockableContentType::WHEEL:
            return unlockableRealistWheelScriptableArray;
        case UnlockableContentType::FLAG:
            return unlockableRealistFlagScriptableArray;
        case UnlockableContentType::FX:
            return unlockableRealistFxScriptableArray;
        case UnlockableContentType::CAR:
            return unlockableRealistCarScriptableArray;
    }
    // Reached only by a value outside the enumeration; static, so the returned reference stays
    // valid.
    static const std::vector<UnlockableContentPtr> kNone;
    return kNone;
}

}  // namespace game

namespace game {

// The first match wins, and the pointer is good only while carTemplates is not resized.
const CarChassis* GameAssets::FindCarChassis(const std::string& model) const {
    for (const CarChassis& chassis : carTemplates)
        if (chassis.model == model) return &chassis;
    return nullptr;
}

}  // namespace game
