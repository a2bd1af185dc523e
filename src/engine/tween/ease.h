#pragma once
// Easing functions: map the normalised progress x = elapsed / duration of a
// tween onto the eased progress (0 at x = 0, 1 at x = 1; back and elastic
// eases overshoot in between). Pure functions, no state.

#include <optional>
#include <string_view>

namespace eng {

class Curve;

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
};

/// Overshoot of the back eases and amplitude of the elastic eases by default.
inline constexpr float kDefaultOvershoot = 1.70158f;
/// Ease of every new tween.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// The eased progress at x (clamped to [0, 1]). `overshootOrAmplitude` is the
/// back overshoot or the elastic amplitude; `period` (s) is the elastic period,
/// 0 = the default 0.3·duration (0.45·duration for InOutElastic); `duration`
/// (s) is the tween's duration, used by the elastic eases only.
float EaseFunction(Ease ease, float x, float overshootOrAmplitude = kDefaultOvershoot,
                   float period = 0.f, float duration = 1.f);

/// The curve ease: the curve read at x scaled onto its time range, i.e. at
/// x · (time of the last key); a curve whose last key is at time 0 or less is
/// read at x. The result is not clamped (a curve may overshoot or end at 0).
float EaseFunction(const Curve& curve, float x);

/// "Linear", "OutQuad", ... (the enumerator's name).
std::string_view EaseName(Ease ease);
/// Inverse of EaseName (exact, case-sensitive); nullopt for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace eng
