#pragma once
// A ghost path as the first version of the game wrote it: "CRGH", the pose
// count, the poses, an FNV-1a 64 check, and no version byte. Later versions
// must refuse it.

#include <cstdint>
#include <string>
#include <vector>

#include "level/level_run.h"

namespace game::test_files {

inline std::string UnversionedGhost(const std::vector<GhostPose>& poses) {
    std::string out = "CRGH";
    const uint32_t n = static_cast<uint32_t>(poses.size());
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    for (const GhostPose& p : poses) {
        const float v[3] = {p.x, p.y, p.angle};
        out.append(reinterpret_cast<const char*>(v), sizeof v);
    }
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : out) hash = (hash ^ c) * 1099511628211ull;
    out.append(reinterpret_cast<const char*>(&hash), sizeof hash);
    return out;
}

}  // namespace game::test_files
