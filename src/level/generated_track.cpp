/*
 * Feeds the spawner's random walk into a level through a short-lived host adapter, which turns
 * each generated checkpoint object into a handle in the level's list and answers the walk's
 * diamond queries.
 */
#include "level/generated_track.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "level/checkpoint.h"
#include "level/diamond.h"
#include "level/level.h"
#include "terrain/enviro_spawner.h"

namespace game {
namespace {

class LevelTrackHost final : public ARandomTrackLevel {
  public:
    explicit LevelTrackHost(Level& level) : m_level(level) {}

    void AddGeneratedCheckpoint(eng::GameObject& checkpoint) override {
        if (Checkpoint* c = checkpoint.GetComponent<Checkpoint>())
            m_level.checkpointList.emplace_back(c);
    }
    bool HasDiamond(const eng::GameObject& piece) const override {
        return piece.GetComponent<Diamond>() != nullptr;
    }

  private:
    Level& m_level;
};

}  // namespace

void GenerateLevelTrack(Level& level, EnviroSpawner& spawner, bool authoringPreview) {
    LevelTrackHost host(level);
    spawner.GenerateRandom(host, authoringPreview);
    // Runs after generation: handles whose checkpoint no longer exists go, and the live ones keep
    // their order.
    std::erase_if(level.checkpointList, [](const eng::Handle<Checkpoint>& c) { return !c; });
}

}  // namespace game
