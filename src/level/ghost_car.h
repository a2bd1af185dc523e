#pragma once
// The ghost of the level's best run: the player's car model in the player's
// paint, with no physics at all, driven along the recorded path of the best
// finishing run (the pose of frame k of the run at frame k of this run) a
// little behind the road, with a "best" label that follows it on screen. It
// draws from the random source only under a saved state, so its presence
// never changes the run. Lives under the level; LateUpdate, main thread.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "level/level_run.h"

namespace eng {
class Camera;
class Transform;
class RectTransform;
}  // namespace eng

namespace game {

class Level;

class GhostCar final : public eng::Component {
  public:
    static constexpr float kDepth = 2.f;  ///< world units behind the player's car
    static constexpr const char* kLabel = "best";

    /// Makes the ghost of `path` under `level`, its frame 0 being `startFrame`.
    static GhostCar* Spawn(Level& level, GhostPath path, int64_t startFrame);

    /// The pose shown at this frame (the last one once the path is over).
    GhostPose shownPose() const { return m_shown; }
    /// The time against the best at the player's place on the track, s:
    /// positive when the player is behind the ghost.
    float gap() const { return m_gap; }
    /// "m:ss.cc" for a time in seconds.
    static std::string FormatTime(double seconds);
    /// Frame of the path shown now.
    int64_t shownFrame() const { return m_frame; }
    const GhostPath& path() const { return m_path; }

    void LateUpdate() override;
    void OnDestroy() override;

  private:
    void Place();
    void UpdateClock();

    GhostPath m_path;
    int64_t m_startFrame = 0;
    int64_t m_frame = 0;
    GhostPose m_shown;
    float m_travelled = 0.f;
    float m_wheelRadius = 0.47f;  ///< the car's tread radius, m
    eng::Handle<eng::Transform> m_frontWheel, m_backWheel;
    eng::Handle<eng::RectTransform> m_label;
    eng::Handle<eng::RectTransform> m_clock;
    size_t m_gapIndex = 0;  // path frame where the ghost first reached the player's x
    float m_gap = 0.f;
};

}  // namespace game
