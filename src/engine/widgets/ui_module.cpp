/*
 * Gathers the frame's touches and virtual pointers into one sample list, runs the canvas layout
 * and passes the list to the pointer event system, then hands typed text to the focused input
 * field. Virtual pointers are only queued by the press and release calls; PollInput turns them
 * into phases and removes them once lifted. Drawing goes separately through an overlay registered
 * with the renderer.
 */
#include "engine/widgets/ui_module.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/widgets/animator.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/ui_renderer.h"

namespace eng {
namespace {

UiModule* g_module = nullptr;
constexpr int kNoPointer = 1 << 30;  // marks a virtual pointer that was lifted

PointerPhase ToPointerPhase(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return PointerPhase::Began;
        case TouchPhase::Moved: return PointerPhase::Moved;
        case TouchPhase::Stationary: return PointerPhase::Stationary;
        case TouchPhase::Ended: return PointerPhase::Ended;
        case TouchPhase::Canceled: return PointerPhase::Canceled;
    }
    return PointerPhase::Canceled;
}

}  // namespace

UiModule::UiModule() {
    ENG_ASSERT(g_module == nullptr, "Only one UiModule may exist; reuse UiModule::TryGet()");
    g_module = this;
    HookRenderer();
}

// The renderer may already be gone, so it is looked up again instead of being kept as a pointer.
UiModule::~UiModule() {
    if (m_hooked)
        if (Renderer* r = Renderer::TryGet()) r->RemoveOverlay(m_overlay);
    if (g_module == this) g_module = nullptr;
}

UiModule* UiModule::TryGet() { return g_module; }

// Does nothing once hooked, so it can be called every frame until a renderer exists.
void UiModule::HookRenderer() {
    if (m_hooked) return;
    Renderer* renderer = Renderer::TryGet();
    if (!renderer) return;
    m_overlay = renderer->AddOverlay([](UiBatch& batch) { UiRenderer::Draw(batch); });
    m_hooked = true;
}

// Scales and flips y: in an 800×600 window with a 1600×1200 screen, (100, 50) becomes (200, 1100).
// A window without size returns the point unchanged, which avoids dividing by zero.
Vec2 UiModule::WindowToScreen(Vec2 windowPosition) {
    const Vec2 window = Input::screenSize();
    const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (window.x <= 0.f || window.y <= 0.f) return windowPosition;
    // Window points may differ from drawable pixels (high DPI): scale.
    return {windowPosition.x * screen.x / window.x, (window.y - windowPosition.y) * screen.y / window.y};
}

void UiModule::PollInput() {
    HookRenderer();  // a renderer created after this module
    std::vector<PointerSample>& samples = m_samples;  // reused: no allocation per frame
    samples.clear();
    bool pressOrRelease = false;
    for (const Touch& t : Input::touches()) {
        if (t.source == TouchSource::Keys) continue;
        const PointerPhase phase = ToPointerPhase(t.phase);
        pressOrRelease |= phase != PointerPhase::Moved && phase != PointerPhase::Stationary;
        samples.push_back({t.fingerId, WindowToScreen(t.position), phase});
    }
    for (VirtualPointer& v : m_virtual) {
        // Tested before releasing, so a pointer pressed and released between two polls still sends
        // its Began first and its end a frame later.
        if (!v.begun) {
            samples.push_back({v.id, v.position, PointerPhase::Began});
            v.begun = true;
            pressOrRelease = true;
        } else if (v.releasing) {
            samples.push_back({v.id, v.position, v.cancel ? PointerPhase::Canceled : PointerPhase::Ended});
            v.id = kNoPointer;
            pressOrRelease = true;
        } else {
            samples.push_back({v.id, v.position, PointerPhase::Stationary});
        }
    }
    // Lifted pointers are erased here because erasing inside the loop above would invalidate its
    // iteration.
    std::erase_if(m_virtual, [](const VirtualPointer& v) { return v.id == kNoPointer; });
    // Layout first, so this frame's code reads laid-out positions (and the
    // ray casts below see them).
    if (!m_layoutForPressesOnly || pressOrRelease || InputField::focused()) Canvas::ForceUpdateCanvases();
    m_pointers.Process(samples);

    // Asked again after Process, so a focus change made by this frame's pointer events already
    // counts for its text.
    if (InputField* field = InputField::focused()) {
        TextInputFrame frame;
        for (const TextEvent& e : Input::textEvents())
            frame.pieces.push_back({e.type == TextEvent::Type::Composition, e.text});
        frame.backspace = Input::GetKeyDown(Key::Backspace);
        frame.submit = Input::GetKeyDown(Key::Return);
        frame.cancel = Input::GetKeyDown(Key::Escape);
        field->ProcessTextInput(frame);
    }
}

// A pointer whose release is still pending does not block a new press with the same id; the press
// gets its own entry.
void UiModule::PressVirtualPointer(int id, Vec2 screenPosition) {
    ENG_ASSERT(id < Input::kKeysFingerId, "virtual pointer ids lie below the touches' ids");
    for (const VirtualPointer& v : m_virtual)
        if (v.id == id && !v.releasing) return;  // already down
    m_virtual.push_back({id, screenPosition});
}

// Only marks the entry; PollInput sends the final sample. The first release decides about cancel,
// since entries already releasing are skipped. An unknown id has no effect.
void UiModule::ReleaseVirtualPointer(int id, bool cancel) {
    for (VirtualPointer& v : m_virtual) {
        if (v.id != id || v.releasing) continue;
        v.releasing = true;
        v.cancel = cancel;
    }
}

bool UiModule::virtualPointerDown(int id) const {
    for (const VirtualPointer& v : m_virtual)
        if (v.id == id && !v.releasing) return true;
    return false;
}

void UiModule::UpdateTweens() { Animator::StepAll(Time::deltaTime(), Time::unscaledDeltaTime()); }

// Drops virtual pointers without sending them an end phase. The overlay stays registered until the
// destructor.
void UiModule::Shutdown() {
    m_virtual.clear();
    m_pointers.Reset();
}

}  // namespace eng
