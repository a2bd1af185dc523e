/*
 * Turns WAV files, WAV bytes or raw samples into shared clips. Load reads the file and passes its
 * bytes to FromWavBytes, which parses them and passes the samples to FromSamples. If opening or
 * parsing fails, the error is logged and a silent clip comes back, so callers never get a null
 * pointer.
 */
#include "engine/audio/audio_clip.h"

#include <filesystem>
#include <fstream>

#include "engine/audio/internal/audio_device_state.h"
#include "engine/audio/internal/wav_reader.h"
#include "engine/core/log.h"

namespace eng {

AudioClipPtr AudioClip::Load(const std::string& path) {
    return Load(path, std::filesystem::path(path).stem().string());
}

AudioClipPtr AudioClip::Load(const std::string& path, std::string name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError(Str("AudioClip: cannot open \"", path, "\"; the sound \"", name, "\" will be silent"));
        return Silent(name);
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromWavBytes(std::move(name), bytes, path);
}

AudioClipPtr AudioClip::FromWavBytes(std::string name, std::span<const uint8_t> bytes, const std::string& source) {
    internal::WavData wav;
    std::string error;
    if (!internal::ParseWav(bytes, wav, error)) {
        LogError(Str("AudioClip: \"", source, "\": ", error, "; the sound \"", name, "\" will be silent"));
        return Silent(std::move(name));
    }
    if (wav.truncated) {
        // The sample count covers all channels, so dividing by the channel count gives frames.
        LogWarning(Str("AudioClip: \"", source, "\": data chunk is cut short; keeping the ",
                       wav.samples.size() / wav.channels, " whole frames present"));
    }
    return FromSamples(std::move(name), wav.frequency, wav.channels, std::move(wav.samples));
}

AudioClipPtr AudioClip::FromSamples(std::string name, int frequency, int channels, std::vector<int16_t> samples) {
    ENG_ASSERT(channels == 1 || channels == 2, "pass 1 (mono) or 2 (stereo) channels");
    ENG_ASSERT(frequency > 0, "pass a positive sample rate in Hz");
    AudioClipPtr clip(new AudioClip());
    clip->m_name = std::move(name);
    // These fallbacks keep the divisors in samples() and lengthAsDouble() above zero even where
    // the asserts do not stop the program.
    clip->m_frequency = frequency > 0 ? frequency : 44100;
    clip->m_channels = channels == 2 ? 2 : 1;
    // Drops a trailing partial frame: 5 stereo samples become 5 - 5 % 2 = 4, or two whole frames.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(clip->m_channels));
    clip->m_data = std::move(samples);
    return clip;
}

AudioClipPtr AudioClip::Silent(std::string name) {
    AudioClipPtr clip(new AudioClip());
    clip->m_name = std::move(name);
    return clip;
}

AudioClip::~AudioClip() {
    // The generation goes along so the buffer can be matched to the device that made it.
    if (m_alBuffer != 0) internal::ReleaseAlBuffer(m_alBuffer, m_alGeneration);
}

int64_t AudioClip::samples() const { return static_cast<int64_t>(m_data.size()) / m_channels; }

// For example, 88200 stereo samples are 44100 frames, which last 1 s at 44100 Hz.
double AudioClip::lengthAsDouble() const { return static_cast<double>(samples()) / m_frequency; }

float AudioClip::length() const { return static_cast<float>(lengthAsDouble()); }

}  // namespace eng
