#pragma once
// TweenSequence: tweens, intervals and callbacks on one timeline, played as
// one tween. A sequence owns what it contains: nested tweens are driven only
// by it (their own control calls are no-ops) and die with it. Build it before
// it starts (within the frame it was created); later additions are refused.
//
//   TweenSequence::Create()
//       .Append(Tween::Scale(t, 1.1f, 0.05f).SetEase(Ease::OutCubic))
//       .Append(Tween::Scale(t, 1.f, 0.05f).SetEase(Ease::OutBounce));
//
// Its delay is played at the start of every loop (OnStart fires at the first
// update, before that delay). A nested tween's start values are read when
// the playhead reaches it; a nested tween whose target or link died is
// skipped. Items starting at the same time apply in the order they were
// added (the later one wins on a shared value). Callbacks fire when the
// playhead passes them, both ways on yoyo loops; Goto is silent. Sequences
// play linearly (SetEase/SetRelative are not offered); Incremental loops
// play as Restart. Nested tweens follow the sequence's clock (SetUpdate) and
// play state; their own delay and loops count inside it.

#include <functional>

#include "engine/tween/tween.h"

namespace eng {

class TweenSequence : public Tween {
  public:
    TweenSequence() = default;  ///< a dead handle

    /// A new, empty sequence (playing; it starts on the next tween update).
    static TweenSequence Create();

    /// At the end of the timeline.
    TweenSequence& Append(Tween tween);
    /// At time 0; everything already in moves later by its duration.
    TweenSequence& Prepend(Tween tween);
    /// At the start time of the last tween, interval or callback added.
    TweenSequence& Join(Tween tween);
    /// At `seconds` (may lie past the current end; the sequence grows).
    TweenSequence& Insert(float seconds, Tween tween);
    TweenSequence& AppendInterval(float seconds);
    /// Moves everything later by `seconds`.
    TweenSequence& PrependInterval(float seconds);
    /// Runs at the current end of the timeline.
    TweenSequence& AppendCallback(std::function<void()> callback);
    TweenSequence& InsertCallback(float seconds, std::function<void()> callback);

    // Options of Tween, returning the sequence for chaining.
    TweenSequence& SetDelay(float seconds) { return Re(Tween::SetDelay(seconds)); }
    TweenSequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Re(Tween::SetLoops(loops, type));
    }
    TweenSequence& SetUpdate(bool unscaled) { return Re(Tween::SetUpdate(unscaled)); }
    TweenSequence& SetId(std::string_view id) { return Re(Tween::SetId(id)); }
    template <class T>
    TweenSequence& SetTarget(T* target) {
        return Re(Tween::SetTarget(target));
    }
    TweenSequence& SetLink(const Object* owner) { return Re(Tween::SetLink(owner)); }
    TweenSequence& SetAutoKill(bool autoKill) { return Re(Tween::SetAutoKill(autoKill)); }
    TweenSequence& OnStart(std::function<void()> f) { return Re(Tween::OnStart(std::move(f))); }
    TweenSequence& OnUpdate(std::function<void()> f) { return Re(Tween::OnUpdate(std::move(f))); }
    TweenSequence& OnStepComplete(std::function<void()> f) {
        return Re(Tween::OnStepComplete(std::move(f)));
    }
    TweenSequence& OnComplete(std::function<void()> f) {
        return Re(Tween::OnComplete(std::move(f)));
    }
    TweenSequence& OnKill(std::function<void()> f) { return Re(Tween::OnKill(std::move(f))); }
    Tween& SetEase(Ease) = delete;
    Tween& SetEase(Ease, float, float) = delete;
    Tween& SetEase(const Curve&) = delete;
    Tween& SetRelative(bool) = delete;

  private:
    friend class Tween;
    TweenSequence(uint32_t index, uint32_t serial) : Tween(index, serial) {}
    TweenSequence& Re(Tween&) { return *this; }
    /// The live sequence core that may still be built, or nullptr (logged).
    detail::TweenCore* Buildable(const char* operation) const;
    TweenSequence& InsertAt(double seconds, Tween tween, const char* operation);
};

}  // namespace eng
