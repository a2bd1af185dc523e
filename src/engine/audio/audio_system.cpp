/*
 * Opens one OpenAL device, real or loopback, and copies the clock-based state of the audio sources
 * onto a pool of OpenAL sources. Sync drives it: queued releases go back to the pool, each source
 * drops its finished voices, and the remaining voices get a source from AcquireSource and a buffer
 * from BufferFor. Clips and sources hand their OpenAL names back through the internal functions,
 * which find the live system through g_system. A generation number stamped beside each name tells
 * whether it belongs to the open device, so names left from a closed one are ignored.
 */
#include "engine/audio/audio_system.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <utility>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/internal/audio_device_state.h"
#include "engine/core/log.h"

namespace eng {
namespace {

AudioSystem* g_system = nullptr;
// Starts at 1 because 0 means no device. Each successful open takes the next value, so a stamp
// from an earlier device cannot match.
uint64_t g_nextGeneration = 1;

// Per open device: buffers made for clips and sources waiting to be stopped.
struct DeviceObjects {
    uint64_t generation = 0;
    std::vector<ALuint> buffers;
    // Holds the bound and the free sources alike, so Close can delete them without asking the
    // voices.
    std::vector<ALuint> allSources;
    // A source waiting here still counts in m_activeVoices and cannot be reused until
    // FlushPendingReleases pools it.
    std::vector<ALuint> pendingRelease;
};
DeviceObjects& Objects() {
    static DeviceObjects objects;
    return objects;
}

ALCdevice* Device(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Context(void* p) { return static_cast<ALCcontext*>(p); }

}  // namespace

namespace internal {

uint64_t CurrentAudioGeneration() { return (g_system && g_system->hasDevice()) ? Objects().generation : 0; }

void FlushPendingReleases();

void ReleaseAlBuffer(unsigned buffer, uint64_t generation) {
    // The same number may name a different buffer on a newer device, so a stale stamp must not
    // reach alDeleteBuffers.
    if (generation == 0 || generation != CurrentAudioGeneration()) return;
    FlushPendingReleases();  // a dropped voice may still hold the buffer
    DeviceObjects& objects = Objects();
    const auto it = std::find(objects.buffers.begin(), objects.buffers.end(), buffer);
    if (it == objects.buffers.end()) return;
    objects.buffers.erase(it);
    ALuint name = buffer;
    alDeleteBuffers(1, &name);
}

void QueueAlSourceRelease(unsigned source, uint64_t generation) {
    // Source 0 is a voice that was never bound. The call only records the name; the stop happens
    // in the next flush.
    if (source == 0 || generation == 0 || generation != CurrentAudioGeneration()) return;
    Objects().pendingRelease.push_back(source);
}

}  // namespace internal

// m_output stays None unless an open succeeds, so output() reports what was really opened and not
// what was requested. The config is kept as a copy because AcquireSource may lower maxVoices
// later.
AudioSystem::AudioSystem(AudioSystemConfig config) : m_config(config) {
    ENG_ASSERT(g_system == nullptr, "create one AudioSystem at a time; destroy the old one first");
    g_system = this;
    switch (config.output) {
        case AudioOutput::Default:
            if (OpenDefault()) m_output = AudioOutput::Default;
            break;
        case AudioOutput::Loopback:
            if (OpenLoopback()) m_output = AudioOutput::Loopback;
            break;
        case AudioOutput::None:
            break;
    }
    if (m_device) {
        LogInfo(Str("Audio: output \"", m_deviceName, "\" at ", m_sampleRate, " Hz"));
    } else {
        LogInfo("Audio: no output device; sounds are silent");
    }
}

AudioSystem::~AudioSystem() {
    Close();
    if (g_system == this) g_system = nullptr;
}

AudioSystem* AudioSystem::TryGet() { return g_system; }

bool AudioSystem::OpenDefault() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        LogWarning("Audio: the default audio device could not be opened (no sound card?); the game runs silently");
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // Creating the context and making it current can fail separately, so the cleanup destroys a
    // context only if there is one, and does so before closing its device.
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        LogWarning("Audio: no OpenAL context on the default device; the game runs silently");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    m_device = device;
    m_context = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    m_deviceName = name ? name : "default";
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    m_sampleRate = rate;
    m_generation = g_nextGeneration++;
    // Starts with empty lists under the new generation, so they hold names of this device only.
    Objects() = DeviceObjects{m_generation, {}, {}, {}};
    alDistanceModel(AL_NONE);
    return true;
}

bool AudioSystem::OpenLoopback() {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) {
        LogError("Audio: this OpenAL has no ALC_SOFT_loopback; loopback output unavailable");
        return false;
    }
    // The loopback functions belong to an extension, so they are looked up at run time and checked
    // before use.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) {
        LogError("Audio: ALC_SOFT_loopback functions missing; loopback output unavailable");
        return false;
    }
    ALCdevice* device = open(nullptr);
    if (device == nullptr) {
        LogError("Audio: the loopback device could not be opened");
        return false;
    }
    const int rate = m_config.loopbackSampleRate > 0 ? m_config.loopbackSampleRate : 44100;
    if (supported(device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) == ALC_FALSE) {
        LogError(Str("Audio: loopback cannot render stereo float at ", rate, " Hz"));
        alcCloseDevice(device);
        return false;
    }
    // Key and value pairs closed by a 0. The format must match what RenderLoopback allocates: two
    // floats per frame.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, rate, 0};
    ALCcontext* context = alcCreateContext(device, attrs);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        LogError("Audio: no OpenAL context on the loopback device");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    m_device = device;
    m_context = context;
    m_deviceName = "loopback";
    m_sampleRate = rate;
    m_renderSamples = reinterpret_cast<void*>(render);
    m_generation = g_nextGeneration++;
    Objects() = DeviceObjects{m_generation, {}, {}, {}};
    alDistanceModel(AL_NONE);
    return true;
}

