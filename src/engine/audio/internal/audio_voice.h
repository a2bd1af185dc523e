#pragma once
// One sound in flight on a source: the main clip or a one-shot. Its playback
// position is kept on the engine's unscaled clock, so isPlaying and time
// behave the same with a real device, a loopback device or none. The audio
// system mirrors a voice onto an OpenAL source when a device is open.

#include <cstdint>

#include "engine/audio/audio_clip.h"

namespace eng::internal {

struct AudioVoice {
    AudioClipPtr clip;
    double basePosition = 0.0;  ///< clip seconds at baseTime
    double baseTime = 0.0;      ///< unscaled engine seconds
    float volumeScale = 1.f;    ///< one-shot volume scale
    bool paused = false;
    bool looping = false;       ///< main voice with loop on
    // OpenAL mirror.
    unsigned alSource = 0;
    uint64_t alGeneration = 0;
    bool alRestart = true;      ///< (re)start the OpenAL source at the clock position

    /// Unwrapped clip seconds played at `now` with playback rate `pitch`.
    double Position(double now, float pitch) const {
        if (paused || pitch <= 0.f) return basePosition;
        return basePosition + (now - baseTime) * static_cast<double>(pitch);
    }
    /// Position within the clip (wrapped when looping).
    double ClipPosition(double now, float pitch) const;
    /// A non-looping voice past its end, or any voice of an empty clip.
    bool Finished(double now, float pitch) const;
    /// Moves the base to `now` (before a pitch or loop change).
    void Rebase(double now, float pitch);
};

}  // namespace eng::internal
