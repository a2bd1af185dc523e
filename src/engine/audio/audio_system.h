#pragma once
// The audio module: owns the OpenAL device and context and mirrors every
// AudioSource onto pooled OpenAL sources once per frame (Render, phase 8,
// windowed and headless alike). Three outputs: the default device, a loopback
// device that renders the mix into memory (tests), or none. When the default
// device cannot be opened (a machine without a sound card) the game runs
// silently: sources keep their state on the clock and nothing fails.
// ALSOFT_DRIVERS=null in the environment gives a working silent device.
// Only this module calls OpenAL; one AudioSystem exists at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace eng {

namespace internal {
void FlushPendingReleases();
}

enum class AudioOutput {
    Default,   ///< the system's default playback device
    Loopback,  ///< ALC_SOFT_loopback: the mix is rendered on request (RenderLoopback)
    None,      ///< no device: silent, sources still keep time
};

struct AudioSystemConfig {
    AudioOutput output = AudioOutput::Default;
    int loopbackSampleRate = 44100;  ///< Hz, loopback only
    int maxVoices = 128;             ///< OpenAL sources in the pool; more voices play silently
};

class AudioSystem : public EngineModule {
public:
    explicit AudioSystem(AudioSystemConfig config = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* TryGet();

    /// The output actually open: None when the device failed to open.
    AudioOutput output() const { return m_output; }
    bool hasDevice() const { return m_device != nullptr; }
    const std::string& deviceName() const { return m_deviceName; }
    int sampleRate() const { return m_sampleRate; }  ///< Hz of the open device, 0 without one

    /// Phase 8: pushes every source's state (gain, pitch, play, pause, seek,
    /// end) to OpenAL and releases the voices that ended.
    void Render() override { Sync(); }
    /// Stops every OpenAL source (the device closes with the system).
    void Shutdown() override;
    /// The per-frame mirror, callable directly (tests, loading screens).
    void Sync();

    /// Loopback only: mixes `frames` frames of what plays now and returns
    /// them as interleaved stereo floats (L, R, …) in [-1, 1]. Playback
    /// advances by exactly that much. Empty when not in loopback mode.
    std::vector<float> RenderLoopback(int frames);

    /// OpenAL sources currently bound to voices.
    int activeVoiceCount() const { return m_activeVoices; }

private:
    friend void internal::FlushPendingReleases();
    bool OpenDefault();
    bool OpenLoopback();
    void Close();
    unsigned AcquireSource();
    void ReleaseSource(unsigned source);
    unsigned BufferFor(const class AudioClip& clip);

    AudioSystemConfig m_config;
    AudioOutput m_output = AudioOutput::None;
    void* m_device = nullptr;   // ALCdevice*
    void* m_context = nullptr;  // ALCcontext*
    std::string m_deviceName;
    int m_sampleRate = 0;
    uint64_t m_generation = 0;
    std::vector<unsigned> m_freeSources;
    int m_createdSources = 0;
    int m_activeVoices = 0;
    void* m_renderSamples = nullptr;  // LPALCRENDERSAMPLESSOFT
};

}  // namespace eng
