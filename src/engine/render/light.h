#pragma once
// A directional light: it shines along its object's forward axis (+z of its
// rotation) with a colour and an intensity. The renderer lights the lit
// shader with the strongest enabled directional light plus the ambient
// colour of RenderSettings. Works headless as plain data.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

enum class LightType { Directional };

class Light final : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.f;  ///< multiplies the colour

    /// Unit world direction the light travels in.
    Vec3 direction() const;
};

}  // namespace eng
