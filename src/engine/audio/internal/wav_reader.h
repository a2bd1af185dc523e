#pragma once
// RIFF WAVE parsing for AudioClip. Accepts PCM (format 1, or EXTENSIBLE with
// the PCM sub-format), 8-bit unsigned or 16-bit signed, 1 or 2 channels.
// Chunks other than "fmt " and "data" are skipped. A data chunk that claims
// more bytes than the file holds keeps the whole frames present (warning).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace eng::internal {

struct WavData {
    int frequency = 0;               ///< Hz
    int channels = 0;                ///< 1 or 2
    int bitsPerSample = 0;           ///< as stored: 8 or 16
    std::vector<int16_t> samples;    ///< interleaved, converted to signed 16-bit
    bool truncated = false;          ///< data chunk was cut short
};

/// Parses `bytes`. On failure returns false and sets `error` to what is wrong
/// (without the file name).
bool ParseWav(std::span<const uint8_t> bytes, WavData& out, std::string& error);

}  // namespace eng::internal
