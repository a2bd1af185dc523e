/*
 * Keeps a texture's pixels in CPU memory and records which rows changed and whether the size did.
 * A deferred texture starts with only a size and a drawing function, and joins a waiting list
 * shared by all textures. DrawPending works through that list in order within a time budget, while
 * DrawNow turns a single function into pixels. The list holds weak pointers, so waiting keeps no
 * texture alive. Nothing here locks the list or the draw counter, so calls that use them must not
 * overlap between threads.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>

#include "engine/core/log.h"
#include "engine/render/internal/gpu_trash.h"

namespace eng {

std::shared_ptr<Texture> Texture::Create(int width, int height, const uint8_t* rgba) {
    ENG_ASSERT(width > 0 && height > 0, "Texture::Create needs a positive size");
    auto texture = std::shared_ptr<Texture>(new Texture());
    texture->m_bitmap = Bitmap(std::max(width, 1), std::max(height, 1));
    if (rgba) std::memcpy(texture->m_bitmap.rgba.data(), rgba, texture->m_bitmap.rgba.size());
    return texture;
}

std::shared_ptr<Texture> Texture::FromBitmap(Bitmap bitmap) {
    auto texture = std::shared_ptr<Texture>(new Texture());
    texture->SetPixels(std::move(bitmap));
    return texture;
}

// A failed load still gives a usable 1 × 1 texture, named after the path and marked by m_fallback,
// so callers need no null check.
std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    Bitmap bitmap;
    std::string error;
    if (!Bitmap::Load(path, bitmap, &error)) {
        LogError(error + "; using a plain white texture instead");
        const uint8_t white[4] = {255, 255, 255, 255};
        auto texture = Create(1, 1, white);
        texture->name = path;
        texture->m_fallback = true;
        return texture;
    }
    auto texture = FromBitmap(std::move(bitmap));
    texture->name = path;
    return texture;
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        const uint8_t px[4] = {255, 255, 255, 255};
        auto t = Create(1, 1, px);
        t->name = "White";
        return t;
    }();
    return white;
}

namespace {

int64_t g_deferredDraws = 0;

/// Deferred textures in the order they were made; drawn or dead ones are
/// dropped as DrawPending meets them.
std::deque<std::weak_ptr<Texture>>& Waiting() {
    static std::deque<std::weak_ptr<Texture>> waiting;
    return waiting;
}

/// Drops the drawn and dead entries once the list has doubled since the
/// last time, so a run that never draws ahead (headless) keeps it small.
void Remember(const std::shared_ptr<Texture>& texture) {
    static size_t compactAt = 256;
    auto& waiting = Waiting();
    if (waiting.size() >= compactAt) {
        waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                     [](const std::weak_ptr<Texture>& w) {
                                         const auto t = w.lock();
                                         return !t || t->drawn();
                                     }),
                      waiting.end());
        // With 200 entries left the next clean-up comes at 400; with 50 left it comes at 256, the
        // minimum. Doubling keeps the average cost of an insertion small.
        compactAt = std::max<size_t>(256, waiting.size() * 2);
    }
    waiting.push_back(texture);
}

}  // namespace

std::shared_ptr<Texture> Texture::Deferred(int width, int height, std::function<Bitmap()> draw) {
    ENG_ASSERT(width > 0 && height > 0, "Texture::Deferred needs a positive size");
    ENG_ASSERT(static_cast<bool>(draw), "Texture::Deferred needs a drawing function");
    auto texture = std::shared_ptr<Texture>(new Texture());
    // Only the size until drawn: the pixel memory comes with the drawing.
    texture->m_bitmap.width = std::max(width, 1);
    texture->m_bitmap.height = std::max(height, 1);
    if (draw) {
        texture->m_draw = std::move(draw);
        Remember(texture);
    } else {
        texture->m_bitmap = Bitmap(texture->m_bitmap.width, texture->m_bitmap.height);
    }
    return texture;
}

// Runs the stored function once and puts its picture in place of the size-only bitmap. It can be
// const because the members it changes are mutable.
void Texture::DrawNow() const {
    // Taken first: a drawing that reads this texture sees it drawn (transparent).
    std::function<Bitmap()> draw = std::move(m_draw);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    m_draw = nullptr;
    ++g_deferredDraws;
    const int width = m_bitmap.width, height = m_bitmap.height;
    m_bitmap = Bitmap(width, height);
    Bitmap picture = draw();
    ENG_ASSERT(picture.width == width && picture.height == height,
               "a deferred texture's drawing must give the size the texture was made with");
    // An empty picture, or one whose byte count does not match its size, becomes a single white
    // pixel, so the stored bitmap always has width × height × 4 bytes.
    if (picture.empty() || picture.rgba.size() != static_cast<size_t>(picture.width) *
                                                      static_cast<size_t>(picture.height) * 4)
        picture = Bitmap(1, 1, Color::White());
    // Combined with the old value, so an earlier size change that is still recorded is not lost.
    m_sizeChanged = m_sizeChanged || picture.width != width || picture.height != height;
    m_bitmap = std::move(picture);
    m_dirtyY0 = 0;
    m_dirtyY1 = m_bitmap.height;
}

int Texture::DrawPending(double budgetMs) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto& waiting = Waiting();
    int drawn = 0;
    while (!waiting.empty()) {
        const std::shared_ptr<Texture> texture = waiting.front().lock();
        // Removed before drawing, because the drawing function may itself create deferred textures
        // and so change this list.
        waiting.pop_front();
        if (!texture || texture->drawn()) continue;
        // The time is checked only between drawings, and the first is always made. With a 3 ms
        // budget and drawings of 2 ms each, two are drawn and the third goes back to the front,
        // keeping its turn.
        if (drawn > 0 &&
            std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budgetMs) {
            waiting.push_front(texture);
            break;
        }
        texture->DrawNow();
        ++drawn;
    }
    return drawn;
}

int Texture::PendingCount() {
    int count = 0;
    for (const std::weak_ptr<Texture>& w : Waiting())
        if (const auto texture = w.lock(); texture && !texture->drawn()) ++count;
    return count;
}

int64_t Texture::DeferredDrawCount() {
    return g_deferredDraws;
}

Texture::~Texture() { internal::TrashTexture(m_glName, m_gpuContext); }

void Texture::UpdateSubRect(int x, int y, int w, int h, const uint8_t* rgba) {
    if (!rgba || w <= 0 || h <= 0) return;
    // Pixels must exist before a part of them is overwritten; a drawing made later would replace
    // the update.
    EnsureDrawn();
    // Clips the rectangle to the texture: x = -2 with w = 5 leaves columns 0 to 2, which is 12
    // bytes a row, read from source column 2.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width()), y1 = std::min(y + h, height());
    if (x1 <= x0 || y1 <= y0) return;
    const size_t rowBytes = static_cast<size_t>(x1 - x0) * 4;
    for (int row = y0; row < y1; ++row) {
        // Source rows stay w pixels apart however much was clipped.
        const uint8_t* src = rgba + (static_cast<size_t>(row - y) * static_cast<size_t>(w) + static_cast<size_t>(x0 - x)) * 4;
        uint8_t* dst = &m_bitmap.rgba[(static_cast<size_t>(row) * static_cast<size_t>(width()) + static_cast<size_t>(x0)) * 4];
        std::memcpy(dst, src, rowBytes);
    }
    // An empty range means no rows are marked. Otherwise one range grows to cover both updates:
    // rows 2–4 and 10–12 become 2–12, including the untouched rows between.
    if (m_dirtyY1 <= m_dirtyY0) {
        m_dirtyY0 = y0;
        m_dirtyY1 = y1;
    } else {
        m_dirtyY0 = std::min(m_dirtyY0, y0);
        m_dirtyY1 = std::max(m_dirtyY1, y1);
    }
}

void Texture::SetPixels(Bitmap bitmap) {
    m_draw = nullptr;  // replaced before it was drawn: the drawing is not needed
    if (bitmap.empty()) bitmap = Bitmap(1, 1, Color::White());
    // Compared before the move below replaces the old bitmap; for an undrawn deferred texture that
    // is the size it was made with.
    m_sizeChanged = m_sizeChanged || bitmap.width != m_bitmap.width || bitmap.height != m_bitmap.height;
    m_bitmap = std::move(bitmap);
    m_dirtyY0 = 0;
    m_dirtyY1 = m_bitmap.height;
}

}  // namespace eng
