#pragma once
// The screen-space 2D batch the widget toolkit draws through. Coordinates are
// pixels of the drawable screen with the origin at the bottom-left and y up
// (the same space as Camera::WorldToScreenPoint and touch positions). UVs have
// v = 0 at the bottom row of a texture. Colours are straight (not
// premultiplied) alpha: a texel's colour is multiplied by the vertex colour and
// blended with SrcAlpha / OneMinusSrcAlpha.
// The batch is immediate-mode: it collects the current frame's draws (the
// first draw of a new frame drops the previous frame's) and the renderer draws
// them after the 3D scene in submission order, splitting into GL draws only
// where the texture or clip rect changes. Works headless (it just collects).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace eng {

struct UiVertex {
    Vec2 position;  ///< px from the bottom-left of the screen
    Vec2 uv;        ///< texture coordinate, v = 0 at the bottom
    Color color;    ///< straight-alpha tint
};

class UiBatch {
public:
    /// A run of triangles sharing one texture and one clip rect.
    struct Command {
        std::shared_ptr<Texture> texture;  ///< never null (white when none was given)
        Rect clip;                         ///< px; only meaningful when clipped
        bool clipped = false;
        int firstVertex = 0;
        int vertexCount = 0;  ///< multiple of 3
    };

    /// The process-wide batch of the current frame.
    static UiBatch& Get();

    /// A rectangle in pixels with the texture window `uv` (normalised),
    /// rotated by `rotationDegrees` (counter-clockwise) about `pivot`, given
    /// in normalised rect coordinates ((0.5, 0.5) = centre). A null texture
    /// draws a flat colour.
    void DrawQuad(const Rect& rect, const Rect& uv, Color color, const std::shared_ptr<Texture>& texture = nullptr,
                  float rotationDegrees = 0.f, Vec2 pivot = {0.5f, 0.5f});
    /// A quad from four corners in pixels, in the order bottom-left, top-left,
    /// top-right, bottom-right, with the matching UVs.
    void DrawQuad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, Color color,
                  const std::shared_ptr<Texture>& texture = nullptr);
    /// Any triangle list (filled images, rounded shapes): vertices.size() must
    /// be a multiple of 3; a remainder is dropped.
    void DrawTriangles(std::span<const UiVertex> vertices, const std::shared_ptr<Texture>& texture = nullptr);

    /// Clips later draws to `pixels`, intersected with the clip in force.
    void PushClipRect(const Rect& pixels);
    void PopClipRect();
    bool clipping() const { return !m_clipStack.empty(); }
    Rect clipRect() const { return m_clipStack.empty() ? Rect{} : m_clipStack.back(); }

    const std::vector<UiVertex>& vertices() const { return m_vertices; }
    const std::vector<Command>& commands() const { return m_commands; }
    /// The engine frame whose draws the batch holds.
    int64_t frame() const { return m_frame; }
    int quadCount() const { return static_cast<int>(m_vertices.size() / 6); }
    /// Drops all draws and clip rects.
    void Clear();

private:
    void BeginDraw(const std::shared_ptr<Texture>& texture, int vertexCount);

    std::vector<UiVertex> m_vertices;
    std::vector<Command> m_commands;
    std::vector<Rect> m_clipStack;
    int64_t m_frame = -1;
};

}  // namespace eng
