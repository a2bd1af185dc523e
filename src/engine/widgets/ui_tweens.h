#pragma once
// Tween shortcuts for widgets, on top of Tween::To: fades of alpha groups and
// graphics, colours, anchored positions, sizes and image fills. Each tween's
// target is the component it animates, so Tween::KillByTarget(component)
// stops it and it dies silently with the component. Transform moves, scales
// and punches are Tween's own shortcuts (Tween::Scale, Tween::PunchScale).

#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace eng {

class AlphaGroup;
class Graphic;
class Image;
class RectTransform;

struct UiTween {
    static Tween Fade(AlphaGroup* group, float endAlpha, float duration);
    /// The alpha of the graphic's colour.
    static Tween Fade(Graphic* graphic, float endAlpha, float duration);
    static Tween ColorTo(Graphic* graphic, Color end, float duration);
    static Tween AnchorPos(RectTransform* rect, Vec2 end, float duration);
    static Tween AnchorPosX(RectTransform* rect, float end, float duration);
    static Tween AnchorPosY(RectTransform* rect, float end, float duration);
    static Tween SizeDelta(RectTransform* rect, Vec2 end, float duration);
    static Tween FillAmount(Image* image, float end, float duration);
};

}  // namespace eng
