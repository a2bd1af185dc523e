#pragma once
// CPU geometry rebuilt every frame for one camera: trail ribbons and particle
// billboards, as triangle lists of GpuVertex (no index buffer).

#include <vector>

#include "engine/render/internal/gpu_resources.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"

namespace eng::internal {

struct ViewBasis {
    Vec3 position{0.f};
    Vec3 forward{0.f, 0.f, 1.f};
    Vec3 right{1.f, 0.f, 0.f};
    Vec3 up{0.f, 1.f, 0.f};
    bool orthographic = false;
};

/// A camera-facing strip through the trail's points (and the object's
/// current position while emitting). Appends 6 vertices per segment.
void BuildTrailRibbon(const TrailRenderer& trail, const ViewBasis& view, std::vector<GpuVertex>& out);
/// One camera-facing quad per live particle, 6 vertices each.
void BuildParticleQuads(const ParticleSystem& system, const ViewBasis& view, std::vector<GpuVertex>& out);

}  // namespace eng::internal
