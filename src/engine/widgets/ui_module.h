#pragma once
// The widget toolkit's engine module: add it after the input module.
//   phase 1 (PollInput): the canvas layout pass; then this frame's touches
//     (fingers and the mouse; the keyboard's stand-in touch is not a pointer)
//     and the virtual pointers go to the pointer event system, then keyboard
//     text to the focused input field;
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

    /// The pointer id of the keyboard and gamepad pressing the focused
    /// button (fingers are ≥ 0, the mouse −1).
    static constexpr int kFocusPointerId = -3;
    /// A pointer that no touch makes, put down at `screenPosition` (screen
    /// px, y up) with the next PollInput and held there until released: the
    /// same press, release and click a finger there would make.
    void PressVirtualPointer(int id, Vec2 screenPosition);
    /// Lifts it with the next PollInput (a click when it is still over what
    /// it pressed); `cancel` lifts it without a click. A pointer pressed and
    /// released before a PollInput goes down in that one and up in the next.
    void ReleaseVirtualPointer(int id, bool cancel = false);
    /// Whether the virtual pointer `id` is down or about to go down.
    bool virtualPointerDown(int id) const;
    /// For a run nobody looks at or presses (a headless replay): the layout
    /// pass runs only in frames in which a pointer goes down or up (the ray
    /// casts of a press and of a release see the screen as it is); in other
    /// frames positions read may be those of the last pass. Off by default.
    void SetLayoutForPressesOnly(bool on) { m_layoutForPressesOnly = on; }
    bool layoutForPressesOnly() const { return m_layoutForPressesOnly; }

    void PollInput() override;
    void UpdateTweens() override;
    void Shutdown() override;

    /// Touch window px (y down) → screen px (origin bottom-left, y up).
    static Vec2 WindowToScreen(Vec2 windowPosition);

private:
    void HookRenderer();

    struct VirtualPointer {
        int id = 0;
        Vec2 position{0.f};
        bool begun = false;     // its Began went to the pointer system
        bool releasing = false;
        bool cancel = false;
    };

    PointerEventSystem m_pointers;
    std::vector<PointerSample> m_samples;
    std::vector<VirtualPointer> m_virtual;
    int m_overlay = 0;
    bool m_hooked = false;
    bool m_layoutForPressesOnly = false;
};

}  // namespace eng
