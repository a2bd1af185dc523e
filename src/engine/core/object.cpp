/*
 * Gives each Object a slot in one shared table on construction and frees it on destruction,
 * raising the slot's generation so that handles made earlier no longer match.
 */
#include "engine/core/object.h"

namespace eng {
namespace detail {

std::vector<ObjectSlot>& ObjectSlots() {
    static std::vector<ObjectSlot> slots(1);
    return slots;
}

namespace {
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}
}  // namespace

}  // namespace detail

Object::Object() {
    auto& slots = detail::ObjectSlots();
    auto& freeSlots = detail::FreeSlots();
    if (!freeSlots.empty()) {
        m_slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        m_slot = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[m_slot].object = this;
    m_generation = slots[m_slot].generation;
}

Object::~Object() {
    auto& slot = detail::ObjectSlots()[m_slot];
    slot.object = nullptr;
    ++slot.generation;
    // Skips 0 on wrap-around: 0xFFFFFFFF is followed by 1, so a slot's generation is never 0.
    if (slot.generation == 0) slot.generation = 1;
    detail::FreeSlots().push_back(m_slot);
}

}  // namespace eng
