#pragma once
// The main loop. One Engine exists at a time (Engine::Get()). One Tick is:
//   1. modules poll input (touch phases for this frame)
//   2. scaled dt = min(real dt, 1/3 s) × time scale; fixed-step accumulator;
//      per fixed step (at most 8 per frame): FixedUpdate handlers, then the
//      scene systems (the physics world steps and dispatches its callbacks)
//   3. Update handlers   4. sequences whose wait ended   5. modules' tweens
//   6. LateUpdate handlers   7. deferred destroys, scene loads
//   8. modules render (windowed only)
// Headless runs use RunFrames(n, dt) on a virtual clock: deterministic.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/sequence.h"

namespace eng {

/// An engine-wide service hooked into the frame (input, tweens, renderer).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void PollInput() {}     ///< phase 1
    virtual void UpdateTweens() {}  ///< phase 5
    virtual void Render() {}        ///< phase 8
    virtual void Shutdown() {}      ///< before the scenes are torn down
};

struct EngineConfig {
    float fixedDeltaTime = 1.f / 90.f;  ///< s
    int maxStepsPerFrame = 8;
    float maxFrameDelta = 1.f / 3.f;  ///< s; longer real frames are capped
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static Engine* TryGet();

    /// One frame of `realDt` seconds of real (or virtual) time; `draw` false
    /// skips the render phase (a frame simulated but not shown).
    void Tick(float realDt, bool draw = true);
    /// n frames of dt each on the virtual clock; stops early once quit was requested.
    void RunFrames(int64_t n, float dt = 1.f / 60.f);

    /// Asks the loop to end; Shutdown does the quit path.
    void RequestQuit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }
    /// The quit path: OnApplicationQuit for every component, module shutdown,
    /// then teardown of every scene. Runs once; the destructor calls it too.
    void Shutdown();
    /// Pause (window lost focus, app to the background) and resume.
    void SetPaused(bool paused);
    bool paused() const { return m_paused; }

    void AddModule(EngineModule* module);
    void RemoveModule(EngineModule* module);

    SequenceScheduler& sequences() { return m_sequences; }
    int64_t frameCount() const;

    /// Calls f for every shown component (enabled, active) of every live scene.
    void ForEachShownComponent(const std::function<void(Component&)>& f);

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend void Destroy(GameObject*, float);
    friend void Destroy(Component*);
    friend void DestroyImmediate(Component*);
    friend void DestroyImmediate(GameObject*);

    struct PendingDestroy {
        Handle<GameObject> object;
        Handle<Component> component;
        double at;  // scaled time
    };

    void Register(Component* c);
    void Unregister(Component* c);
    void UnregisterUpdate(Component* c);
    void QueueStart(Component* c);
    void RunPendingStarts();
    void RunFixedSteps(float scaledDt);
    void ProcessDestroys();
    void CompactLists();

    EngineConfig m_config;
    std::vector<EngineModule*> m_modules;
    std::vector<Component*> m_update, m_lateUpdate, m_fixedUpdate;
    bool m_listsDirty = false;
    std::vector<Handle<Component>> m_startQueue;
    std::vector<PendingDestroy> m_destroyQueue;
    SequenceScheduler m_sequences;

    // Scenes.
    std::unique_ptr<Scene> m_activeScene;
    std::unique_ptr<Scene> m_persistentScene;
    std::unique_ptr<Scene> m_loadingScene;
    Scene* m_creationOverride = nullptr;
    std::unordered_map<std::string, SceneManager::Builder> m_builders;
    std::string m_pendingLoad;
    std::shared_ptr<AsyncLoad> m_asyncLoad;

    bool m_quitRequested = false;
    bool m_shutDown = false;
    bool m_paused = false;
};

}  // namespace eng
