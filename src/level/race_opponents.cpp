/*
 * Instantiates a race's opponent cars, start line and podium under the level's transform, from
 * templates named in the current play content. That content is looked up on each call, so an
 * override set beforehand applies. Driver settings and name plates go through the installed hooks;
 * with none installed, those steps are skipped and the objects still stand.
 */
#include "level/race_opponents.h"

#include "app/game_assets.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/template.h"
#include "level/game_manager.h"
#include "level/level.h"
#include "level/play_content.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_name_plate.h"

namespace game {
namespace {

// An empty list gives nullptr. The size is passed as the upper bound and the result is used as an
// index unchecked, so Range has to leave that bound out: 3 items must give 0, 1 or 2.
UnlockableContentPtr RandomItem(const GameAssets& assets, UnlockableContentType type) {
    const auto& items = assets.ItemsOf(type);
    if (items.empty()) return nullptr;
    return items[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(items.size())))];
}

// Null both without a catalogue and without a registered template, so callers test only the
// result.
eng::TemplateRef CatalogueTemplate(const NamedTemplate GameAssets::*member) {
    const PlayContent content = CurrentPlayContent();
    return content.assets ? (content.assets->*member).Get() : nullptr;
}

}  // namespace

CarController* RaceOpponents::Spawn(Level& level, int index, eng::Vec3 position,
                                    const eng::Quat& rotation) {
    const PlayContent content = CurrentPlayContent();
    if (!content.assets) return nullptr;
    const bool tournament = level.levelType() == LevelType::Tournament;
    const NamedTemplate& name =
        tournament ? content.assets->tournamentOpponentsPrefab : content.assets->opponentsPrefab;
    const eng::TemplateRef recipe = name.Get();
    if (!recipe) {
        eng::LogOnce(eng::LogLevel::Error, "Level '" + level.displayName() +
                                               "': the opponent template '" + name.name() +
                                               "' is not registered; the race has no opponents");
        return nullptr;
    }
    CarController* opponent =
        recipe->Instantiate<CarController>(position, rotation, level.transform());
    if (!opponent) return nullptr;
    // Done before the hooks run, so they receive a car that is already initialised.
    opponent->Init(RandomItem(*content.assets, UnlockableContentType::CAR),
                   RandomItem(*content.assets, UnlockableContentType::BODY),
                   RandomItem(*content.assets, UnlockableContentType::WHEEL),
                   RandomItem(*content.assets, UnlockableContentType::FLAG));
    if (ARaceOpponentHooks* hooks = s_hooks) {
        // Without a player car the driver settings are skipped, but the name plate is still made.
        if (CarController* player = level.vehicle())
            hooks->SetAISpecificSettings(*opponent, *player, level.arrival(), index);
        opponent->fakeId = hooks->CreateNamePlate(level, *opponent);
    }
    return opponent;
}

void RaceOpponents::SetPlayerCar(CarController& opponent, CarController& player,
                                 EndLevelTrigger* finish) {
    if (ARaceOpponentHooks* hooks = s_hooks) hooks->SetPlayerCar(opponent, player, finish);
}

eng::GameObject* RaceOpponents::PlaceStartLine(Level& level, eng::Vec3 position,
                                               const eng::Quat& rotation) {
    const eng::TemplateRef recipe = CatalogueTemplate(&GameAssets::startLinePrefab);
    return recipe ? recipe->Instantiate(position, rotation, level.transform()) : nullptr;
}

eng::GameObject* RaceOpponents::PlacePodium(Level& level, eng::Vec3 position) {
    const eng::TemplateRef recipe = CatalogueTemplate(&GameAssets::podiumPrefab);
    if (!recipe) return nullptr;
    // This overload takes no rotation, so the position has to be set afterwards.
    eng::GameObject* podium = recipe->Instantiate(level.transform());
    podium->transform()->SetPosition(position);
    return podium;
}

void RaceOpponents::AttachPlayerNamePlate(Level& level, CarController& player) {
    // Without hooks fakeId stays as it was.
    if (ARaceOpponentHooks* hooks = s_hooks) player.fakeId = hooks->CreateNamePlate(level, player);
}

}  // namespace game
