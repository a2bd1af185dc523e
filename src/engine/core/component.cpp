/*
 * Keeps a component's enabled flag in step with the engine's handler lists and the OnEnable and
 * OnDisable calls, and hands its sequences to the engine's scheduler with the component as owner.
 * m_shown marks a component that has been shown, so each change is announced once.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"

namespace eng {

Component::~Component() = default;

const std::string& Component::name() const { return m_gameObject->name; }

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_awoken && !m_destroying && m_gameObject->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // Before Awake, during destruction or on an inactive object, only the flag changes.
    if (!m_awoken || m_destroying || !m_gameObject->activeInHierarchy()) return;
    Engine& engine = Engine::Get();
    if (enabled && !m_shown) {
        // Set before OnEnable runs, so a nested SetEnabled(false) there finds the component shown
        // and hides it again.
        m_shown = true;
        engine.Register(this);
        OnEnable();
        if (!m_started) engine.QueueStart(this);
    } else if (!enabled && m_shown) {
        m_shown = false;
        engine.Unregister(this);
        OnDisable();
    }
}

void Component::SetReceivesUpdate(bool receives) {
    if (m_updateParked == !receives) return;
    m_updateParked = !receives;
    if (!m_shown) return;  // the next show registers it, or not
    Engine& engine = Engine::Get();
    if (receives) {
        engine.Register(this);
    } else {
        engine.UnregisterUpdate(this);
    }
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    if (!m_gameObject->activeInHierarchy() || m_destroying) {
        LogWarning("Sequence couldn't be started because the game object '" + m_gameObject->name + "' is inactive");
        return {};
    }
    return Engine::Get().sequences().Start(this, std::move(sequence));
}

void Component::StopSequence(SequenceHandle& handle) { handle.Stop(); }

void Component::StopAllSequences() { Engine::Get().sequences().StopAllOwnedBy(this); }

}  // namespace eng
