#pragma once
// Scene-wide look settings read by the renderer each frame: the ambient
// colour added to every lit surface. Process-wide; environments set it.

#include "engine/core/math.h"

namespace eng {

class RenderSettings {
public:
    static Color ambientLight();
    static void SetAmbientLight(Color color);
    /// Back to the default ambient (a soft grey-blue, 0.35 0.38 0.45).
    static void Reset();
};

}  // namespace eng
