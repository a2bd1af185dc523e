#pragma once
// The look of the seven environment sets, read from data/environment_looks.json:
// the colours of the five road materials, water and rock, the tree models and
// the background (sky gradient, ambient light and distant hill silhouettes).
// The catalogue's environment records keep the names; this gives the named
// materials and templates their looks, registers the tree and background
// templates that nobody registered yet, and lets the terrain resolve its
// material names. Runs once at start-up; the backdrop component sets the
// camera's sky when a level places it.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game_assets.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {
class Material;
}

namespace game {

/// Model family of a tree template.
enum class TreeKind { Round, Pine, Palm, Dead, Spire, Rock };

struct TreeLook {
    TreeKind kind = TreeKind::Round;
    eng::Color trunk = eng::Color::FromHex(0x7A4E2D);
    eng::Color leaves = eng::Color::FromHex(0x3F9E3A);
    float height = 5.f;  ///< world units from the base
};

struct EnviroLook {
    std::vector<eng::Color>
        terrain;  ///< five road colours: top, front bevel, back bevel, slope, wall
    eng::Color skyTop = eng::Color::FromHex(0x3D8FE0);
    eng::Color skyBottom = eng::Color::FromHex(0xCFEFFF);
    eng::Color ambient = eng::Color::FromHex(0x8E9AAE);
    std::vector<TreeLook> trees;    ///< one per tree template of the set (cycled)
    std::vector<eng::Color> hills;  ///< distant silhouettes, far to near
    eng::Color water = eng::Color::FromHex(0x3FA7D6);
    eng::Color rock = eng::Color::FromHex(0x8A8378);
};

struct EnvironmentLooks {
    std::map<EnviroType, EnviroLook> looks;
};

struct LooksLoadResult {
    bool ok = false;
    std::string error;
    EnvironmentLooks looks;
};

/// Reads the looks file; every environment type must have a look.
LooksLoadResult ReadEnvironmentLooks(const std::filesystem::path& file);

/// Gives the catalogue's named materials their colours, registers its tree
/// and background templates (those not registered yet) and puts the
/// materials in the material library. The catalogue must outlive the
/// registration.
void RegisterEnvironmentLooks(const EnvironmentLooks& looks, const GameAssets& assets);

/// Sits at the root of a background template: when it wakes under a camera it
/// sets the camera's sky gradient and the scene's ambient light.
class EnviroBackdrop final : public eng::Component {
  public:
    eng::Color skyTop;
    eng::Color skyBottom;
    eng::Color ambient;

    void Awake() override;
};

}  // namespace game
