#pragma once
// The opponents' templates: the classic and the tournament opponent car
// (the player's car layout with an AI driver, its probe anchors, the
// "Enemy" tag and a physics layer of its own that passes through the other
// cars), the race label, the home nameplate, the start line and the podium.
// Registration only, at start-up.

#include <string>

namespace game {

/// Physics layer of opponents' cars: they meet the world but no other car.
inline constexpr int kOpponentLayer = 12;
inline constexpr const char* kOpponentLayerName = "Opponent";
inline constexpr const char* kOpponentTag = "Enemy";
inline constexpr const char* kPlayerNameplateTemplate = "PlayerNameplate";

struct OpponentTemplateNames {
    std::string opponent = "OpponentCar";
    std::string tournamentOpponent = "TournamentOpponentCar";
    std::string startLine = "StartLine";
    std::string podium = "Podium";
    std::string fakeId = "FakeId";
};

/// Registers the five templates under the catalogue's names and the home nameplate.
void RegisterOpponentTemplates(const OpponentTemplateNames& names);

}  // namespace game
