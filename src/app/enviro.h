#pragma once
// One environment set (green, beach, snow, ...): the templates, materials and
// ambience a level uses for that look. The catalogue lists one per EnviroType
// in enumeration order; the list position decides, enviroType is informative.

#include <string>
#include <vector>

#include "app/asset_refs.h"
#include "app/enums.h"

namespace game {

struct Enviro {
    EnviroType enviroType = EnviroType::Green;
    NamedTemplate backgroundGO;             ///< parallax background, instantiated under the level
    NamedTemplate mudGO;                    ///< mud visual of mud elements
    MaterialName waterMaterial;
    MaterialName rockMaterial;
    std::vector<NamedTemplate> listTrees;   ///< at least one
    std::vector<MaterialName> listMaterials; ///< terrain sub-mesh materials in sub-mesh order; at least five
    MaterialName physicRockMaterial;         ///< loose physics rocks
    NamedTemplate psDust;                   ///< dust particle effect of vehicle elements
    NamedTemplate waterfall2D;              ///< waterfall particle effect
    std::string ambianceName;               ///< looping ambience sound, played at volume 0.8
};

}  // namespace game
