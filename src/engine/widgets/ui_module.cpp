#include "engine/widgets/ui_module.h"

#include <vector>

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

UiModule::~UiModule() {
    if (m_hooked)
        if (Renderer* r = Renderer::TryGet()) r->RemoveOverlay(m_overlay);
    if (g_module == this) g_module = nullptr;
}

UiModule* UiModule::TryGet() { return g_module; }

void UiModule::HookRenderer() {
    if (m_hooked) return;
    Renderer* renderer = Renderer::TryGet();
    if (!renderer) return;
    m_overlay = renderer->AddOverlay([](UiBatch& batch) { UiRenderer::Draw(batch); });
    m_hooked = true;
}

Vec2 UiModule::WindowToScreen(Vec2 windowPosition) {
    const Vec2 window = Input::screenSize();
    const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (window.x <= 0.f || window.y <= 0.f) return windowPosition;
    // Window points may differ from drawable pixels (high DPI): scale.
    return {windowPosition.x * screen.x / window.x, (window.y - windowPosition.y) * screen.y / window.y};
}

void UiModule::PollInput() {
    HookRenderer();  // a renderer created after this module
    // Layout first, so this frame's code reads laid-out positions (and the
    // ray casts below see them).
    Canvas::ForceUpdateCanvases();
    std::vector<PointerSample>& samples = m_samples;  // reused: no allocation per frame
    samples.clear();
    for (const Touch& t : Input::touches()) {
        if (t.source == TouchSource::Keys) continue;
        samples.push_back({t.fingerId, WindowToScreen(t.position), ToPointerPhase(t.phase)});
    }
    m_pointers.Process(samples);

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

void UiModule::UpdateTweens() { Animator::StepAll(Time::deltaTime(), Time::unscaledDeltaTime()); }

void UiModule::Shutdown() { m_pointers.Reset(); }

}  // namespace eng
