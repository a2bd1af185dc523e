#pragma once
// Sound data in memory: interleaved 16-bit PCM, mono or stereo, loaded from a
// RIFF WAV file (PCM 8- or 16-bit). Clips are shared (AudioClipPtr) between
// the sound library and the sources playing them. The OpenAL buffer is made
// lazily by the audio system the first time a device plays the clip.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eng {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioClip {
public:
    /// Reads a WAV file; the clip's name is the file name without folder and
    /// extension ("sounds/Diamond.wav" → "Diamond"). A missing or unreadable
    /// file logs one error naming the file and yields a silent clip (length 0).
    static AudioClipPtr Load(const std::string& path);
    /// The same with the clip's name given (the sound library's name for it).
    static AudioClipPtr Load(const std::string& path, std::string name);
    /// Parses WAV bytes; `source` names them in the error message.
    static AudioClipPtr FromWavBytes(std::string name, std::span<const uint8_t> bytes, const std::string& source);
    /// A clip from interleaved samples. `channels` must be 1 or 2 and
    /// `frequency` positive; a trailing partial frame is dropped.
    static AudioClipPtr FromSamples(std::string name, int frequency, int channels, std::vector<int16_t> samples);
    /// An empty clip: plays nothing, length 0.
    static AudioClipPtr Silent(std::string name);

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

    const std::string& name() const { return m_name; }
    int frequency() const { return m_frequency; }  ///< Hz
    int channels() const { return m_channels; }    ///< 1 or 2
    int64_t samples() const;                       ///< frames (samples per channel)
    float length() const;                          ///< s
    double lengthAsDouble() const;                 ///< s
    /// Interleaved signed 16-bit samples (L, R, L, R… for stereo).
    const std::vector<int16_t>& data() const { return m_data; }
    bool empty() const { return m_data.empty(); }

private:
    AudioClip() = default;
    friend class AudioSystem;

    std::string m_name;
    int m_frequency = 44100;
    int m_channels = 1;
    std::vector<int16_t> m_data;
    // OpenAL buffer of the device generation that made it (0: none yet).
    mutable unsigned m_alBuffer = 0;
    mutable uint64_t m_alGeneration = 0;
};

}  // namespace eng
