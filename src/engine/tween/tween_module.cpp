/*
 * Owns the pool of tween cores and advances the top-level ones at each update. Create takes a free
 * slot, gives it a fresh serial and adds it to m_active; KillCore marks a core dead and puts it in
 * m_dead. Compact later resets those cores and returns their slots to m_free, but does nothing
 * while an update is running, so the positions the loop relies on don't shift. Nested tweens are
 * dropped from m_active and reached through their sequence. A bump of version lets running code
 * notice that a callback or setter has changed the core.
 */
#include "engine/tween/tween_module.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/internal/tween_core.h"

namespace eng {
namespace {
TweenModule* g_current = nullptr;
// Serials are unique across modules, so a handle from an old module never
// matches a tween of a new one. 0 is the null handle.
uint32_t g_nextSerial = 0;

uint32_t NextSerial() {
    // After 4294967295 the counter wraps to 0, which is skipped, so the next serial is 1.
    if (++g_nextSerial == 0) ++g_nextSerial;
    return g_nextSerial;
}
}  // namespace

namespace detail {
TweenCore* CreateCore(TweenKind kind) {
    TweenModule* m = g_current;
    ENG_ASSERT(m != nullptr,
               "No TweenModule exists; create one and add it to the engine before making tweens");
    return m ? &m->Create(kind) : nullptr;
}
}  // namespace detail

TweenModule::TweenModule() {
    ENG_ASSERT(g_current == nullptr,
               "Only one TweenModule may exist at a time; destroy the old one first");
    g_current = this;
}

TweenModule::~TweenModule() {
    Shutdown();
    Compact();
    if (Engine* engine = Engine::TryGet()) engine->RemoveModule(this);
    if (g_current == this) g_current = nullptr;
}

TweenModule* TweenModule::Current() {
    return g_current;
}

int TweenModule::activeCount() const {
    return static_cast<int>(std::count_if(m_active.begin(), m_active.end(),
                                          [](const Core* c) { return c->alive && !c->parent; }));
}

void TweenModule::Reserve(int count) {
    while (static_cast<int>(m_cores.size()) < count) {
        const auto index = static_cast<uint32_t>(m_cores.size());
        m_cores.push_back(std::make_unique<Core>());
        m_cores.back()->index = index;
        m_free.push_back(index);
    }
    m_active.reserve(m_cores.size());
    m_dead.reserve(m_cores.size());
}

TweenModule::Core& TweenModule::Create(detail::TweenKind kind) {
    uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<uint32_t>(m_cores.size());
        m_cores.push_back(std::make_unique<Core>());
    }
    Core& c = *m_cores[index];
    c.index = index;
    c.serial = NextSerial();
    c.alive = true;
    c.kind = kind;
    ++c.version;
    m_active.push_back(&c);
    return c;
}

TweenModule::Core* TweenModule::Find(uint32_t index, uint32_t serial) const {
    if (serial == 0 || index >= m_cores.size()) return nullptr;
    Core* c = m_cores[index].get();
    return (c->alive && c->serial == serial) ? c : nullptr;
}

void TweenModule::KillCore(Core& core, bool fireOnKill) {
    if (!core.alive) return;
    // Cleared first, so a kill of this core from its own or a child's onKill returns at once.
    // Children die, and fire, before their parent.
    core.alive = false;
    ++core.version;
    m_compactPending = true;
    for (detail::SequenceItem& item : core.items)
        if (item.child) KillCore(*item.child, fireOnKill);
    m_dead.push_back(&core);
    if (fireOnKill && core.onKill) core.onKill();
}

void TweenModule::CompleteCore(Core& core) {
    if (!core.alive || core.parent || core.infinite() || core.complete) return;
    ++core.version;
    if (!detail::Advance(core, core.FullDuration(), true)) return;
    if (core.complete && core.autoKill) KillCore(core, true);
}

void TweenModule::GotoCore(Core& core, double seconds, bool andPlay) {
    if (!core.alive || core.parent) return;
    // With a lead-in of 0.5 s, seconds = 2 aims at 2.5 and a negative value at 0.5.
    const double target = core.LeadIn() + std::max(0.0, seconds);
    if (!core.infinite() && target >= core.FullDuration()) {
        CompleteCore(core);
        return;
    }
    ++core.version;
    const uint32_t version = core.version;
    detail::Advance(core, target, false);
    // Even without callbacks the advance can run the caller's setter, which may kill or restart
    // the tween; if the version changed, the play state set there stands.
    if (core.alive && core.version == version) core.playing = andPlay;
}

void TweenModule::RestartCore(Core& core, bool includeDelay) {
    if (!core.alive || core.parent) return;
    ++core.version;
    detail::Rewind(core);
    // elapsed counts the delay too, so starting at core.delay skips it.
    core.elapsed = includeDelay ? 0.0 : core.delay;
    core.playing = true;
}

void TweenModule::UpdateTweens() {
    Compact();
    m_updating = true;
    const double scaled = Time::deltaTime();
    const double unscaled = Time::unscaledDeltaTime();
    // Tweens created by callbacks are appended past n: they first run next update.
    const size_t n = m_active.size();
    // Indexing, unlike iterators, survives the reallocation of m_active when a callback creates a
    // tween.
    for (size_t i = 0; i < n; ++i) {
        Core& c = *m_active[i];
        if (!c.alive || c.parent) continue;
        // Checked before the playing test, so paused and completed tweens also go with their
        // owner, and before Advance, so no setter runs on a dead one.
        if (detail::OwnerDied(c)) {
            KillCore(c, false);
            continue;
        }
        if (!c.playing || c.complete) continue;
        if (!detail::Advance(c, c.elapsed + (c.unscaled ? unscaled : scaled), true)) continue;
        if (c.complete && c.autoKill) KillCore(c, true);
    }
    m_updating = false;
    Compact();
}

void TweenModule::Shutdown() {
    for (size_t i = 0; i < m_active.size(); ++i)
        if (m_active[i]->alive && !m_active[i]->parent) KillCore(*m_active[i], false);
}

void TweenModule::Compact() {
    if (m_updating || !m_compactPending) return;
    m_compactPending = false;
    std::erase_if(m_active, [](const Core* c) { return !c->alive || c->parent; });
    // Cores are recycled only here, outside every callback, so a callback that
    // kills its own tween never destroys the function it is running in.
    for (Core* c : m_dead) {
        c->Reset();
        m_free.push_back(c->index);
    }
    m_dead.clear();
}

}  // namespace eng
