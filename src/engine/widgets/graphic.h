#pragma once
// Base of everything a canvas draws: a colour, whether pointer ray casts can
// hit it, and the triangles it adds to the canvas's draw list. Geometry is in
// the element's local space (origin at the pivot, reference pixels); the draw
// pass maps it to screen pixels, multiplies the colour by the tint (set by a
// button's colour transition) and by the alpha of the groups above.
// Subclasses: Image, RawImage, Text; a game may derive an invisible graphic
// (colour alpha 0) that only catches pointer events.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/render/ui_batch.h"

namespace eng {

class Canvas;
class RectTransform;
class Texture;

class Graphic : public Component {
public:
    Color color = Color::White();  ///< multiplies the texture
    bool raycastTarget = true;     ///< pointer ray casts can hit it

    RectTransform* rectTransform() const;
    /// The root canvas that draws it, or nullptr.
    Canvas* canvas() const;

    /// Colour multiplier owned by a button's transition (kept apart from
    /// `color` so game code and transitions do not fight).
    Color tint() const { return m_tint; }
    void SetTint(Color tint) { m_tint = tint; }

    /// Appends triangles (local space, colour already multiplied by `color`).
    /// The default is the element's rect in `color`.
    virtual void PopulateMesh(std::vector<UiVertex>& out) const;
    /// The texture the triangles sample; null draws flat colour.
    virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
    /// Whether a point in local space hits this graphic (it lies in the rect).
    virtual bool IsRaycastLocationValid(Vec2 localPoint) const;

    void Awake() override;

protected:
    /// Two triangles for an axis-aligned local rect.
    static void AddQuad(std::vector<UiVertex>& out, const Rect& position, const Rect& uv, Color c);

private:
    Color m_tint = Color::White();
};

}  // namespace eng
