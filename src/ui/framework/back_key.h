#pragma once
// The back key of the screens: Escape (the device back key), a gamepad's
// Back or B button. Each frame in which one goes down, the scene's UI
// manager runs Back (not forced): the processing popup, the open popup, the
// page's OnBackAction, the previous page, and at the root page the manager's
// OnLeaveRootPanel (the exit dialog).
//
// Another owner of the back key (the ad scheduler on a phone build) takes it
// over by setting BackKey::handler: while it is set the framework calls it
// instead of Back, once per press.

#include <functional>

#include "engine/core/component.h"

namespace game {

class BackKey final : public eng::Component {
  public:
    /// Replaces the framework's route of the back key while set.
    static inline std::function<void()> handler;

    /// The back key went down in this frame.
    static bool PressedThisFrame();
    /// What a press does: the handler, else the live UI manager's Back(false).
    static void Dispatch();

    void Update() override;
};

}  // namespace game
