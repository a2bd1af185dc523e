#pragma once
// Audio: WAV clips, sources (main clip + one-shots, volume, pitch, loop),
// the listener, the mixer groups "Master", "Music" and "Sfx" in decibels and
// the AudioSystem module that mirrors it all onto OpenAL Soft. Game code uses
// these types only, never OpenAL. Sources keep time on the engine's unscaled
// clock; the system pushes their state to the device once per frame (phase 8).
// Without a device everything still runs, silently.

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
