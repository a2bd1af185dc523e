#pragma once
// Animation clips for UI animators: keyframe tracks of rect, scale, rotation,
// alpha-group, colour and active properties of the animator's object or of a
// child found by path, plus animation events that call named handlers at a
// clip time. A track is either a keyframed curve (eng::Curve, Hermite between
// keys; helpers build linear, smooth or stepped keys) or tween-style keys,
// where each segment follows the ease of the key that starts it (the tween
// module's ease functions: OutBack, OutBounce, ...).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/curve.h"
#include "engine/tween/ease.h"

namespace eng {

class GameObject;

enum class AnimatedProperty {
    AnchoredPositionX,
    AnchoredPositionY,
    SizeDeltaX,
    SizeDeltaY,
    LocalScale,   ///< uniform x and y (z kept)
    LocalScaleX,
    LocalScaleY,
    RotationZ,    ///< degrees
    GroupAlpha,   ///< AlphaGroup.alpha
    ColorR,       ///< Graphic.color channels
    ColorG,
    ColorB,
    ColorA,
    Active,       ///< the object's active flag: value ≥ 0.5 shows it
};

/// A key of a tween-style track.
struct EasedKey {
    float time = 0.f;           ///< s into the clip
    float value = 0.f;
    Ease ease = Ease::Linear;   ///< ease of the segment from this key to the next
};

struct AnimationTrack {
    std::string path;  ///< child path from the animator's object ("a/b"), empty = the object itself
    AnimatedProperty property = AnimatedProperty::LocalScale;
    Curve curve;                      ///< used when easedKeys is empty
    std::vector<EasedKey> easedKeys;  ///< tween-style keys, in time order

    /// The value at clip time t (ends held).
    float Evaluate(float t) const;
    /// Time of the last key.
    float EndTime() const;

    /// Straight lines between (time, value) points.
    static AnimationTrack Linear(std::string path, AnimatedProperty property, std::vector<std::pair<float, float>> keys);
    /// Flat tangents at every key (ease in and out between keys).
    static AnimationTrack Smooth(std::string path, AnimatedProperty property, std::vector<std::pair<float, float>> keys);
    /// Values that jump at each key time (for Active and other switches).
    static AnimationTrack Steps(std::string path, AnimatedProperty property, std::vector<std::pair<float, float>> keys);
    /// Tween-style keys (sorted by time here).
    static AnimationTrack Eased(std::string path, AnimatedProperty property, std::vector<EasedKey> keys);
};

struct AnimationEvent {
    float time = 0.f;          ///< s into the clip
    std::string functionName;  ///< handler name registered on the Animator (for example "OnCloseAE")
};

struct AnimationClip {
    std::string name;
    float length = 0.f;  ///< s; 0 = the last key or event time
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    /// The length used: `length`, or the last key or event time.
    float Duration() const;
};

using AnimationClipRef = std::shared_ptr<const AnimationClip>;

/// Writes one sampled value to the object it targets (missing components are skipped).
void ApplyAnimatedProperty(GameObject& target, AnimatedProperty property, float value);

}  // namespace eng
