// Draws the game's application icon as a PNG of a given size: a rounded
// square of evening sky, a green crest with a red car on its top. The same
// picture as crestline.svg, drawn in code so the build needs no SVG renderer.
// Usage: crestline_icon SIZE OUT.png

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

struct Rgba {
    float r, g, b, a;
};

// The picture on a 0..1 square (y down); returns the colour at one point.
Rgba Sample(float x, float y) {
    const float corner = 0.18f;
    const float cx = std::clamp(x, corner, 1.0f - corner);
    const float cy = std::clamp(y, corner, 1.0f - corner);
    if (std::hypot(x - cx, y - cy) > corner) return {0, 0, 0, 0};

    // The crest: a smooth hill peaking a little left of the middle.
    const float hill = 0.68f - 0.22f * std::exp(-std::pow((x - 0.45f) / 0.28f, 2.0f));
    // The car: body and cabin resting on the crest, two wheels.
    const float carX = 0.45f, carY = 0.46f - 0.005f;
    const float wheelR = 0.055f;
    for (float wx : {carX - 0.12f, carX + 0.12f}) {
        if (std::hypot(x - wx, y - (carY - 0.01f)) < wheelR) {
            return std::hypot(x - wx, y - (carY - 0.01f)) < wheelR * 0.45f
                       ? Rgba{0.75f, 0.75f, 0.78f, 1}
                       : Rgba{0.1f, 0.1f, 0.12f, 1};
        }
    }
    if (x > carX - 0.19f && x < carX + 0.19f && y > carY - 0.11f && y < carY - 0.03f)
        return {0.86f, 0.16f, 0.14f, 1};
    if (x > carX - 0.09f && x < carX + 0.07f && y > carY - 0.18f && y <= carY - 0.11f) {
        return (x > carX - 0.07f && x < carX + 0.05f && y > carY - 0.16f)
                   ? Rgba{0.7f, 0.85f, 0.95f, 1}
                   : Rgba{0.86f, 0.16f, 0.14f, 1};
    }
    if (y > hill) {
        const float t = std::clamp((y - hill) / 0.3f, 0.0f, 1.0f);
        return {0.20f - 0.08f * t, 0.62f - 0.2f * t, 0.24f - 0.08f * t, 1};
    }
    // Sky: orange at the horizon to deep blue at the top; a pale sun.
    if (std::hypot(x - 0.78f, y - 0.28f) < 0.09f) return {1.0f, 0.93f, 0.62f, 1};
    const float t = std::clamp(y / 0.7f, 0.0f, 1.0f);
    return {0.16f + 0.8f * t, 0.32f + 0.4f * t, 0.62f - 0.2f * t, 1};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SIZE OUT.png\n", argv[0]);
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 8 || size > 1024) {
        std::fprintf(stderr, "%s: size must be 8..1024\n", argv[0]);
        return 2;
    }
    const int ss = 4;  // 4x4 samples a pixel for smooth edges
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < ss; ++sy) {
                for (int sx = 0; sx < ss; ++sx) {
                    const Rgba c =
                        Sample((px + (sx + 0.5f) / ss) / size, (py + (sy + 0.5f) / ss) / size);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            unsigned char* out = &pixels[(static_cast<size_t>(py) * size + px) * 4];
            const float n = static_cast<float>(ss * ss);
            out[0] = static_cast<unsigned char>(std::lround(a > 0 ? 255.0f * r / a : 0));
            out[1] = static_cast<unsigned char>(std::lround(a > 0 ? 255.0f * g / a : 0));
            out[2] = static_cast<unsigned char>(std::lround(a > 0 ? 255.0f * b / a : 0));
            out[3] = static_cast<unsigned char>(std::lround(255.0f * a / n));
        }
    }
    if (!stbi_write_png(argv[2], size, size, 4, pixels.data(), size * 4)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
