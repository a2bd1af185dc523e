#pragma once
// The look of the seven environment sets, read from data/environment_looks.json:
// the colours of the five road materials, water and rock, the tree models and
// the background: sky gradient and ambient light, two or three silhouette
// layers that follow the camera with parallax, and the sky's moving decor
// (sun, clouds, birds, drifting snow, embers or dust).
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

/// Crest families of the background silhouettes.
enum class SilhouetteShape {
    Hills,      ///< smooth rolling hills
    Mountains,  ///< jagged peaks; the accent caps the highest ones
    Dunes,      ///< long soft waves
    Mesas,      ///< flat-topped tables with steep sides
    Spires,     ///< needles of rock on a low base
    Pines,      ///< a forest edge of pointed tree tops
    Trees,      ///< a forest edge of round crowns
    Sea,        ///< a flat band; the accent is the bright horizon line
    Cliffs,     ///< high headlands dropping steeply
    Stacks,     ///< rock columns standing apart out of the sea
    Crags,      ///< low broken rock; the accent glows at the foot
    Volcano,    ///< one broad cone with a glowing crater
};

/// One background layer, far ones first in the list.
struct SilhouetteLook {
    SilhouetteShape shape = SilhouetteShape::Hills;
    eng::Color color = eng::Color::FromHex(0x7DBF8F);   ///< at the crest
    eng::Color haze = eng::Color::FromHex(0x9FD3B9);    ///< at the foot line
    eng::Color accent = eng::Color::FromHex(0xFFFFFF);  ///< caps, glow, horizon line
    float speed = 0.3f;   ///< parallax factor: 0 moves with the camera, 1 stays in the world
    float height = 0.1f;  ///< crest height above the foot line, as a share of the layer's depth
    float base = 0.f;     ///< foot line above the view's centre, as a share of the depth
};

/// What drifts in front of the background.
enum class DriftKind { None, Snow, Embers, Dust };

struct SkyDecorLook {
    eng::Color sun = eng::Color::FromHex(0xFFF3C4);
    eng::Color sunHalo = eng::Color::FromHex(0xFFFFFF);
    float sunSize = 0.f;          ///< radius as a share of the view's height; 0 for none
    eng::Vec2 sunAt{0.2f, 0.3f};  ///< centre, shares of the view's half width and half height
    eng::Color cloud = eng::Color::FromHex(0xFFFFFF);
    int clouds = 0;
    eng::Color bird = eng::Color::FromHex(0x2B2B33);
    int birds = 0;  ///< birds per flock; 0 for none
    DriftKind drift = DriftKind::None;
    eng::Color driftColor = eng::Color::FromHex(0xFFFFFF);
    int driftCount = 0;
};

struct EnviroLook {
    std::vector<eng::Color>
        terrain;  ///< five road colours: top, front bevel, back bevel, slope, wall
    eng::Color skyTop = eng::Color::FromHex(0x3D8FE0);
    eng::Color skyBottom = eng::Color::FromHex(0xCFEFFF);
    eng::Color ambient = eng::Color::FromHex(0x8E9AAE);
    std::vector<TreeLook> trees;         ///< one per tree template of the set (cycled)
    std::vector<SilhouetteLook> layers;  ///< background silhouettes, far to near
    SkyDecorLook decor;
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

/// The look registered last for `type`, or null before any registration.
const EnviroLook* FindEnvironmentLook(EnviroType type);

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
