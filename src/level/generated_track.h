#pragma once
// The track of a generated level (an empty slot of the level list, or the
// levels after the list with cohortRandomLevels on): the terrain spawner's
// random walk (terrain/random_track.h) with the level's checkpoint list and
// diamonds. Draws from the engine's random source, so --seed repeats the
// track. Runs once, right after the level is created and before its terrain
// is built.

namespace game {

class EnviroSpawner;
class Level;

/// Generates the spawner's random track for `level`: the generated
/// checkpoint joins the level's checkpoint list (dead entries of an earlier
/// generation are dropped first).
void GenerateLevelTrack(Level& level, EnviroSpawner& spawner, bool authoringPreview);

}  // namespace game
