#pragma once
// The catalogue's flags: a pole and a cloth drawn with the waving shader
// (pinned at the pole, trailing backwards over the car), with the Flag
// component on the root. Each flag's pattern is a small picture painted in
// code. Registration only.

#include <memory>
#include <string>
#include <vector>

#include "content/vehicle_looks.h"
#include "engine/render/bitmap.h"

namespace eng {
class Texture;
}

namespace game::looks {

struct FlagLook {
    std::string templateName;
    /// The cloth's picture, column 0 at the pole; null for a design flag,
    /// drawn from its design when first put on a car.
    std::shared_ptr<eng::Texture> pattern;
};

/// The catalogue's flags: "Flag_Crestline" (a white ridge between sky and
/// hills, a low sun) and "Flag_Checker" (the black and white racing check),
/// painted in code, then the flags drawn from designs of the same name (the
/// nations' flags "Flag_CN" …, the pattern flags "Flag_Bolt" …).
std::vector<std::string> FlagNames();

void SetFlagDesignSource(FlagDesignSource source);
eng::Bitmap FlagPicture(const std::string& name, int width, int height);

/// The flag named `name` (one of FlagNames()).
FlagLook BuildFlagLook(const std::string& name);

/// Registers `look` as a template: "Pole" and "Cloth" children, a Flag on
/// the root with both renderers set.
void RegisterFlagModel(const FlagLook& look);

/// Pole height, m: the cloth's top edge is level with it.
inline constexpr float kFlagPoleHeight = 0.72f;
/// Cloth size, m.
inline constexpr float kFlagClothWidth = 0.5f;
inline constexpr float kFlagClothHeight = 0.32f;

}  // namespace game::looks
