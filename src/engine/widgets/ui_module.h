#pragma once
// The widget toolkit's engine module: add it after the input module.
//   phase 1 (PollInput): the canvas layout pass; then this frame's touches
//     (fingers and the mouse; the keyboard's stand-in touch is not a pointer)
//     go to the pointer event system, then keyboard text to the focused
//     input field;
//   phase 5 (UpdateTweens): every active animator steps;
//   drawing: with a Renderer (windowed) the canvases are drawn into the 2D
//     batch from the renderer's overlay hook, right before the batch is drawn.
// Headless runs get pointer events and animators, and no drawing.

#include <vector>

#include "engine/core/engine.h"
#include "engine/widgets/pointer_event_system.h"

namespace eng {

class UiModule final : public EngineModule {
public:
    UiModule();
    ~UiModule() override;
    UiModule(const UiModule&) = delete;
    UiModule& operator=(const UiModule&) = delete;

    /// The live module, or nullptr.
    static UiModule* TryGet();

    PointerEventSystem& pointers() { return m_pointers; }

    void PollInput() override;
    void UpdateTweens() override;
    void Shutdown() override;

    /// Touch window px (y down) → screen px (origin bottom-left, y up).
    static Vec2 WindowToScreen(Vec2 windowPosition);

private:
    void HookRenderer();

    PointerEventSystem m_pointers;
    std::vector<PointerSample> m_samples;
    int m_overlay = 0;
    bool m_hooked = false;
};

}  // namespace eng
