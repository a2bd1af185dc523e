/*
 * Drives each frame: Tick polls input, advances the shared clock, runs due fixed steps and
 * handlers, applies destroys and scene loads, then renders. Components remember their slot in up
 * to three handler lists, so leaving a list only blanks the slot, and CompactLists closes the gaps
 * at the end of the frame. First-time Start calls wait in a queue that is drained before the fixed
 * steps and again before Update. The start and destroy queues hold handles rather than raw
 * pointers, because a target can die while it waits.
 */
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace eng {
namespace {
Engine* g_engine = nullptr;
}

Engine::Engine(EngineConfig config) : m_config(config) {
    ENG_ASSERT(g_engine == nullptr, "Only one Engine may exist at a time; destroy the old one first");
    g_engine = this;
    detail::TimeState& t = detail::TimeData();
    // The clock lives outside the engine, so values left by an earlier engine are wiped before the
    // configured ones are written.
    t = detail::TimeState{};
    t.fixedDeltaTime = config.fixedDeltaTime;
    t.maxStepsPerFrame = config.maxStepsPerFrame;
    m_activeScene = std::make_unique<Scene>("Untitled");
    m_persistentScene = std::make_unique<Scene>("DontDestroyOnLoad");
}

Engine::~Engine() {
    // Runs while g_engine is still set, because teardown handlers may reach the engine through
    // Get.
    Shutdown();
    g_engine = nullptr;
}

Engine& Engine::Get() {
    ENG_ASSERT(g_engine != nullptr, "No Engine exists; create an eng::Engine before using scenes or objects");
    return *g_engine;
}

Engine* Engine::TryGet() { return g_engine; }

int64_t Engine::frameCount() const { return detail::TimeData().frameCount; }

void Engine::AddModule(EngineModule* module) {
    // Adding a module twice has no effect. Modules are called in the order they were added and are
    // not owned here.
    if (std::find(m_modules.begin(), m_modules.end(), module) == m_modules.end()) m_modules.push_back(module);
}

void Engine::RemoveModule(EngineModule* module) {
    m_modules.erase(std::remove(m_modules.begin(), m_modules.end(), module), m_modules.end());
}

void Engine::Register(Component* c) {
    // A negative index means the component is not in the list, so registering twice adds no second
    // entry.
    if (c->m_hasUpdate && !c->m_updateParked && c->m_updateIndex < 0) {
        c->m_updateIndex = static_cast<int>(m_update.size());
        m_update.push_back(c);
    }
    if (c->m_hasLateUpdate && c->m_lateUpdateIndex < 0) {
        c->m_lateUpdateIndex = static_cast<int>(m_lateUpdate.size());
        m_lateUpdate.push_back(c);
    }
    if (c->m_hasFixedUpdate && c->m_fixedUpdateIndex < 0) {
        c->m_fixedUpdateIndex = static_cast<int>(m_fixedUpdate.size());
        m_fixedUpdate.push_back(c);
    }
}

void Engine::UnregisterUpdate(Component* c) {
    // Tombstones keep running loops valid; CompactLists removes them later.
    if (c->m_updateIndex >= 0) {
        m_update[static_cast<size_t>(c->m_updateIndex)] = nullptr;
        c->m_updateIndex = -1;
        m_listsDirty = true;
    }
}

void Engine::Unregister(Component* c) {
    UnregisterUpdate(c);
    if (c->m_lateUpdateIndex >= 0) {
        m_lateUpdate[static_cast<size_t>(c->m_lateUpdateIndex)] = nullptr;
        c->m_lateUpdateIndex = -1;
        m_listsDirty = true;
    }
    if (c->m_fixedUpdateIndex >= 0) {
        m_fixedUpdate[static_cast<size_t>(c->m_fixedUpdateIndex)] = nullptr;
        c->m_fixedUpdateIndex = -1;
        m_listsDirty = true;
    }
}

// Closes the gaps without changing the call order and rewrites the stored indices: [A, null, B]
// becomes [A, B], and B's index goes from 2 to 1. Must not run while a handler loop is walking a
// list.
void Engine::CompactLists() {
    if (!m_listsDirty) return;
    auto compact = [](std::vector<Component*>& list, int Component::*index) {
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (Component* c = list[r]) {
                c->*index = static_cast<int>(w);
                list[w++] = c;
            }
        }
        list.resize(w);
    };
    compact(m_update, &Component::m_updateIndex);
    compact(m_lateUpdate, &Component::m_lateUpdateIndex);
    compact(m_fixedUpdate, &Component::m_fixedUpdateIndex);
    m_listsDirty = false;
}

