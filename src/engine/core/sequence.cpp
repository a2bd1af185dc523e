/*
 * Runs timed sequences as coroutines. Start resumes a sequence up to its first wait, which the
 * awaiter stores in the promise; ResumeReady later looks up the innermost nested sequence, tests
 * its wait and resumes it. Ended and stopped entries are only marked by Finish, and Collect
 * destroys their frames once no resume is in progress. Small frames are recycled through free
 * lists by size.
 */
#include "engine/core/sequence.h"

#include <array>
#include <cstddef>
#include <cstdlib>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace eng {

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(CoHandle h) noexcept {
    // A nested sequence hands control straight back to its parent.
    if (CoHandle parent = h.promise().parent) return parent;
    // Without a parent, control returns to the resume() call in Start or ResumeReady, which then
    // finds the handle done.
    return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
    LogError("A timed sequence threw an exception; sequences must not throw");
    std::abort();
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        // Leaves the source empty, so that only one Sequence ever destroys the frame.
        m_handle = std::exchange(o.m_handle, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (m_handle) m_handle.destroy();
}

std::coroutine_handle<> Sequence::NestedAwaiter::await_suspend(CoHandle parent) noexcept {
    // Linked both ways: the parent link tells FinalAwaiter where to go on, the child link leads
    // ResumeReady to the innermost sequence.
    child.promise().parent = parent;
    parent.promise().child = child;
    return child;  // start the child now
}

void Sequence::NestedAwaiter::await_resume() const noexcept {
    // The parent is the innermost sequence again. With the link left in place, ResumeReady would
    // follow it to the finished child.
    if (child && child.promise().parent) child.promise().parent.promise().child = {};
}

namespace detail {
void WaitAwaiterBase::await_suspend(Sequence::CoHandle h) noexcept {
    wait.frame = Time::frameCount();
    // Until now wait.until holds a duration; at suspension it becomes a deadline. Waiting 2
    // seconds from time 10.5 stores 12.5, which IsReady compares with the same clock.
    if (wait.kind == SequenceWait::Kind::Seconds) wait.until += Time::timeAsDouble();
    if (wait.kind == SequenceWait::Kind::RealSeconds) wait.until += Time::unscaledTimeAsDouble();
    h.promise().wait = std::move(wait);
}
}  // namespace detail

detail::WaitAwaiterBase WaitFrame() {
    detail::WaitAwaiterBase a;
    a.wait.kind = SequenceWait::Kind::Frame;
    return a;
}

detail::WaitAwaiterBase WaitSeconds(float seconds) {
    detail::WaitAwaiterBase a;
    a.wait.kind = SequenceWait::Kind::Seconds;
    a.wait.until = seconds;
    return a;
}

detail::WaitAwaiterBase WaitRealSeconds(float seconds) {
    detail::WaitAwaiterBase a;
    a.wait.kind = SequenceWait::Kind::RealSeconds;
    a.wait.until = seconds;
    return a;
}

detail::WaitAwaiterBase WaitUntil(std::function<bool()> predicate) {
    detail::WaitAwaiterBase a;
    a.wait.kind = SequenceWait::Kind::Until;
    a.wait.predicate = std::move(predicate);
    return a;
}

bool SequenceHandle::running() const {
    Engine* engine = Engine::TryGet();
    return m_id != 0 && engine && engine->sequences().IsRunning(m_id);
}

void SequenceHandle::Stop() {
    if (Engine* engine = Engine::TryGet(); engine && m_id != 0) engine->sequences().Stop(m_id);
    m_id = 0;
}

SequenceScheduler::~SequenceScheduler() {
    StopAll();
    Collect();
}

SequenceHandle SequenceScheduler::Start(Component* owner, Sequence sequence) {
    if (!sequence.valid()) return {};
    // Incremented before use, so the first id is 1 and 0 can mean "no sequence" in SequenceHandle.
    const uint64_t id = ++m_nextId;
    Sequence::CoHandle h = sequence.Release();
    // Listed before the first resume, so that the sequence can already be found and stopped while
    // it runs.
    m_entries.push_back({id, h, owner, false});
    if (owner) ++owner->m_sequenceCount;
    ++m_resumeDepth;
    h.resume();  // run to the first wait
    --m_resumeDepth;
    // Looked up again by id, because the sequence may have started others and the vector may have
    // moved its entries.
    for (Entry& e : m_entries) {
        if (e.id == id) {
            if (e.handle.done()) Finish(e);
            break;
        }
    }
    return SequenceHandle(id);
}

void SequenceScheduler::Finish(Entry& e) {
    // Lowers the owner's count once per entry, even when StopAll or StopAllOwnedBy passes over an
    // entry already marked.
    if (e.stopped) return;
    e.stopped = true;
    if (e.owner) --e.owner->m_sequenceCount;
}

void SequenceScheduler::Stop(uint64_t id) {
    for (Entry& e : m_entries) {
        if (e.id == id) {
            Finish(e);
            return;
        }
    }
}

void SequenceScheduler::StopAllOwnedBy(const Component* owner) {
    // The count spares owners without sequences a walk over all entries.
    if (owner->m_sequenceCount == 0) return;
    for (Entry& e : m_entries)
        if (e.owner == owner) Finish(e);
}

bool SequenceScheduler::IsRunning(uint64_t id) const {
    for (const Entry& e : m_entries)
        if (e.id == id) return !e.stopped;
    return false;
}

size_t SequenceScheduler::runningCount() const {
    size_t n = 0;
    for (const Entry& e : m_entries) n += e.stopped ? 0 : 1;
    return n;
}

bool SequenceScheduler::IsReady(const SequenceWait& wait) {
    // No wait ends in the frame it began: WaitSeconds(0) or a predicate that is already true still
    // lasts until a later frame.
    if (Time::frameCount() <= wait.frame) return false;
    switch (wait.kind) {
        case SequenceWait::Kind::None:
        case SequenceWait::Kind::Frame: return true;
        case SequenceWait::Kind::Seconds: return Time::timeAsDouble() >= wait.until;
        case SequenceWait::Kind::RealSeconds: return Time::unscaledTimeAsDouble() >= wait.until;
        // An empty predicate counts as fulfilled, so it cannot block the sequence forever.
        case SequenceWait::Kind::Until: return !wait.predicate || wait.predicate();
    }
    return true;
}

void SequenceScheduler::ResumeReady() {
    ++m_resumeDepth;
    // Index loop: resuming may start new sequences (appended; they wait at
    // least until the next frame) or stop others (marked, freed by Collect).
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].stopped) continue;
        // Only the innermost sequence has a wait to test; the outer ones are suspended on their
        // child and continue through FinalAwaiter when it ends.
        Sequence::CoHandle leaf = m_entries[i].handle;
        while (leaf.promise().child) leaf = leaf.promise().child;
        if (!IsReady(leaf.promise().wait)) continue;
        leaf.resume();
        // Fetched by index after the resume, since a reference taken earlier would dangle if a
        // Start had grown the vector.
        Entry& e = m_entries[i];
        if (!e.stopped && e.handle.done()) Finish(e);
    }
    --m_resumeDepth;
    Collect();
}

