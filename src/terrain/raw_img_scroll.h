#pragma once
// Background and decor movers: scrolls the texture window of an image (a
// repeating pattern behind a menu) by a fixed number of texture widths per
// second. Counts unscaled time, so the pattern keeps moving while the game
// is paused.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class RawImage;
}

namespace game {

class RawImgScroll final : public eng::Component {
  public:
    eng::Handle<eng::RawImage> _img;  ///< the image whose texture window scrolls
    float scroolSpeedX = 2.f;
    float scroolSpeedY = 2.f;

    void Update() override;
};

}  // namespace game
