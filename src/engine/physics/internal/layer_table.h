#pragma once
// The process-wide layer names and the symmetric 32×32 collision matrix
// behind LayerMask and Physics2D. Worlds compare `version` each step and
// re-filter their fixtures when it moved.

#include <array>
#include <cstdint>
#include <string>

namespace eng::internal {

struct LayerTable {
    std::array<std::string, 32> names;
    std::array<uint32_t, 32> collides{};  ///< row i: bit j set = layers i and j meet
    uint32_t version = 0;

    void Reset();
    bool ShouldCollide(int a, int b) const {
        return (collides[static_cast<size_t>(a & 31)] >> (b & 31)) & 1u;
    }
};

LayerTable& Layers();

}  // namespace eng::internal
