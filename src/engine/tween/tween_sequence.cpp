/*
 * Builds a timeline out of pooled tween cores. Each building call resolves the handle to its core,
 * checks that nothing has played yet, and then adds an item or moves the existing ones. Two
 * running values steer the placement: content is the end of the timeline, where Append starts, and
 * lastInsert is the start of the latest addition, where Join starts. Tweens enter through
 * InsertAt, which takes the child over from the module's run list. A refused call still returns
 * the sequence, so a chain carries on.
 */
#include "engine/tween/tween_sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/tween/internal/tween_core.h"
#include "engine/tween/tween_module.h"

namespace eng {
namespace {

// NaN fails the >= comparison and infinity fails isfinite, so no bad time can reach the item
// starts or content.
double CheckedTime(float seconds, const char* operation) {
    if (seconds >= 0.f && std::isfinite(seconds)) return seconds;
    LogOnce(LogLevel::Warning,
            Str("TweenSequence: ", operation, " with a negative, infinite or NaN time uses 0"));
    return 0.0;
}

// Climbs the parent links from node. InsertAt passes the child as ancestor and the sequence as
// node, so true means that adding the child would close a parent cycle.
bool Contains(const detail::TweenCore* ancestorOrSelf, const detail::TweenCore* node) {
    for (const detail::TweenCore* c = node; c; c = c->parent)
        if (c == ancestorOrSelf) return true;
    return false;
}

}  // namespace

TweenSequence TweenSequence::Create() {
    detail::TweenCore* c = detail::CreateCore(detail::TweenKind::Sequence);
    if (!c) return {};
    c->ease = Ease::Linear;
    return TweenSequence(c->index, c->serial);
}

detail::TweenCore* TweenSequence::Buildable(const char* operation) const {
    detail::TweenCore* c = Core();
    if (!c || !c->isSequence()) return nullptr;
    if (c->started || c->elapsed > 0.0) {
        LogOnce(LogLevel::Warning,
                Str("TweenSequence: ", operation,
                    " ignored on a sequence that already started; build a sequence in the "
                    "frame it is created"));
        return nullptr;
    }
    return c;
}

// Every refusal comes before the first change, so a refused tween keeps its own state and the
// sequence stays as it was.
TweenSequence& TweenSequence::InsertAt(double seconds, Tween tween, const char* operation) {
    detail::TweenCore* seq = Buildable(operation);
    if (!seq) return *this;
    detail::TweenCore* child = tween.Core();
    if (!child) {
        LogOnce(LogLevel::Warning, Str("TweenSequence: ", operation, " ignored a dead tween"));
        return *this;
    }
    if (child->parent || Contains(child, seq)) {
        LogOnce(LogLevel::Warning,
                Str("TweenSequence: ", operation,
                    " ignored a tween that is already in a sequence (or is this sequence)"));
        return *this;
    }
    if (child->started || child->elapsed > 0.0) {
        LogOnce(LogLevel::Warning,
                Str("TweenSequence: ", operation,
                    " ignored a tween that already started; add tweens right after creating them"));
        return *this;
    }
    if (child->infinite()) {
        LogOnce(LogLevel::Warning,
                "TweenSequence: an infinitely looping tween inside a sequence plays one loop");
        // Must happen before FullDuration is read below, since content needs a finite length.
        child->loops = 1;
    }
    child->parent = seq;
    child->playing = true;
    // The child still stands in the module's active list; the flag makes the next compaction drop
    // it, leaving the sequence to drive it.
    TweenModule::Current()->m_compactPending = true;  // off the run list
    seq->items.push_back({child, {}, seconds});
    // An item inside the timeline does not shorten it: with content 1.0, a 0.5 s tween inserted at
    // 0.2 ends at 0.7 and content stays 1.0, while the next Join starts at 0.2.
    seq->content = std::max(seq->content, seconds + child->FullDuration());
    seq->lastInsert = seconds;
    return *this;
}

TweenSequence& TweenSequence::Append(Tween tween) {
    const detail::TweenCore* c = Core();
    return InsertAt(c ? c->content : 0.0, tween, "Append");
}

TweenSequence& TweenSequence::Join(Tween tween) {
    const detail::TweenCore* c = Core();
    return InsertAt(c ? c->lastInsert : 0.0, tween, "Join");
}

TweenSequence& TweenSequence::Insert(float seconds, Tween tween) {
    return InsertAt(CheckedTime(seconds, "Insert"), tween, "Insert");
}

TweenSequence& TweenSequence::Prepend(Tween tween) {
    detail::TweenCore* seq = Buildable("Prepend");
    const detail::TweenCore* child = tween.Core();
    // In these cases InsertAt does the refusing and logging, before any item has been shifted.
    if (!seq || !child || child->parent || child->started || Contains(child, seq))
        return InsertAt(0.0, tween, "Prepend");
    // InsertAt will cut an endless child to one loop, so the room made for it is its lead-in plus
    // a single loop.
    const double shift =
        child->infinite() ? child->LeadIn() + child->LoopDuration() : child->FullDuration();
    // Prepending 0.3 s to items at 0 and 0.5 with content 1.0 gives starts of 0.3 and 0.8 and
    // content 1.3.
    for (detail::SequenceItem& item : seq->items) item.start += shift;
    seq->content += shift;
    // InsertAt pushes to the back, so a grown list shows the tween was accepted and only then is
    // the last item brought to the front.
    const size_t before = seq->items.size();
    InsertAt(0.0, tween, "Prepend");
    // Keep timeline order for the children's application order.
    if (seq->items.size() > before)
        std::rotate(seq->items.begin(), seq->items.end() - 1, seq->items.end());
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    if (detail::TweenCore* seq = Buildable("AppendInterval")) {
        // An interval adds no item, only length. With content 1.0 and a 0.5 s interval, a
        // following Join starts at 1.0, alongside the gap, and an Append at 1.5.
        seq->lastInsert = seq->content;
        seq->content += CheckedTime(seconds, "AppendInterval");
    }
    return *this;
}

TweenSequence& TweenSequence::PrependInterval(float seconds) {
    if (detail::TweenCore* seq = Buildable("PrependInterval")) {
        const double shift = CheckedTime(seconds, "PrependInterval");
        for (detail::SequenceItem& item : seq->items) item.start += shift;
        seq->content += shift;
        seq->lastInsert = 0.0;
    }
    return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
    if (detail::TweenCore* seq = Buildable("AppendCallback")) {
        // A null child marks the item as a callback. It takes no time, so content stays put and a
        // following Append starts at the same moment.
        seq->items.push_back({nullptr, std::move(callback), seq->content});
        seq->lastInsert = seq->content;
    }
    return *this;
}

TweenSequence& TweenSequence::InsertCallback(float seconds, std::function<void()> callback) {
    if (detail::TweenCore* seq = Buildable("InsertCallback")) {
        const double at = CheckedTime(seconds, "InsertCallback");
        seq->items.push_back({nullptr, std::move(callback), at});
        // A callback past the end stretches the timeline so that the playhead can reach it.
        seq->content = std::max(seq->content, at);
        seq->lastInsert = at;
    }
    return *this;
}

}  // namespace eng
