#pragma once
// An allocator for node containers (std::unordered_map, std::list) whose
// elements come and go all the time: single-element blocks are kept on a
// free list per type when given back and handed out again, so a container
// in steady use stops allocating. Arrays (bucket tables) go to the heap as
// usual. Main thread only, like the engine's other per-frame state; the
// free blocks live until the program ends.

#include <cstddef>
#include <new>
#include <vector>

namespace eng {

template <class T>
class RecyclingAllocator {
public:
    using value_type = T;

    RecyclingAllocator() noexcept = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}  // NOLINT: rebinding converts

    T* allocate(std::size_t n) {
        if (n == 1) {
            std::vector<void*>& free = FreeBlocks();
            if (!free.empty()) {
                void* block = free.back();
                free.pop_back();
                return static_cast<T*>(block);
            }
            // Room to take this block back without allocating then.
            if (free.capacity() == free.size()) free.reserve(free.size() + 8);
        }
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{alignof(T)}));
    }

    void deallocate(T* p, std::size_t n) noexcept {
        std::vector<void*>& free = FreeBlocks();
        if (n == 1 && free.size() < free.capacity()) {
            free.push_back(p);
            return;
        }
        ::operator delete(p, std::align_val_t{alignof(T)});
    }

    template <class U>
    bool operator==(const RecyclingAllocator<U>&) const noexcept {
        return true;
    }

private:
    static std::vector<void*>& FreeBlocks() {
        // Never destroyed: containers may give blocks back during static destruction.
        static auto* blocks = new std::vector<void*>();
        return *blocks;
    }
};

}  // namespace eng
