#pragma once
// Icons of the settings, flag choice, rating and developer screens, drawn
// from vector shapes like the shared icons of look.h and cached on first use:
// sound and vibration in their on and off states, a closing cross, a pen,
// a letter, a page, a star, a heart and a globe.

#include "engine/widgets/sprite.h"

namespace game::look {

enum class SettingsIcon {
    SoundOn,
    SoundOff,
    VibrationOn,
    VibrationOff,
    Close,
    Pen,
    Letter,
    Page,
    Star,
    Heart,
    Globe,
    Check
};

/// The icon's sprite (square, soft shadow baked in).
eng::SpriteRef SettingsIconSprite(SettingsIcon icon);

}  // namespace game::look
