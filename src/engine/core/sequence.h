#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   eng::Sequence Blink() {
//       co_await eng::WaitSeconds(0.5f);   // scaled game time: frozen at time scale 0
//       co_await eng::WaitRealSeconds(1);  // unscaled time
//       co_await eng::WaitFrame();         // the next frame
//       co_await eng::WaitUntil([&] { return ready; });
//       co_await OtherSequence();          // runs a nested sequence to its end
//   }
//   m_blink = StartSequence(Blink());
//
// A started sequence runs at once up to its first wait, then resumes in the
// frame's sequence phase (after Update). Every wait lasts at least until the
// next frame. All of a component's sequences stop when its object is
// deactivated or destroyed; a handle stops one.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace eng {

class Component;

struct SequenceWait {
    enum class Kind { None, Frame, Seconds, RealSeconds, Until };
    Kind kind = Kind::None;
    int64_t frame = 0;   ///< frame count when the wait began
    double until = 0.0;  ///< s, on the scaled or unscaled clock
    std::function<bool()> predicate;
};

class Sequence {
public:
    struct promise_type;
    using CoHandle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(CoHandle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        SequenceWait wait;
        CoHandle parent{};
        CoHandle child{};
        Sequence get_return_object() { return Sequence(CoHandle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from recycled blocks: a sequence started every few
        // frames (a haptic pulse, a blink) costs no heap allocation once
        // blocks of its size were used before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool valid() const { return static_cast<bool>(m_handle); }
    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    CoHandle Release() { return std::exchange(m_handle, {}); }

    /// `co_await child` inside another sequence runs the child to its end.
    struct NestedAwaiter {
        CoHandle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(CoHandle parent) noexcept;
        void await_resume() const noexcept;
    };
    NestedAwaiter operator co_await() & { return {m_handle}; }
    struct OwningNestedAwaiter;
    OwningNestedAwaiter operator co_await() &&;

private:
    explicit Sequence(CoHandle h) : m_handle(h) {}
    CoHandle m_handle{};
};

struct Sequence::OwningNestedAwaiter : Sequence::NestedAwaiter {
    Sequence owned;  // keeps the child frame alive for the whole await
};

inline Sequence::OwningNestedAwaiter Sequence::operator co_await() && {
    OwningNestedAwaiter a;
    a.child = m_handle;
    a.owned = std::move(*this);
    return a;
}

/// Identifies a started sequence. Tests false once it ended or was stopped.
class SequenceHandle {
public:
    SequenceHandle() = default;
    bool running() const;
    explicit operator bool() const { return running(); }
    void Stop();
    uint64_t id() const { return m_id; }

private:
    friend class SequenceScheduler;
    explicit SequenceHandle(uint64_t id) : m_id(id) {}
    uint64_t m_id = 0;
};

namespace detail {
struct WaitAwaiterBase {
    SequenceWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::CoHandle h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes in the next frame.
detail::WaitAwaiterBase WaitFrame();
/// Resumes once `seconds` of scaled game time have passed (never at time scale 0).
detail::WaitAwaiterBase WaitSeconds(float seconds);
/// Resumes once `seconds` of unscaled (real) time have passed.
detail::WaitAwaiterBase WaitRealSeconds(float seconds);
/// Resumes in the first later frame in which `predicate` returns true.
detail::WaitAwaiterBase WaitUntil(std::function<bool()> predicate);

/// Runs and owns every started sequence. One per engine.
class SequenceScheduler {
public:
    SequenceScheduler() = default;
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    SequenceHandle Start(Component* owner, Sequence sequence);
    void Stop(uint64_t id);
    void StopAllOwnedBy(const Component* owner);
    bool IsRunning(uint64_t id) const;
    /// The frame's sequence phase: resumes every sequence whose wait ended.
    void ResumeReady();
    /// Frees the frames of ended and stopped sequences.
    void Collect();
    void StopAll();
    size_t runningCount() const;

private:
    struct Entry {
        uint64_t id;
        Sequence::CoHandle handle;
        Component* owner;
        bool stopped;
    };
    static bool IsReady(const SequenceWait& wait);
    void Finish(Entry& e);
    std::vector<Entry> m_entries;
    std::vector<Entry> m_dead;  // Collect's list, kept for its capacity
    uint64_t m_nextId = 0;
    int m_resumeDepth = 0;
};

}  // namespace eng
