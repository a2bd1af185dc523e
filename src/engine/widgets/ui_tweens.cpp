/*
 * Builds each tween from a getter and a setter that capture the component's raw pointer, then sets
 * that component as the target. The pointer is not checked here and is used whenever the tween
 * steps, so the SetTarget call must stay: it is what ties the tween to the component's life.
 */
#include "engine/widgets/ui_tweens.h"

#include "engine/widgets/alpha_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"

namespace eng {

Tween UiTween::Fade(AlphaGroup* group, float endAlpha, float duration) {
    return Tween::To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, endAlpha, duration)
        .SetTarget(group);
}

Tween UiTween::Fade(Graphic* graphic, float endAlpha, float duration) {
    // Getter and setter pass the whole Color, while ToAlpha takes a single float as its end value.
    return Tween::ToAlpha([graphic] { return graphic->color; }, [graphic](Color c) { graphic->color = c; }, endAlpha,
                          duration)
        .SetTarget(graphic);
}

Tween UiTween::ColorTo(Graphic* graphic, Color end, float duration) {
    return Tween::To([graphic] { return graphic->color; }, [graphic](Color c) { graphic->color = c; }, end, duration)
        .SetTarget(graphic);
}

Tween UiTween::AnchorPos(RectTransform* rect, Vec2 end, float duration) {
    return Tween::To([rect] { return rect->anchoredPosition(); }, [rect](Vec2 p) { rect->SetAnchoredPosition(p); }, end,
                     duration)
        .SetTarget(rect);
}

// Animates x as a single float, so it can be paired with AnchorPosY under another duration;
// AnchorPos hands both axes to its setter.
Tween UiTween::AnchorPosX(RectTransform* rect, float end, float duration) {
    return Tween::To([rect] { return rect->anchoredPosition().x; }, [rect](float x) { rect->SetAnchoredPositionX(x); },
                     end, duration)
        .SetTarget(rect);
}

Tween UiTween::AnchorPosY(RectTransform* rect, float end, float duration) {
    return Tween::To([rect] { return rect->anchoredPosition().y; }, [rect](float y) { rect->SetAnchoredPositionY(y); },
                     end, duration)
        .SetTarget(rect);
}

Tween UiTween::SizeDelta(RectTransform* rect, Vec2 end, float duration) {
    // Goes through SetSizeDelta, as the other rect tweens use their setters, rather than writing a
    // field.
    return Tween::To([rect] { return rect->sizeDelta(); }, [rect](Vec2 s) { rect->SetSizeDelta(s); }, end, duration)
        .SetTarget(rect);
}

Tween UiTween::FillAmount(Image* image, float end, float duration) {
    return Tween::To([image] { return image->fillAmount(); }, [image](float f) { image->SetFillAmount(f); }, end,
                     duration)
        .SetTarget(image);
}

}  // namespace eng
