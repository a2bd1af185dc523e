#pragma once
// A sprite (or a flat colour when there is none) drawn over the element's
// rect. Simple stretches the sprite; Sliced keeps the sprite's borders at
// their texel size and stretches the middle (nine-slice, for rounded
// buttons); Filled draws only fillAmount of the rect: horizontally,
// vertically or as a radial sweep around the centre.
// Radial sweeps are measured in the rect's normalised square, so a quarter
// fill always reaches the middle of the next edge.

#include "engine/widgets/graphic.h"
#include "engine/widgets/sprite.h"

namespace eng {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    /// fillOrigin values per method.
    enum OriginHorizontal { kOriginLeft = 0, kOriginRight = 1 };
    enum OriginVertical { kOriginBottom = 0, kOriginTop = 1 };
    enum Origin360 { kOrigin360Bottom = 0, kOrigin360Right = 1, kOrigin360Top = 2, kOrigin360Left = 3 };

    SpriteRef sprite;                       ///< null draws `color` flat
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;                     ///< see the origin enums
    bool fillClockwise = true;              ///< radial direction
    float pixelsPerUnitMultiplier = 1.f;    ///< scales sliced borders down (>1) or up (<1)

    float fillAmount() const { return m_fillAmount; }
    /// Clamped to [0, 1].
    void SetFillAmount(float amount) { m_fillAmount = Clamp01(amount); }

    /// Sizes the rect to the sprite's texel size (at 100 texels per unit).
    void SetNativeSize();

    void PopulateMesh(std::vector<UiVertex>& out) const override;
    std::shared_ptr<Texture> mainTexture() const override;

private:
    void AddSliced(std::vector<UiVertex>& out, const Rect& r, const Rect& uv) const;
    void AddFilled(std::vector<UiVertex>& out, const Rect& r, const Rect& uv) const;

    float m_fillAmount = 1.f;
};

}  // namespace eng
