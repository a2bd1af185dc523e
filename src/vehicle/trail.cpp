/*
 * Moves a trail renderer's object to its target's world position on each update and passes
 * emission and colours on to the renderer. Renderer and target are handles looked up at each use:
 * without a renderer, Emit and SetColors do nothing and isEmitting returns false.
 */
#include "vehicle/trail.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/trail_renderer.h"

namespace game {

void Trail::Awake() {
    if (!trailRenderer) trailRenderer = GetComponent<eng::TrailRenderer>();
    if (!trailRenderer)
        eng::LogOnce(eng::LogLevel::Error, "Trail on '" + gameObject()->name +
                                               "' has no trail renderer; the trail template must carry one");
}

void Trail::Emit(bool flag) {
    if (eng::TrailRenderer* renderer = trailRenderer.get()) renderer->emitting = flag;
}

bool Trail::isEmitting() const {
    const eng::TrailRenderer* renderer = trailRenderer.get();
    return renderer && renderer->emitting;
}

void Trail::LinkConstraints(eng::Transform* parent) {
    m_target = parent ? parent->gameObject() : nullptr;
}

void Trail::SetColors(eng::Color start, eng::Color end) {
    if (eng::TrailRenderer* renderer = trailRenderer.get()) {
        renderer->startColor = start;
        renderer->endColor = end;
    }
}

void Trail::Update() {
    // Copies the position alone, so a turning target does not turn the track's object.
    if (eng::GameObject* target = m_target.get()) transform()->SetPosition(target->transform()->position());
}

}  // namespace game
