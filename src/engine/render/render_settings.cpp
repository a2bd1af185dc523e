/*
 * Keeps one ambient colour in a function-local static, so the getter, setter and reset all work on
 * the same object.
 */
#include "engine/render/render_settings.h"

namespace eng {
namespace {
constexpr Color kDefaultAmbient{0.35f, 0.38f, 0.45f, 1.f};
Color& Ambient() {
    static Color ambient = kDefaultAmbient;
    return ambient;
}
}  // namespace

Color RenderSettings::ambientLight() { return Ambient(); }
void RenderSettings::SetAmbientLight(Color color) { Ambient() = color; }
void RenderSettings::Reset() { Ambient() = kDefaultAmbient; }

}  // namespace eng
