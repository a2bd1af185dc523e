/*
 * Walks the root canvases after a layout pass and turns each visible graphic into screen-space
 * triangles for the batch. The walk's callback reaches the batch, counters and scratch mesh
 * through one shared DrawPass.
 */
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

namespace {

/// What one draw pass works with; one pointer to it fits the walk's
/// std::function without a heap block.
struct DrawPass {
    UiBatch* batch = nullptr;
    UiRenderer::Stats stats;
    std::vector<UiVertex> mesh;  // kept between frames for its capacity
    std::vector<Canvas*> canvases;
};

}  // namespace

UiRenderer::Stats UiRenderer::Draw(UiBatch& batch) {
    // Static so the vectors keep their capacity; Draw must therefore not be nested or run on two
    // threads at once.
    static DrawPass pass;
    pass.batch = &batch;
    pass.stats = Stats{};
    Canvas::ForceUpdateCanvases();
    Canvas::RootCanvasesInDrawOrder(pass.canvases);
    DrawPass* self = &pass;
    for (size_t ci = 0; ci < pass.canvases.size(); ++ci) {
        Canvas* canvas = pass.canvases[ci];
        internal::WalkCanvas(*canvas, [self](const internal::UiVisit& v) {
            std::vector<UiVertex>& mesh = self->mesh;
            UiBatch& out = *self->batch;
            Stats& stats = self->stats;
            if (v.group.alpha <= 0.f) return;
            for (const auto& c : v.object->components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (!g || g->isDestroying() || !g->isActiveAndEnabled()) continue;
                const Color tint = g->tint();
                if (g->color.a * tint.a <= 0.f) continue;
                // The mesh is shared by all graphics, so the previous one's vertices must go
                // first.
                mesh.clear();
                g->PopulateMesh(mesh);
                if (mesh.empty()) continue;
                const std::shared_ptr<Texture> texture = g->mainTexture();
                const Mat4& m = g->transform()->localToWorldMatrix();
                for (UiVertex& vert : mesh) {
                    const Vec4 p = m * Vec4(vert.position, 0.f, 1.f);
                    vert.position = {p.x, p.y};
                    // Only tint and group alpha are applied here; the graphic's own colour has to
                    // be in the vertices from PopulateMesh already.
                    vert.color = {vert.color.r * tint.r, vert.color.g * tint.g, vert.color.b * tint.b,
                                  vert.color.a * tint.a * v.group.alpha};
                }
                // Zero off-diagonal terms mean the x and y axes do not mix. One offset, taken from
                // the first vertex, moves the whole text, so glyph spacing is kept: a first vertex
                // at (10.3, 20.6) shifts everything by (-0.3, 0.4).
                if (dynamic_cast<Text*>(g) && m[0][1] == 0.f && m[1][0] == 0.f) {
                    const Vec2 snap = Vec2(std::round(mesh[0].position.x), std::round(mesh[0].position.y)) - mesh[0].position;
                    for (UiVertex& vert : mesh) vert.position += snap;
                }
                out.DrawTriangles(mesh, texture);
                ++stats.graphics;
                stats.triangles += static_cast<int>(mesh.size() / 3);
            }
        });
    }
    return pass.stats;
}

}  // namespace eng
