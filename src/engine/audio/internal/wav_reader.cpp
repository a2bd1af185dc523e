/*
 * Turns a RIFF WAVE image in memory into interleaved signed 16-bit samples. ParseWav checks the
 * 12-byte file header, then walks the chunks: "fmt " fills in and validates the layout, and the
 * first "data" chunk after it is converted and ends the parse. Failure is reported through the
 * return value and the error text, and the output may then be partly filled.
 */
#include "engine/audio/internal/wav_reader.h"

#include <cstring>

namespace eng::internal {
namespace {

// Builds the little-endian value byte by byte, so alignment and host byte order do not matter. The
// caller must have checked that the bytes exist.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

bool ParseWav(std::span<const uint8_t> bytes, WavData& out, std::string& error) {
    out = WavData{};
    const size_t size = bytes.size();
    const uint8_t* b = bytes.data();
    if (size < 12 || !Tag(b, "RIFF") || !Tag(b + 8, "WAVE")) {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = b + pos;
        const uint32_t chunkSize = U32(chunk + 4);
        const size_t bodyStart = pos + 8;
        const size_t available = size - bodyStart;
        if (Tag(chunk, "fmt ")) {
            // Checks both the claimed size and the bytes really present, as either may be too
            // small for the 16 bytes read below.
            if (chunkSize < 16 || available < 16) {
                error = "\"fmt \" chunk too short";
                return false;
            }
            const uint8_t* f = b + bodyStart;
            uint16_t format = U16(f);
            out.channels = U16(f + 2);
            out.frequency = static_cast<int>(U32(f + 4));
            out.bitsPerSample = U16(f + 14);
            // If the extension is too short, the format stays 0xFFFE and is rejected below as not
            // PCM.
            if (format == kFormatExtensible && chunkSize >= 40 && available >= 40) {
                format = U16(f + 24);  // first two bytes of the sub-format GUID
            }
            if (format != kFormatPcm) {
                error = "unsupported encoding " + std::to_string(format) + " (only PCM)";
                return false;
            }
            if (out.channels != 1 && out.channels != 2) {
                error = "unsupported channel count " + std::to_string(out.channels) + " (mono or stereo only)";
                return false;
            }
            if (out.bitsPerSample != 8 && out.bitsPerSample != 16) {
                error = "unsupported sample size " + std::to_string(out.bitsPerSample) + " bits (8 or 16 only)";
                return false;
            }
            // A stored rate of 2^31 or more turns negative in the cast to int and is caught here
            // too.
            if (out.frequency <= 0 || out.frequency > 384000) {
                error = "bad sample rate " + std::to_string(out.frequency);
                return false;
            }
            haveFormat = true;
        } else if (Tag(chunk, "data")) {
            if (!haveFormat) {
                error = "\"data\" chunk before \"fmt \" chunk";
                return false;
            }
            size_t dataBytes = chunkSize;
            if (dataBytes > available) {
                dataBytes = available;
                out.truncated = true;
            }
            const size_t bytesPerFrame = static_cast<size_t>(out.channels) * (out.bitsPerSample / 8);
            // Only whole frames are kept. With 16-bit stereo a frame is 4 bytes, so 10 bytes give
            // 2 frames and the 2 left over set truncated. The divisor cannot be 0, because "fmt "
            // has already limited channels and sample size.
            const size_t frames = dataBytes / bytesPerFrame;
            if (frames * bytesPerFrame != dataBytes) out.truncated = true;
            const size_t count = frames * out.channels;
            out.samples.resize(count);
            const uint8_t* d = b + bodyStart;
            if (out.bitsPerSample == 16) {
                for (size_t i = 0; i < count; ++i) out.samples[i] = static_cast<int16_t>(U16(d + 2 * i));
            } else {
                // Unsigned 8-bit audio has its silence at 128: 0 becomes -32768, 128 becomes 0 and
                // 255 becomes 32512.
                for (size_t i = 0; i < count; ++i) out.samples[i] = static_cast<int16_t>((static_cast<int>(d[i]) - 128) * 256);
            }
            return true;
        }
        // Chunks are padded to an even size.
        const size_t next = bodyStart + static_cast<size_t>(chunkSize) + (chunkSize & 1u);
        // Stops if the sum wrapped around where size_t is 32 bits wide, which could otherwise loop
        // forever. A size that merely runs past the end finishes the loop by its own condition.
        if (next <= pos) break;
        pos = next;
    }
    error = haveFormat ? "no \"data\" chunk" : "no \"fmt \" chunk";
    return false;
}

}  // namespace eng::internal