// Tears down in dependency order: voices forget their names, sources are deleted before the
// buffers they may still hold, and the context is released before it is destroyed and its device
// closed. Does nothing without a device.
void AudioSystem::Close() {
    if (!m_device) return;
    DeviceObjects& objects = Objects();
    // Sources keep their clock state; they bind again if a device opens.
    auto forget = [](internal::AudioVoice& v) {
        v.alSource = 0;
        v.alGeneration = 0;
        // Makes the next bind start from the clock position instead of assuming the sound is
        // already running.
        v.alRestart = true;
    };
    for (AudioSource* source : AudioSource::All()) {
        forget(source->m_main);
        for (auto& v : source->m_oneShots) forget(v);
    }
    for (ALuint s : objects.allSources) alSourceStop(s);
    if (!objects.allSources.empty()) alDeleteSources(static_cast<ALsizei>(objects.allSources.size()), objects.allSources.data());
    if (!objects.buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(objects.buffers.size()), objects.buffers.data());
    objects = DeviceObjects{};
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(m_context));
    alcCloseDevice(Device(m_device));
    m_context = nullptr;
    m_device = nullptr;
    m_renderSamples = nullptr;
    m_freeSources.clear();
    m_createdSources = 0;
    m_activeVoices = 0;
    m_output = AudioOutput::None;
}

void internal::FlushPendingReleases() {
    // Without a device the queued names mean nothing, so they are dropped with no OpenAL call.
    if (!g_system || !g_system->hasDevice()) {
        Objects().pendingRelease.clear();
        return;
    }
    std::vector<ALuint> pending;
    pending.swap(Objects().pendingRelease);
    for (ALuint s : pending) g_system->ReleaseSource(s);
}

// Reuses a pooled source first and generates a new one only below maxVoices. A result of 0 is not
// an error for the caller: the voice stays unbound and Sync tries again on its next pass.
unsigned AudioSystem::AcquireSource() {
    ALuint source = 0;
    if (!m_freeSources.empty()) {
        source = m_freeSources.back();
        m_freeSources.pop_back();
    } else if (m_createdSources < m_config.maxVoices) {
        // Clears any older error, so the check below speaks for alGenSources alone.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR || source == 0) {
            LogOnce(LogLevel::Warning, Str("Audio: OpenAL gave no more sources after ", m_createdSources,
                                           "; further sounds play silently"));
            // Lowers the cap to what OpenAL really gave. If the 33rd source fails under a cap of
            // 128, the cap becomes 32 and later calls stop trying to generate more.
            m_config.maxVoices = m_createdSources;
            return 0;
        }
        ++m_createdSources;
        Objects().allSources.push_back(source);
        // 2D sounds: at the listener, no attenuation.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.f, 0.f, 0.f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.f);
    } else {
        LogOnce(LogLevel::Warning, Str("Audio: all ", m_config.maxVoices,
                                       " voices are busy; further sounds play silently until one ends"));
        return 0;
    }
    ++m_activeVoices;
    return source;
}

// Returns a source to the pool without deleting it, so m_createdSources stays the same. It is
// stopped first because OpenAL does not let a playing source change its buffer, and detached
// because a buffer still in use cannot be deleted.
void AudioSystem::ReleaseSource(unsigned source) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    m_freeSources.push_back(source);
    --m_activeVoices;
}

unsigned AudioSystem::BufferFor(const AudioClip& clip) {
    // The buffer is cached on the clip, so voices of one clip share a single upload per device
    // generation.
    if (clip.m_alBuffer != 0 && clip.m_alGeneration == m_generation) return clip.m_alBuffer;
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // OpenAL wants the size in bytes: one second of stereo at 44100 Hz is 88200 samples, or 176400
    // bytes.
    alBufferData(buffer, format, clip.data().data(), static_cast<ALsizei>(clip.data().size() * sizeof(int16_t)),
                 clip.frequency());
    if (alGetError() != AL_NO_ERROR) {
        LogOnce(LogLevel::Error, Str("Audio: OpenAL refused the data of clip \"", clip.name(), "\"; it plays silently"));
        if (buffer != 0) alDeleteBuffers(1, &buffer);
        // Nothing is cached on failure, so a later call tries the upload again.
        return 0;
    }
    Objects().buffers.push_back(buffer);
    clip.m_alBuffer = buffer;
    clip.m_alGeneration = m_generation;
    return buffer;
}

