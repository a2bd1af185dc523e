#pragma once
// A 2D RGBA8 texture. The pixels stay in memory (so text atlases can change a
// sub-rectangle and headless runs work with no GL context); the renderer
// uploads them, or just the changed rows, the first time it draws with the
// texture after a change. A file that is missing or cannot be decoded logs
// one error naming the file and gives a plain white 1×1 texture instead.
// Textures are shared through std::shared_ptr; destroying one with a GL
// copy hands the GL name to the renderer for deletion. A deferred texture
// knows its size at once and draws its pixels only when they are first
// needed, so pictures a run never shows (all of them, headless) cost nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/bitmap.h"

namespace eng {

namespace internal {
class GpuTextures;
}

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

class Texture {
public:
    /// A texture of w × h pixels; `rgba` (w·h·4 bytes, first row on top) may
    /// be null for a transparent texture. Non-positive sizes assert.
    static std::shared_ptr<Texture> Create(int width, int height, const uint8_t* rgba = nullptr);
    static std::shared_ptr<Texture> FromBitmap(Bitmap bitmap);
    /// Loads a PNG/JPEG/BMP file. Missing or unreadable: logs one error naming
    /// the file and returns a white 1×1 texture (isFallback() is true).
    static std::shared_ptr<Texture> Load(const std::string& path);
    /// The shared plain white 1×1 texture (what "no texture" draws with).
    static const std::shared_ptr<Texture>& White();
    /// A width × height texture whose pixels `draw` makes the first time
    /// they are needed: the renderer's first draw with it, bitmap(), an edit,
    /// EnsureDrawn(), or DrawPending ahead of all that. `draw` returns
    /// width × height pixels (it asserts otherwise and keeps what it got;
    /// an empty picture becomes white 1×1). Non-positive sizes assert.
    static std::shared_ptr<Texture> Deferred(int width, int height, std::function<Bitmap()> draw);
    /// Draws deferred textures still waiting, the oldest first, until
    /// `budgetMs` of wall time has gone (at least one when any waits);
    /// returns how many it drew. A windowed game calls it once a frame so
    /// that its pictures are ready before a screen first shows them.
    static int DrawPending(double budgetMs);
    /// Deferred textures alive whose pixels are not drawn yet.
    static int PendingCount();
    /// Deferred textures drawn so far in this process (a run that shows no
    /// picture keeps it unchanged).
    static int64_t DeferredDrawCount();

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;

    int width() const { return m_bitmap.width; }
    int height() const { return m_bitmap.height; }
    /// The pixels (drawn first when the texture is deferred and not drawn yet).
    const Bitmap& bitmap() const {
        EnsureDrawn();
        return m_bitmap;
    }
    /// False while a deferred texture's pixels are not drawn yet.
    bool drawn() const { return !m_draw; }
    /// Draws a deferred texture's pixels now; nothing for any other.
    void EnsureDrawn() const {
        if (m_draw) DrawNow();
    }
    /// True when this stands in for a file that could not be loaded.
    bool isFallback() const { return m_fallback; }

    /// Replaces the pixels of the rectangle (x, y, w, h), y counted from the
    /// top row; `rgba` holds w·h·4 bytes. A rectangle outside the texture is
    /// clipped; nothing changes for an empty overlap.
    void UpdateSubRect(int x, int y, int w, int h, const uint8_t* rgba);
    /// Replaces all pixels and possibly the size.
    void SetPixels(Bitmap bitmap);

private:
    friend class internal::GpuTextures;
    Texture() = default;
    void DrawNow() const;

    // A deferred texture holds its declared size (transparent) until drawn.
    mutable Bitmap m_bitmap;
    mutable std::function<Bitmap()> m_draw;
    bool m_fallback = false;
    // GL side, handled by the renderer.
    uint32_t m_gpuContext = 0;  // context m_glName belongs to
    uint32_t m_glName = 0;
    mutable bool m_sizeChanged = true;
    mutable int m_dirtyY0 = 0, m_dirtyY1 = 0;  // rows [y0, y1) to upload
    FilterMode m_uploadedFilter = FilterMode::Bilinear;
    WrapMode m_uploadedWrap = WrapMode::Clamp;
};

}  // namespace eng
