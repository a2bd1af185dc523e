#pragma once
// The templates of the environment elements that obstacle patterns and
// authored levels place (the breaking plank bridge, the water pool with its
// floating logs and waterfall, the rock fall released by a trigger, mud,
// boulders, ramps, the see-saw trap with its race variant, the vehicle swap
// sign) and the environment sets' element looks: water, rock and loose-rock
// materials, the mud objects, the wheel dust and the waterfalls, coloured
// from data/element_looks.json. Also names the element layers and sets
// which of them meet. Registration only, at start-up.

#include <filesystem>
#include <map>
#include <string>

#include "app/enums.h"
#include "app/game_assets.h"
#include "engine/core/math.h"

namespace game {

/// File of the element looks inside the content folder.
inline constexpr const char* kElementLooksFile = "element_looks.json";

/// The colours of one environment's elements.
struct ElementLook {
    eng::Color water = eng::Color::FromHex(0x3FA7D6);
    eng::Color rock = eng::Color::FromHex(0x8A8378);
    eng::Color physicRock = eng::Color::FromHex(0x9A9184);
    eng::Color mud = eng::Color::FromHex(0x5B3D22);
    eng::Color dust = eng::Color::FromHex(0xB59B74);
    eng::Color waterfall = eng::Color::FromHex(0xDDF3FF);
    eng::Color wood = eng::Color::FromHex(0x8A5A32);
};

struct ElementLooksResult {
    bool ok = false;
    std::string error;  ///< names the file, the member and what was expected
    std::map<EnviroType, ElementLook> looks;
};

/// Reads the element looks; every environment type must have one.
ElementLooksResult ReadElementLooks(const std::filesystem::path& file);

/// Registers the element templates, the environment sets' mud, dust and
/// waterfall templates and their water and rock materials (replacing
/// earlier registrations of the same names), and sets up the element layers.
/// The catalogue must outlive the registration.
void RegisterElementTemplates(const ElementLooksResult& looks, const GameAssets& assets);

/// The first obstacle pattern piece whose template is not registered, as
/// "<file>: /<pattern>/objectsDatas/<piece>/prefab: expected ..."; empty
/// when every piece has a template.
std::string MissingObstacleTemplate(const std::filesystem::path& obstaclesFile,
                                    const GameAssets& assets);

}  // namespace game
