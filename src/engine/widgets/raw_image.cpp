/*
 * Emits one quad over the element's rect, or nothing without a rect transform.
 */
#include "engine/widgets/raw_image.h"

#include "engine/widgets/rect_transform.h"

namespace eng {

void RawImage::PopulateMesh(std::vector<UiVertex>& out) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    AddQuad(out, rt->rect(), uvRect, color);
}

}  // namespace eng
