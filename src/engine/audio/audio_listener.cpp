/*
 * Keeps a global count of the enabled listeners and the global volume, both shared by all
 * instances.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace eng {
namespace {
int g_shown = 0;
float g_volume = 1.f;
}  // namespace

AudioListener::~AudioListener() {
    if (m_counted) --g_shown;
}

float AudioListener::volume() { return g_volume; }

void AudioListener::SetVolume(float volume) { g_volume = std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f); }

int AudioListener::shownCount() { return g_shown; }

void AudioListener::OnEnable() {
    // m_counted makes enabling, disabling and destruction count each listener at most once, in
    // whatever order or however often they come.
    if (m_counted) return;
    m_counted = true;
    if (++g_shown > 1) {
        LogOnce(LogLevel::Warning,
                "AudioListener: more than one audio listener is enabled; disable all but one (the default listener "
                "is switched off when the player's car has its own)");
    }
}

void AudioListener::OnDisable() {
    if (!m_counted) return;
    m_counted = false;
    --g_shown;
}

}  // namespace eng
