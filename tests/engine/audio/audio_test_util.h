#pragma once
// Helpers shared by the audio tests: synthetic clips and WAV bytes.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace audio_test {

/// A mono sine clip: `seconds` long, amplitude `amplitude` of full scale.
inline eng::AudioClipPtr Tone(const std::string& name, double seconds, int rate = 44100, float amplitude = 0.5f,
                              double frequencyHz = 440.0) {
    const int frames = static_cast<int>(std::lround(seconds * rate));
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        samples[i] = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * frequencyHz * i / rate)));
    }
    return eng::AudioClip::FromSamples(name, rate, 1, std::move(samples));
}

inline void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xff));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
}
inline void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

struct WavFormat {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    std::vector<uint8_t> data;            ///< raw sample bytes
    bool listChunkFirst = false;          ///< an odd-sized chunk before "fmt "
    int64_t declaredDataSize = -1;        ///< overrides the data chunk size when ≥ 0
};

/// A RIFF WAVE file as bytes.
inline std::vector<uint8_t> WavBytes(const WavFormat& s) {
    std::vector<uint8_t> body;
    PutTag(body, "WAVE");
    if (s.listChunkFirst) {
        PutTag(body, "LIST");
        Put32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0});  // 3 bytes + pad
    }
    PutTag(body, "fmt ");
    Put32(body, 16);
    Put16(body, s.format);
    Put16(body, s.channels);
    Put32(body, s.rate);
    Put32(body, s.rate * s.channels * (s.bits / 8));
    Put16(body, static_cast<uint16_t>(s.channels * (s.bits / 8)));
    Put16(body, s.bits);
    PutTag(body, "data");
    Put32(body, s.declaredDataSize >= 0 ? static_cast<uint32_t>(s.declaredDataSize) : static_cast<uint32_t>(s.data.size()));
    body.insert(body.end(), s.data.begin(), s.data.end());
    std::vector<uint8_t> file;
    PutTag(file, "RIFF");
    Put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

}  // namespace audio_test
