/*
 * Keeps one process-wide table of layer names beside the collision matrix and translates between
 * names, indices and bit masks. The table is built on first use with the built-in names already in
 * it, so callers need no set-up call. Name lookups scan from layer 0 upward, so a name given to
 * two layers resolves to the lower one.
 */
#include "engine/physics/layer_mask.h"

#include <array>

#include "engine/core/log.h"
#include "engine/physics/internal/layer_table.h"

namespace eng {
namespace internal {

LayerTable& Layers() {
    static LayerTable table = [] {
        LayerTable t;
        t.Reset();
        return t;
    }();
    return table;
}

void LayerTable::Reset() {
    for (auto& n : names) n.clear();
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    for (auto& row : collides) row = 0xFFFFFFFFu;
    // Each world compares this number with the one it last saw and refilters its colliders at its
    // next step when they differ.
    ++version;
}

}  // namespace internal

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold an empty string, so without this test an empty name would match the
    // first of them, layer 3 in the default table.
    if (name.empty()) return -1;
    const auto& names = internal::Layers().names;
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return internal::Layers().names[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer < 0) {
            LogOnce(LogLevel::Warning, Str("LayerMask::GetMask: no layer is named '", n,
                                           "'; name it with LayerMask::SetLayerName first"));
            continue;
        }
        mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, std::string name) {
    ENG_ASSERT(layer >= 0 && layer < kLayerCount, "Layers are 0..31");
    if (layer < 0 || layer >= kLayerCount) return;
    internal::Layers().names[static_cast<size_t>(layer)] = std::move(name);
}

int LayerMask::HighestLayer(int mask) {
    const unsigned m = static_cast<unsigned>(mask);
    for (int i = kLayerCount - 1; i >= 0; --i)
        if (m & (1u << i)) return i;
    return -1;
}

void LayerMask::ResetToDefaults() { internal::Layers().Reset(); }

}  // namespace eng
