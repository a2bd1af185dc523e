#pragma once
// The 32 named physics layers, shared by every scene (a project setting, not
// per scene). A game object's layer picks its row of the collision matrix
// (Physics2D::IgnoreLayerCollision); masks are int bit sets, bit i = layer i.

#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kAllLayers = -1;
    static constexpr int kIgnoreRaycastLayer = 2;
    /// Default of queries: every layer but "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

    /// Layer index of `name`, or −1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// Name of a layer; "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    /// Bit mask of the named layers. An unknown name adds no bit and logs a
    /// warning once (a misspelt layer name in content is bad data, not a crash).
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }
    /// Names a layer (0–31). Empty clears the name.
    static void SetLayerName(int layer, std::string name);
    /// Layer index of the highest set bit of a mask, −1 for an empty mask.
    static int HighestLayer(int mask);

    /// Built-in names (0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
    /// 4 "Water", 5 "UI") and a collision matrix where every layer meets every
    /// layer. Tests call it to start from a known state.
    static void ResetToDefaults();
};

}  // namespace eng
