/*
 * Recomputes the texture window's origin from total elapsed time each frame, so an authored x or y
 * is overwritten.
 */
#include "terrain/raw_img_scroll.h"

#include "engine/core/time.h"
#include "engine/widgets/raw_image.h"

namespace game {

void RawImgScroll::Update() {
    eng::RawImage* img = _img.get();
    if (!img) return;
    const float t = eng::Time::unscaledTime();
    img->uvRect =
        eng::Rect{t * scroolSpeedX, t * scroolSpeedY, img->uvRect.width, img->uvRect.height};
}

}  // namespace game
