#pragma once
// An RGBA8 picture in memory (rows top to bottom) and its PNG file form:
// decoding PNG/JPEG files with stb_image, writing PNG with stb_image_write.
// Pure CPU work, usable headless; the GL side lives in the renderer.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

struct Bitmap {
    int width = 0;   ///< px
    int height = 0;  ///< px
    std::vector<uint8_t> rgba;  ///< width × height × 4 bytes, first row = top

    Bitmap() = default;
    Bitmap(int w, int h, Color fill = Color::Clear());

    bool empty() const { return width <= 0 || height <= 0; }
    /// Colour of pixel (x, y) counted from the top-left; out of range → clear.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    /// Reverses the row order (GL reads rows bottom-up).
    void FlipRows();

    /// Decodes an image file. On failure returns false and puts the reason,
    /// naming the file, in `error`.
    static bool Load(const std::string& path, Bitmap& out, std::string* error = nullptr);
    /// Writes a PNG; false (with the reason in `error`) when it cannot.
    bool SavePng(const std::string& path, std::string* error = nullptr) const;
};

/// 0..255 channel of a colour component in [0, 1] (rounded, clamped).
uint8_t ToByte(float v);

}  // namespace eng
