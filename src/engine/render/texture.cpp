#include "engine/render/texture.h"

#include <algorithm>
#include <cstring>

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

Texture::~Texture() { internal::TrashTexture(m_glName, m_gpuContext); }

void Texture::UpdateSubRect(int x, int y, int w, int h, const uint8_t* rgba) {
    if (!rgba || w <= 0 || h <= 0) return;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width()), y1 = std::min(y + h, height());
    if (x1 <= x0 || y1 <= y0) return;
    const size_t rowBytes = static_cast<size_t>(x1 - x0) * 4;
    for (int row = y0; row < y1; ++row) {
        const uint8_t* src = rgba + (static_cast<size_t>(row - y) * static_cast<size_t>(w) + static_cast<size_t>(x0 - x)) * 4;
        uint8_t* dst = &m_bitmap.rgba[(static_cast<size_t>(row) * static_cast<size_t>(width()) + static_cast<size_t>(x0)) * 4];
        std::memcpy(dst, src, rowBytes);
    }
    if (m_dirtyY1 <= m_dirtyY0) {
        m_dirtyY0 = y0;
        m_dirtyY1 = y1;
    } else {
        m_dirtyY0 = std::min(m_dirtyY0, y0);
        m_dirtyY1 = std::max(m_dirtyY1, y1);
    }
}

void Texture::SetPixels(Bitmap bitmap) {
    if (bitmap.empty()) bitmap = Bitmap(1, 1, Color::White());
    m_sizeChanged = m_sizeChanged || bitmap.width != m_bitmap.width || bitmap.height != m_bitmap.height;
    m_bitmap = std::move(bitmap);
    m_dirtyY0 = 0;
    m_dirtyY1 = m_bitmap.height;
}

}  // namespace eng
