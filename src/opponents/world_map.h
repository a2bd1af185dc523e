#pragma once
// The world map of the tournament page: our own low-poly outlines of the
// nations' territories (and of the land around them, drawn without a nation)
// authored in world_map.json in degrees of longitude and latitude, read
// once at start-up and checked (every outline a simple polygon of three or
// more points, every nation of the nation list exactly one territory). Map
// coordinates are reference pixels of the map at scale 1: x to the right,
// y up, the map's centre (0° E, 0° N) at the origin.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace game {

struct GameAssets;

struct MapTerritory {
    std::string flag;                ///< the nation's flagSprite
    int nation = -1;                 ///< its index in the nation list
    std::vector<eng::Vec2> outline;  ///< map coordinates
    eng::Vec2 label{0.f};            ///< where its flag stands (map coordinates)
};

struct WorldMap {
    static constexpr const char* kFile = "world_map.json";
    eng::Vec2 size{2000.f, 1000.f};            ///< the whole map, reference px at scale 1
    std::vector<std::vector<eng::Vec2>> land;  ///< shores without a nation
    std::vector<MapTerritory> territories;     ///< in nation order

    /// Map coordinates of a longitude and latitude.
    eng::Vec2 Project(eng::Vec2 lonLat) const;
    /// The territory of nation `index`, or null.
    const MapTerritory* TerritoryOf(int nation) const;
};

/// Why `outline` is not a simple polygon ("" when it is): fewer than three
/// points, a repeated point, a zero area or two edges that cross.
std::string OutlineProblem(const std::vector<eng::Vec2>& outline);

/// Reads `file` against the nation list; false with `error` naming the file
/// and the JSON pointer of the first problem.
bool LoadWorldMap(const std::filesystem::path& file, const GameAssets& assets, WorldMap& out,
                  std::string& error);

/// The map the game loaded at start-up (empty before).
const WorldMap& LoadedWorldMap();
void SetLoadedWorldMap(WorldMap map);

}  // namespace game
