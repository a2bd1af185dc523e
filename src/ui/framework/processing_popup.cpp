/*
 * Writes the overlay's message and turns its indicator a little further on each update; a part
 * whose handle is empty is skipped.
 */
#include "ui/framework/processing_popup.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/widgets/text.h"

namespace game {

void ProcessingPopup::SetMessage(const std::string& text) {
    if (eng::Text* label = m_message.get()) label->text = text;
}

void ProcessingPopup::Update() {
    constexpr float kDegreesPerSecond = -270.f;
    if (eng::GameObject* indicator = m_processIndicator.get()) {
        eng::Transform* t = indicator->transform();
        eng::Vec3 euler = t->localEulerAngles();
        // Unscaled time keeps the spin independent of the game's time scale; at -270 degrees per
        // second a full turn takes about 1.33 seconds.
        euler.z += kDegreesPerSecond * eng::Time::unscaledDeltaTime();
        t->SetLocalEulerAngles(euler);
    }
}

}  // namespace game
