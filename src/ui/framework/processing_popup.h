#pragma once
// The blocking wait overlay of a scene ("please wait" with a spinning
// indicator). Not a popup of the popup set: the manager shows and hides it,
// and Back hides it before anything else.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/widgets/text.h"

namespace game {

class ProcessingPopup final : public eng::Component {
  public:
    void SetParts(eng::Text* message, eng::GameObject* indicator) {
        m_message = message;
        m_processIndicator = indicator;
    }
    void SetMessage(const std::string& text);
    eng::GameObject* processIndicator() const { return m_processIndicator.get(); }

    /// Spins the indicator.
    void Update() override;

  private:
    eng::Handle<eng::Text> m_message;
    eng::Handle<eng::GameObject> m_processIndicator;
};

}  // namespace game
