/*
 * Builds animation tracks from key lists, samples them and writes the sampled values to UI
 * objects. A track holds either a tangent curve, filled by Make, or eased keys, filled by Eased;
 * Evaluate and EndTime pick the eased keys whenever there are some. ApplyAnimatedProperty is the
 * writing end: it takes one value for one property and leaves the neighbouring components of a
 * vector or colour as they are.
 */
#include "engine/widgets/animation_clip.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/widgets/alpha_group.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"

namespace eng {
namespace {

// Shared builder for the three curve styles. Mode 1 sets no tangents here, so those keys go to the
// curve with the ones a new Keyframe has.
AnimationTrack Make(std::string path, AnimatedProperty property, std::vector<std::pair<float, float>> keys, int mode) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = property;
    // The slopes below need neighbours in time order. Pairs compare by time and then by value, so
    // keys at the same time end up with the lower value first.
    std::sort(keys.begin(), keys.end());
    for (size_t i = 0; i < keys.size(); ++i) {
        Keyframe k;
        k.time = keys[i].first;
        k.value = keys[i].second;
        if (mode == 0) {  // linear: tangents are the slopes of the neighbouring segments
            // For keys (0, 0), (0.5, 1) and (1, 1) the middle key gets an in tangent of 2 and an
            // out tangent of 0, which keeps both segments straight. Two keys at the same time get
            // slope 0 instead of a division by zero.
            if (i > 0) {
                const float dt = keys[i].first - keys[i - 1].first;
                k.inTangent = dt > 0.f ? (keys[i].second - keys[i - 1].second) / dt : 0.f;
            }
            if (i + 1 < keys.size()) {
                const float dt = keys[i + 1].first - keys[i].first;
                k.outTangent = dt > 0.f ? (keys[i + 1].second - keys[i].second) / dt : 0.f;
            }
        } else if (mode == 2) {  // steps: an infinite tangent holds the value
            k.inTangent = k.outTangent = kInfinity;
        }
        t.curve.AddKey(k);
    }
    return t;
}

}  // namespace

AnimationTrack AnimationTrack::Linear(std::string path, AnimatedProperty property, std::vector<std::pair<float, float>> keys) {
    return Make(std::move(path), property, std::move(keys), 0);
}

AnimationTrack AnimationTrack::Smooth(std::string path, AnimatedProperty property, std::vector<std::pair<float, float>> keys) {
    return Make(std::move(path), property, std::move(keys), 1);
}

AnimationTrack AnimationTrack::Steps(std::string path, AnimatedProperty property, std::vector<std::pair<float, float>> keys) {
    return Make(std::move(path), property, std::move(keys), 2);
}

AnimationTrack AnimationTrack::Eased(std::string path, AnimatedProperty property, std::vector<EasedKey> keys) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = property;
    // The stable sort keeps keys with equal times in the order they were given, so a jump can be
    // written as two keys at one time.
    std::stable_sort(keys.begin(), keys.end(), [](const EasedKey& a, const EasedKey& b) { return a.time < b.time; });
    t.easedKeys = std::move(keys);
    return t;
}

float AnimationTrack::Evaluate(float t) const {
    if (easedKeys.empty()) return curve.Evaluate(t);
    // Outside the keys the end values hold. A single key therefore gives its value at either side.
    if (t <= easedKeys.front().time) return easedKeys.front().value;
    if (t >= easedKeys.back().time) return easedKeys.back().value;
    // Finds the first key later than t. Since t now lies strictly between the first and last
    // times, there is a key on both sides and next - 1 is valid.
    auto next = std::upper_bound(easedKeys.begin(), easedKeys.end(), t,
                                 [](float time, const EasedKey& k) { return time < k.time; });
    const EasedKey& k1 = *next;
    const EasedKey& k0 = *(next - 1);
    const float span = k1.time - k0.time;
    if (span <= 0.f) return k1.value;
    const float x = (t - k0.time) / span;
    // The ease comes from the key that opens the segment. With keys of value 10 at 1 s and 30 at 3
    // s, t = 1.5 gives x = 0.25, and a linear ease yields 15.
    return k0.value + (k1.value - k0.value) * EaseFunction(k0.ease, x, kDefaultOvershoot, 0.f, span);
}

float AnimationTrack::EndTime() const { return easedKeys.empty() ? curve.EndTime() : easedKeys.back().time; }

float AnimationClip::Duration() const {
    // A positive length wins even if tracks or events run past it. Otherwise the latest track end
    // or event counts, and a clip with neither lasts 0.
    if (length > 0.f) return length;
    float end = 0.f;
    for (const AnimationTrack& t : tracks) end = std::max(end, t.EndTime());
    for (const AnimationEvent& e : events) end = std::max(end, e.time);
    return end;
}

// A property whose component is missing on the target is skipped silently, so one clip can drive
// objects that lack some of them. The lookups run on each call, and only in the cases that need
// them.
void ApplyAnimatedProperty(GameObject& target, AnimatedProperty property, float value) {
    Transform* t = target.transform();
    auto rect = [&]() { return target.GetComponent<RectTransform>(); };
    auto graphic = [&]() { return target.GetComponent<Graphic>(); };
    switch (property) {
        case AnimatedProperty::AnchoredPositionX:
            if (RectTransform* rt = rect()) rt->SetAnchoredPositionX(value);
            break;
        case AnimatedProperty::AnchoredPositionY:
            if (RectTransform* rt = rect()) rt->SetAnchoredPositionY(value);
            break;
        case AnimatedProperty::SizeDeltaX:
            // The setter takes both axes, so the other one is read back and passed on unchanged.
            if (RectTransform* rt = rect()) rt->SetSizeDelta({value, rt->sizeDelta().y});
            break;
        case AnimatedProperty::SizeDeltaY:
            if (RectTransform* rt = rect()) rt->SetSizeDelta({rt->sizeDelta().x, value});
            break;
        case AnimatedProperty::LocalScale: {
            const Vec3 s = t->localScale();
            // One value drives x and y together, while z keeps its scale.
            t->SetLocalScale({value, value, s.z});
            break;
        }
        case AnimatedProperty::LocalScaleX: {
            const Vec3 s = t->localScale();
            t->SetLocalScale({value, s.y, s.z});
            break;
        }
        case AnimatedProperty::LocalScaleY: {
            const Vec3 s = t->localScale();
            t->SetLocalScale({s.x, value, s.z});
            break;
        }
        case AnimatedProperty::RotationZ: {
            // The x and y angles are read back first, because the setter replaces all three.
            Vec3 e = t->localEulerAngles();
            e.z = value;
            t->SetLocalEulerAngles(e);
            break;
        }
        case AnimatedProperty::GroupAlpha:
            if (AlphaGroup* g = target.GetComponent<AlphaGroup>()) g->alpha = value;
            break;
        case AnimatedProperty::ColorR:
            if (Graphic* g = graphic()) g->color.r = value;
            break;
        case AnimatedProperty::ColorG:
            if (Graphic* g = graphic()) g->color.g = value;
            break;
        case AnimatedProperty::ColorB:
            if (Graphic* g = graphic()) g->color.b = value;
            break;
        case AnimatedProperty::ColorA:
            if (Graphic* g = graphic()) g->color.a = value;
            break;
        case AnimatedProperty::Active:
            // The curve's number becomes a switch at one half: 0.49 deactivates and 0.5 activates.
            // An object already being destroyed is left alone.
            if (!target.isDestroying()) target.SetActive(value >= 0.5f);
            break;
    }
}

}  // namespace eng
