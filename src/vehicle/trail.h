#pragma once
// A tire track: a trail renderer on an object of its own (not parented to the
// car, so the ribbon stays where it was laid) that follows a point at a
// wheel each frame and emits while the car controller says the wheel grips.
// Segments already laid fade out by the renderer's own lifetime. Frame
// handler only (before the renderer drops its points after the frame).

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class TrailRenderer;
class Transform;
}  // namespace eng

namespace game {

class Trail : public eng::Component {
public:
    /// Draws the track; the trail renderer on this object when not set.
    eng::Handle<eng::TrailRenderer> trailRenderer;

    /// Switches the trail renderer's emission on or off.
    void Emit(bool flag);
    bool isEmitting() const;
    /// Follows `parent` (nullptr: stays where it is).
    void LinkConstraints(eng::Transform* parent);
    eng::GameObject* target() const { return m_target.get(); }
    /// The ribbon's colour from the newest point to an expiring one.
    void SetColors(eng::Color start, eng::Color end);

    void Awake() override;
    /// Moves this object to the target's world position, when a target is set.
    void Update() override;

private:
    eng::Handle<eng::GameObject> m_target;
};

}  // namespace game
