/*
 * Gathers quads and triangle lists into one growing vertex array, with commands that each cover a
 * consecutive range of it. Both quad overloads and DrawTriangles go through BeginDraw, which
 * extends or opens a command before the caller appends exactly the vertices it announced. The clip
 * stack is separate: a new frame drops the draws but not the clips, so pushes and pops have to
 * balance.
 */
#include "engine/render/ui_batch.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace eng {

UiBatch& UiBatch::Get() {
    static UiBatch batch;
    return batch;
}

void UiBatch::Clear() {
    m_vertices.clear();
    m_commands.clear();
    m_clipStack.clear();
}

// Has to run before the vertices are appended, because firstVertex is the array's size at this
// moment. Two quads with the same texture and clip make one command of 12 vertices; a third with
// another texture opens a command at firstVertex 12.
void UiBatch::BeginDraw(const std::shared_ptr<Texture>& texture, int vertexCount) {
    const int64_t now = Time::frameCount();
    if (now != m_frame) {
        m_vertices.clear();
        m_commands.clear();
        m_frame = now;
    }
    const std::shared_ptr<Texture>& tex = texture ? texture : Texture::White();
    const bool clipped = !m_clipStack.empty();
    const Rect clip = clipped ? m_clipStack.back() : Rect{};
    if (!m_commands.empty()) {
        Command& last = m_commands.back();
        // Only the last command can grow: its range ends where the array ends, and joining an
        // earlier one would also change the draw order.
        if (last.texture == tex && last.clipped == clipped && (!clipped || last.clip == clip)) {
            last.vertexCount += vertexCount;
            return;
        }
    }
    Command c;
    c.texture = tex;
    c.clip = clip;
    c.clipped = clipped;
    c.firstVertex = static_cast<int>(m_vertices.size());
    c.vertexCount = vertexCount;
    m_commands.push_back(std::move(c));
}

void UiBatch::DrawQuad(const Rect& rect, const Rect& uv, Color color, const std::shared_ptr<Texture>& texture,
                       float rotationDegrees, Vec2 pivot) {
    std::array<Vec2, 4> corners = {Vec2{rect.xMin(), rect.yMin()}, Vec2{rect.xMin(), rect.yMax()},
                                   Vec2{rect.xMax(), rect.yMax()}, Vec2{rect.xMax(), rect.yMin()}};
    if (rotationDegrees != 0.f) {
        const Vec2 p{rect.x + pivot.x * rect.width, rect.y + pivot.y * rect.height};
        for (Vec2& c : corners) c = p + Rotate(c - p, rotationDegrees);
    }
    const std::array<Vec2, 4> uvs = {Vec2{uv.xMin(), uv.yMin()}, Vec2{uv.xMin(), uv.yMax()},
                                     Vec2{uv.xMax(), uv.yMax()}, Vec2{uv.xMax(), uv.yMin()}};
    DrawQuad(corners, uvs, color, texture);
}

void UiBatch::DrawQuad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, Color color,
                       const std::shared_ptr<Texture>& texture) {
    BeginDraw(texture, 6);
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int i : kOrder) m_vertices.push_back({corners[static_cast<size_t>(i)], uvs[static_cast<size_t>(i)], color});
}

void UiBatch::DrawTriangles(std::span<const UiVertex> vertices, const std::shared_ptr<Texture>& texture) {
    // 8 vertices give n = 6. With n = 0 the return comes before BeginDraw, so no empty command is
    // made.
    const size_t n = vertices.size() - vertices.size() % 3;
    if (n == 0) return;
    BeginDraw(texture, static_cast<int>(n));
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(n));
}

void UiBatch::PushClipRect(const Rect& pixels) {
    // Storing the intersection means a nested clip can only shrink, and a pop brings the outer
    // clip back without recomputing it.
    m_clipStack.push_back(m_clipStack.empty() ? pixels : m_clipStack.back().Intersect(pixels));
}

void UiBatch::PopClipRect() {
    ENG_ASSERT(!m_clipStack.empty(), "PopClipRect without a matching PushClipRect");
    if (!m_clipStack.empty()) m_clipStack.pop_back();
}

}  // namespace eng