void Engine::QueueStart(Component* c) {
    if (c->m_startQueued) return;
    c->m_startQueued = true;
    m_startQueue.emplace_back(c);
}

void Engine::RunPendingStarts() {
    // Start may enable more components: they join this same pass.
    for (size_t i = 0; i < m_startQueue.size(); ++i) {
        Component* c = m_startQueue[i].get();
        if (!c) continue;
        // Cleared before the shown test, so a component hidden while it waited can be queued again
        // at its next show.
        c->m_startQueued = false;
        if (c->m_started || !c->m_shown) continue;
        // Set before the call, so that hiding and showing the component inside Start does not
        // queue a second one.
        c->m_started = true;
        c->Start();
    }
    m_startQueue.clear();
}

void Engine::RunFixedSteps(float scaledDt) {
    detail::TimeState& t = detail::TimeData();
    t.accumulator += scaledDt;
    int steps = 0;
    const double step = t.fixedDeltaTime;
    // The small tolerance lets a step run when rounding leaves the accumulator just short. With
    // 1/90 s steps and 1/60 s frames, the first frame runs one step and the second runs two.
    while (t.accumulator + 1e-9 >= step && steps < t.maxStepsPerFrame) {
        t.accumulator -= step;
        ++steps;
        t.fixedTime += step;
        t.inFixedStep = true;
        RunPendingStarts();
        // Counted after the pending starts. Components registered during the loop are appended
        // beyond n and wait for the next step.
        const size_t n = m_fixedUpdate.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = m_fixedUpdate[i];
            if (c && c->m_started) c->FixedUpdate();
        }
        for (Scene* scene : {m_activeScene.get(), m_persistentScene.get()}) {
            // By index: a handler may create the scene's first system of a kind.
            for (size_t s = 0; s < scene->systems().size(); ++s) scene->systems()[s]->FixedStep(static_cast<float>(step));
        }
        t.inFixedStep = false;
    }
    // Steps that did not fit are dropped, not carried: a slow machine slows
    // the game down rather than spiralling.
    if (steps == t.maxStepsPerFrame && t.accumulator >= step) t.accumulator = std::fmod(t.accumulator, step);
    t.fixedTime = t.time;  // keep fixed time close to frame time for readers
}

void Engine::Tick(float realDt, bool draw) {
    if (m_shutDown) return;
    detail::TimeState& t = detail::TimeData();
    ++t.frameCount;

    // 1. input
    for (size_t i = 0; i < m_modules.size(); ++i) m_modules[i]->PollInput();

    // 2. time and fixed steps
    if (!(realDt >= 0.f)) realDt = 0.f;
    // Real time takes the full, uncapped delta, unlike the other clocks below.
    t.realtime += realDt;
    const float capped = std::min(realDt, m_config.maxFrameDelta);
    t.unscaledDeltaTime = capped;
    t.deltaTime = capped * t.timeScale;
    // Does not advance while the time scale is zero, whereas frameCount does.
    if (t.deltaTime > 0.f) ++t.gameFrameCount;
    t.unscaledTime += capped;
    const double fixedStart = t.time;
    t.time += t.deltaTime;
    // time already stands at the end of this frame, so fixedTime is set back to its start and the
    // steps count up from there.
    t.fixedTime = fixedStart;
    RunPendingStarts();
    RunFixedSteps(t.deltaTime);
    t.fixedTime = t.time;

    // 3. frame handlers
    RunPendingStarts();
    {
        const size_t n = m_update.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = m_update[i];
            if (c && c->m_started) c->Update();
        }
    }

    // 4. sequences
    m_sequences.ResumeReady();

    // 5. tweens
    for (size_t i = 0; i < m_modules.size(); ++i) m_modules[i]->UpdateTweens();

    // 6. after-frame handlers
    {
        const size_t n = m_lateUpdate.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = m_lateUpdate[i];
            // A component first enabled during Update is already in this list, but its Start is
            // still queued, so its LateUpdate waits for the next frame.
            if (c && c->m_started) c->LateUpdate();
        }
    }

    // 7. deferred destroys, scene loads
    ProcessDestroys();
    SceneManager::ProcessPendingLoads();
    m_sequences.Collect();
    // No handler loop is running at this point, so slots can move.
    CompactLists();

    // 8. render
    if (draw)
        for (size_t i = 0; i < m_modules.size(); ++i) m_modules[i]->Render();
}

