#pragma once
// Base of everything that lives in a scene (game objects and components) and
// the weak handles that refer to them across lifetimes. A handle is an index
// into one slot table plus a generation: it tests false once its target is
// destroyed, so "if it still exists" is one check. Main thread only.

#include <cstdint>
#include <vector>

namespace eng {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t slotIndex() const { return m_slot; }
    uint32_t slotGeneration() const { return m_generation; }

private:
    uint32_t m_slot = 0;
    uint32_t m_generation = 0;
};

namespace detail {
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
/// The table of live objects. Slot 0 is never used, so a default handle is null.
std::vector<ObjectSlot>& ObjectSlots();
}  // namespace detail

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}  // NOLINT: null handle converts implicitly
    Handle(T* target) {        // NOLINT: pointers convert implicitly
        if (target) {
            const Object* o = target;
            m_index = o->slotIndex();
            m_generation = o->slotGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Handle(const Handle<U>& other) : Handle(other.get()) {}  // NOLINT

    /// The target, or nullptr once it was destroyed.
    T* get() const {
        if (m_index == 0) return nullptr;
        const detail::ObjectSlot& slot = detail::ObjectSlots()[m_index];
        return slot.generation == m_generation ? static_cast<T*>(slot.object) : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() { m_index = m_generation = 0; }

    bool operator==(const Handle& o) const { return m_index == o.m_index && m_generation == o.m_generation; }
    bool operator==(const T* p) const { return get() == p; }

private:
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};

}  // namespace eng
