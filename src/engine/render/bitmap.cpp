// The one translation unit that compiles the stb image codecs.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#include "engine/render/bitmap.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#endif
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace eng {

uint8_t ToByte(float v) {
    const float c = Clamp01(v);
    return static_cast<uint8_t>(c * 255.f + 0.5f);
}

Bitmap::Bitmap(int w, int h, Color fill) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
    // Negative sizes have already become 0. Each factor is widened before multiplying so that a
    // large picture does not overflow int.
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], px, 4);
}

Color Bitmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    // Rows are packed without padding: in a picture 4 pixels wide, pixel (1, 2) starts at byte (2
    // * 4 + 1) * 4 = 36.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Bitmap::SetPixel(int x, int y, Color c) {
    // Writes outside the picture are dropped, so drawing code may run over the edges.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Bitmap::FlipRows() {
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(stride);
    // Stopping at half the height swaps each pair once; going on would swap them back. With 5
    // rows, 0 and 1 trade places with 4 and 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &rgba[static_cast<size_t>(y) * stride];
        uint8_t* b = &rgba[static_cast<size_t>(height - 1 - y) * stride];
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

bool Bitmap::Load(const std::string& path, Bitmap& out, std::string* error) {
    std::error_code ec;
    // Checked apart from decoding so that a missing file gets its own message. The error_code
    // overload reports trouble as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (error) *error = "Image file not found: " + path;
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb deliver RGBA whatever the file holds, matching the four bytes per
    // pixel of rgba; channels receives the file's own count and is not used.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = "Image file could not be decoded: " + path + " (" + stbi_failure_reason() + ")";
        return false;
    }
    // `out` is touched only after decoding succeeded, so a failed load leaves the caller's picture
    // as it was.
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

bool Bitmap::SavePng(const std::string& path, std::string* error) const {
    if (empty()) {
        if (error) *error = "Nothing to write to " + path + ": the image is empty";
        return false;
    }
    // Cleared so that a nonzero value after the call does not stem from some earlier failure; the
    // message adds the system's reason only when there is one.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "Could not write PNG " + path + (errno ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    return true;
}

}  // namespace eng
