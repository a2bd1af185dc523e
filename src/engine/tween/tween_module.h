#pragma once
// TweenModule: owns and advances every tween and sequence. Add one to the
// engine (Engine::AddModule); it runs in phase 5 of the frame, after the
// sequences and before LateUpdate. One exists at a time; the Tween functions
// use it. Tween objects are pooled: a running tween costs no heap allocation
// per frame (callbacks are stored once, at creation). Tweens created during
// the update first run in the next update. Main thread only.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace eng {

namespace detail {
struct TweenCore;
enum class TweenKind : uint8_t;
TweenCore* CreateCore(TweenKind kind);
}  // namespace detail

class TweenModule final : public EngineModule {
  public:
    TweenModule();
    /// Kills every tween silently and leaves the engine's module list.
    ~TweenModule() override;
    TweenModule(const TweenModule&) = delete;
    TweenModule& operator=(const TweenModule&) = delete;

    /// The module the Tween functions use, or nullptr.
    static TweenModule* Current();

    void UpdateTweens() override;
    /// Kills every tween silently: the scenes (and what callbacks capture) go next.
    void Shutdown() override;

    /// Live top-level tweens and sequences (playing, paused or kept complete).
    int activeCount() const;
    /// Tween objects allocated so far (live, nested or free for reuse).
    int poolSize() const { return static_cast<int>(m_cores.size()); }
    /// Allocates tween objects up front.
    void Reserve(int count);

  private:
    friend class Tween;
    friend class TweenSequence;
    friend detail::TweenCore* detail::CreateCore(detail::TweenKind kind);
    using Core = detail::TweenCore;

    Core& Create(detail::TweenKind kind);
    Core* Find(uint32_t index, uint32_t serial) const;
    void KillCore(Core& core, bool fireOnKill);
    void CompleteCore(Core& core);
    void GotoCore(Core& core, double seconds, bool andPlay);
    void RestartCore(Core& core, bool includeDelay);
    /// Runs f on every live top-level core that matches; returns the count.
    template <class Match, class Action>
    int ForEachTopLevel(Match match, Action action);
    /// Drops dead and nested cores from the run list and recycles dead ones.
    void Compact();

    std::vector<std::unique_ptr<Core>> m_cores;
    std::vector<uint32_t> m_free;
    std::vector<Core*> m_active;  ///< top-level cores, in creation order
    std::vector<Core*> m_dead;    ///< killed, recycled at the next compaction
    bool m_updating = false;
    bool m_compactPending = false;  ///< a core died or joined a sequence since the last compaction
};

}  // namespace eng
