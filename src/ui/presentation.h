#pragma once
// Small presentation components of the screens, driven by timed sequences on
// scaled time (they stand still at time scale 0):
//   RectTransformPositionsLerp  eases an element between authored positions
//                               (index 0 = hidden, 1 = shown for the bars);
//   AutoScaleLoop               pulses an element between a rest and a peak scale;
//   ShakeRectTfm                shakes an element horizontally along a curve.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/widgets/rect_transform.h"

namespace game {

class RectTransformPositionsLerp final : public eng::Component {
  public:
    eng::Handle<eng::RectTransform> m_rect;  ///< the element moved (its own when unset)
    std::vector<eng::Vec2> m_poses;          ///< anchored positions by index
    float m_damp = 3.f;                      ///< easing rate per second
    float m_minOffsetToValidate = 0.05f;     ///< a move ends at or under this distance

    void SetPos(int index, bool instant);
    int currentIndex() const { return m_currentIndex; }
    bool isInLerp() const { return m_isInLerp; }
    float currentOffset() const { return m_currentOffset; }

    void Awake() override;
    void OnDisable() override;

  private:
    eng::Sequence Move();
    eng::RectTransform* rect() const { return m_rect.get(); }
    float m_currentOffset = 999.f;
    int m_currentIndex = -1;
    bool m_isInLerp = false;
    eng::SequenceHandle m_move;
};

class AutoScaleLoop final : public eng::Component {
  public:
    bool loopOnEnable = false;
    std::vector<eng::Vec3> scales{eng::Vec3(1.f), eng::Vec3(1.15f)};  ///< rest, peak
    eng::Curve curve;  ///< blend from rest (0) to peak (1) over time
    float speed = 1.f;
    /// > 0: the curve repeats with this period (in curve time); 0: it holds its last value.
    float curvePeriod = 0.f;
    bool active = false;

    void StartLoop();
    void StopLoop();
    bool running() const { return m_sequence.running(); }

    void OnEnable() override;

  private:
    eng::Sequence Pulse();
    eng::SequenceHandle m_sequence;
};

class ShakeRectTfm final : public eng::Component {
  public:
    eng::Handle<eng::RectTransform> rect;
    eng::Curve shakeXCurve;  ///< offset factor over t in [0, 1]; ends at 0
    float force = 20.f;      ///< amplitude, reference px
    float speed = 3.f;       ///< t per second
    float t = 0.f;
    eng::Vec2 newPos{0.f};
    eng::Vec2 startLocalPos{0.f};

    void Shake();

    void Awake() override;
    void OnEnable() override;

  private:
    eng::Sequence ShakeSequence();
};

}  // namespace game