void AudioSystem::Shutdown() {
    for (AudioSource* source : AudioSource::All()) {
        AudioSource::Drop(source->m_main);
        for (auto& v : source->m_oneShots) AudioSource::Drop(v);
    }
    // Carries out the queued releases now instead of leaving them for another Sync.
    internal::FlushPendingReleases();
}

void AudioSystem::Sync() {
    const std::vector<AudioSource*>& sources = AudioSource::All();
    if (!m_device) {
        // Finished voices must still be dropped without a device, since their end is set by the
        // clock and not by OpenAL.
        for (AudioSource* source : sources) source->CollectFinished();
        return;
    }
    internal::FlushPendingReleases();

    const Engine* engine = Engine::TryGet();
    const bool paused = engine && engine->paused();
    const bool heard = AudioListener::shownCount() > 0;
    // Pause and a missing listener only silence the master gain; the OpenAL sources below are
    // still updated and started.
    alListenerf(AL_GAIN, (heard && !paused) ? AudioListener::volume() : 0.f);

    // Read once, so all voices in this pass are placed at the same instant.
    const double now = AudioSource::Now();
    bool anyPlaying = false;
    for (AudioSource* source : sources) {
        source->CollectFinished();
        // Flushing after each source lets its own voices, and those of later sources, reuse the
        // freed OpenAL sources in this same pass.
        internal::FlushPendingReleases();
        const float pitch = source->m_pitch;
        const float gain = source->EffectiveGain();
        auto mirror = [&](internal::AudioVoice& v) {
            // A name from another generation is forgotten, not released, because it must not enter
            // this device's pool.
            if (v.alSource != 0 && v.alGeneration != m_generation) {
                v.alSource = 0;
                v.alRestart = true;
            }
            const bool hold = v.paused || pitch <= 0.f;
            if (v.alSource == 0) {
                if (hold) return;  // nothing to hear: bind when it runs again
                v.alSource = AcquireSource();
                if (v.alSource == 0) return;
                v.alGeneration = m_generation;
                v.alRestart = true;
            }
            const ALuint s = v.alSource;
            alSourcef(s, AL_GAIN, gain * v.volumeScale);
            // OpenAL needs a pitch above zero. A pitch of 0 is handled by the hold branch, so the
            // floor only keeps this call valid.
            alSourcef(s, AL_PITCH, std::max(pitch, 1e-3f));
            alSourcei(s, AL_LOOPING, v.looping ? AL_TRUE : AL_FALSE);
            if (hold) {
                alSourcePause(s);
                v.alRestart = true;  // resume from the clock position
                return;
            }
            // A voice already running gets only gain, pitch and looping each frame; setting its
            // offset every time would break up the sound.
            if (!v.alRestart) return;
            const ALuint buffer = BufferFor(*v.clip);
            // alRestart stays true here, so the next Sync tries the buffer again while the voice
            // keeps its source.
            if (buffer == 0) return;
            // Rewinding leaves the playing or paused state, in which OpenAL would refuse a new
            // buffer.
            alSourceRewind(s);
            alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
            const double length = v.clip->lengthAsDouble();
            const double lastFrame = length - 1.0 / v.clip->frequency();
            // Starts where the clock says the voice is: 0.5 s after a start from 0 at pitch 2 the
            // offset is 1.0 s. It is capped one frame before the end, since an offset beyond the
            // data is refused, and the inner max keeps the upper bound from falling below 0 for an
            // empty clip.
            alSourcef(s, AL_SEC_OFFSET, static_cast<float>(std::clamp(v.ClipPosition(now, pitch), 0.0, std::max(lastFrame, 0.0))));
            alSourcePlay(s);
            v.alRestart = false;
        };
        // The main voice is mirrored before the one-shots, so it gets the first claim on a free
        // source.
        if (source->m_mainActive) mirror(source->m_main);
        for (auto& v : source->m_oneShots) mirror(v);
        anyPlaying = anyPlaying || source->isPlaying();
    }
    if (anyPlaying && !heard) {
        LogOnce(LogLevel::Warning, "Audio: sounds are playing but no AudioListener is enabled; nothing is heard");
    }
}

std::vector<float> AudioSystem::RenderLoopback(int frames) {
    if (m_output != AudioOutput::Loopback || !m_renderSamples || frames <= 0) return {};
    // Two floats per frame, so 512 frames give 1024 values. Rendering moves OpenAL playback only,
    // not the engine clock, and new sounds are heard only after a Sync has started them.
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(m_renderSamples)(Device(m_device), out.data(), frames);
    return out;
}

}  // namespace eng