void Engine::RunFrames(int64_t n, float dt) {
    for (int64_t i = 0; i < n && !m_quitRequested; ++i) Tick(dt);
}

void Engine::ProcessDestroys() {
    if (m_destroyQueue.empty()) return;
    const double now = detail::TimeData().time;
    // Handlers run by a destroy may queue more destroys: loop until stable,
    // but only over entries that are due.
    for (size_t i = 0; i < m_destroyQueue.size(); ++i) {
        PendingDestroy& d = m_destroyQueue[i];
        // Due times are in scaled time, so a delayed destroy does not come closer while the time
        // scale is zero.
        if (d.at > now + 1e-9) continue;
        // The handles are copied out and the entry emptied before anything is destroyed: a handler
        // may queue another destroy, and the growing vector would leave d dangling.
        Handle<GameObject> object = d.object;
        Handle<Component> component = d.component;
        d.object.reset();
        d.component.reset();
        if (GameObject* go = object.get()) {
            go->DestroyNow();
        } else if (Component* c = component.get()) {
            DestroyImmediate(c);
        }
    }
    // Finished entries are removed in one sweep, so indices stay steady during the loop above.
    std::erase_if(m_destroyQueue, [](const PendingDestroy& d) { return !d.object && !d.component; });
}

// Records the state and tells the shown components about it; Tick does not consult the flag.
void Engine::SetPaused(bool paused) {
    if (m_paused == paused) return;
    m_paused = paused;
    ForEachShownComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::ForEachShownComponent(const std::function<void(Component&)>& f) {
    // Targets are gathered first and called afterwards, since f may destroy objects or change the
    // hierarchy being walked. Handles let the second loop skip components that died in between.
    std::vector<Handle<Component>> targets;
    std::function<void(Transform*)> collect = [&](Transform* t) {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) return;
        for (auto& c : go->components())
            if (c->m_shown) targets.emplace_back(c.get());
        for (Transform* child : t->children()) collect(child);
    };
    for (Scene* scene : {m_persistentScene.get(), m_activeScene.get()})
        for (Transform* root : scene->m_roots) collect(root);
    for (auto& h : targets)
        if (Component* c = h.get()) f(*c);
}

void Engine::Shutdown() {
    if (m_shutDown) return;
    // Quit handlers run first, while modules, sequences and scenes still exist.
    ForEachShownComponent([](Component& c) { c.OnApplicationQuit(); });
    for (size_t i = 0; i < m_modules.size(); ++i) m_modules[i]->Shutdown();
    m_sequences.StopAll();
    m_sequences.Collect();
    m_loadingScene.reset();
    m_activeScene->DestroyAllObjects();
    m_persistentScene->DestroyAllObjects();
    // Teardown handlers may have started new sequences, so the scheduler is emptied a second time
    // before the scenes go.
    m_sequences.StopAll();
    m_sequences.Collect();
    m_shutDown = true;
    m_activeScene.reset();
    m_persistentScene.reset();
    m_destroyQueue.clear();
    m_startQueue.clear();
}

}  // namespace eng
