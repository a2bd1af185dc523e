#include "engine/widgets/ui_renderer.h"

#include <cmath>
#include <vector>

#include "engine/render/texture.h"
#include "engine/render/ui_batch.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/internal/ui_walk.h"
#include "engine/widgets/text.h"

namespace eng {

UiRenderer::Stats UiRenderer::Draw(UiBatch& batch) {
    Stats stats;
    Canvas::ForceUpdateCanvases();
    std::vector<UiVertex> mesh;
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        internal::WalkCanvas(*canvas, [&](const internal::UiVisit& v) {
            if (v.group.alpha <= 0.f) return;
            for (const auto& c : v.object->components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (!g || g->isDestroying() || !g->isActiveAndEnabled()) continue;
                const Color tint = g->tint();
                if (g->color.a * tint.a <= 0.f) continue;
                mesh.clear();
                g->PopulateMesh(mesh);
                if (mesh.empty()) continue;
                const std::shared_ptr<Texture> texture = g->mainTexture();
                const Mat4& m = g->transform()->localToWorldMatrix();
                for (UiVertex& vert : mesh) {
                    const Vec4 p = m * Vec4(vert.position, 0.f, 1.f);
                    vert.position = {p.x, p.y};
                    vert.color = {vert.color.r * tint.r, vert.color.g * tint.g, vert.color.b * tint.b,
                                  vert.color.a * tint.a * v.group.alpha};
                }
                if (dynamic_cast<Text*>(g) && m[0][1] == 0.f && m[1][0] == 0.f) {
                    const Vec2 snap = Vec2(std::round(mesh[0].position.x), std::round(mesh[0].position.y)) - mesh[0].position;
                    for (UiVertex& vert : mesh) vert.position += snap;
                }
                batch.DrawTriangles(mesh, texture);
                ++stats.graphics;
                stats.triangles += static_cast<int>(mesh.size() / 3);
            }
        });
    }
    return stats;
}

}  // namespace eng
