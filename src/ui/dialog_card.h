#pragma once
// The frame of the game's dialogs: a full-screen dimmer that catches every
// touch, a centred white card with a coloured title ribbon, and the round
// closing cross at the card's top right corner.

#include <string>

#include "engine/core/math.h"
#include "engine/widgets/text.h"

namespace eng {
class GameObject;
}

namespace game {

class PushButton;

/// Makes `root` full-screen with the dimmer and returns the card of `size`.
eng::GameObject* DialogCard(eng::GameObject* root, eng::Vec2 size, float yOffset = 0.f);
/// A title ribbon of `color` over the card's top edge; returns its label.
eng::Text* DialogTitle(eng::GameObject* card, const std::string& text, eng::Color color);
/// The closing cross at the card's top right corner, named `name`.
PushButton* DialogCloseButton(eng::GameObject* card, const std::string& name);

}  // namespace game
