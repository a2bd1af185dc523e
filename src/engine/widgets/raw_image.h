#pragma once
// A texture drawn over the element's rect through a uv window (for
// gradients, render targets, scrolling patterns: move uvRect to scroll).

#include "engine/widgets/graphic.h"

namespace eng {

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;     ///< null draws `color` flat
    Rect uvRect{0.f, 0.f, 1.f, 1.f};      ///< normalised window, v = 0 at the bottom; may exceed 0..1 with a repeating texture

    void PopulateMesh(std::vector<UiVertex>& out) const override;
    std::shared_ptr<Texture> mainTexture() const override { return texture; }
};

}  // namespace eng