namespace {

// Recycled coroutine frames by size class (multiples of 64 bytes up to
// 1 KiB); larger frames go to the heap each time. Main thread only, as all
// sequences are.
constexpr std::size_t kFrameClass = 64;
constexpr std::size_t kFrameClasses = 16;
constexpr std::size_t kKeptPerClass = 64;

std::array<std::vector<void*>, kFrameClasses>& FramePool() {
    // Never destroyed: frames may be given back during static destruction.
    static auto* pool = new std::array<std::vector<void*>, kFrameClasses>();
    return *pool;
}

// Rounds up: 1 to 64 bytes give class 1, 65 gives 2 and 1024 gives 16. The list index is the class
// minus 1.
std::size_t FrameClassOf(std::size_t size) { return (size + kFrameClass - 1) / kFrameClass; }

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    const std::size_t cls = FrameClassOf(size);
    if (cls == 0 || cls > kFrameClasses) return ::operator new(size);
    std::vector<void*>& free = FramePool()[cls - 1];
    if (!free.empty()) {
        void* frame = free.back();
        free.pop_back();
        return frame;
    }
    free.reserve(kKeptPerClass);  // so that giving it back never allocates
    // Allocates the full class size, so the block fits any later frame of its class: a request for
    // 100 bytes gets 128.
    return ::operator new(cls * kFrameClass);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    // The size is the one operator new was given, so both choose the same class.
    const std::size_t cls = FrameClassOf(size);
    if (cls == 0 || cls > kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    std::vector<void*>& free = FramePool()[cls - 1];
    // The reserved capacity is the limit; growing the list here could throw inside a noexcept
    // function.
    if (free.size() < free.capacity()) {
        free.push_back(frame);
    } else {
        ::operator delete(frame);
    }
}

void SequenceScheduler::Collect() {
    if (m_resumeDepth > 0) return;  // never free a frame that may be running
    bool any = false;
    for (const Entry& e : m_entries) any = any || e.stopped;
    if (!any) return;
    // Taking m_dead into a local reuses its storage between calls, while a Collect nested in a
    // frame's destructor works on a list of its own.
    std::vector<Entry> dead = std::move(m_dead);
    dead.clear();
    // Compacts in place and keeps the order; the write index never passes the entry being read.
    size_t kept = 0;
    for (Entry& e : m_entries) {
        if (e.stopped)
            dead.push_back(e);
        else
            m_entries[kept++] = e;
    }
    m_entries.resize(kept);
    // Destroying a frame runs its locals' destructors, which may stop or start
    // sequences: do it after the list is consistent again.
    for (Entry& e : dead) e.handle.destroy();
    dead.clear();
    m_dead = std::move(dead);
}

void SequenceScheduler::StopAll() {
    // Only marks the entries; their frames live until the next Collect that runs outside any
    // resume.
    for (Entry& e : m_entries) Finish(e);
}

}  // namespace eng
