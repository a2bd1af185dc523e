/*
 * Turns elapsed unscaled time into a frame index and shows that frame in one lasting texture.
 * Play, Pause and Stop only change the flags and the position; Update advances the clock, handles
 * the end of the clip and calls ShowFrame, which decodes only when the index changes.
 */
#include "engine/video/video_player.h"

#include <cmath>

#include "engine/core/time.h"

namespace eng {

void VideoPlayer::SetClip(VideoClipPtr clip) {
    // Stop also forgets the shown frame; otherwise frame 0 of the new clip could pass for the one
    // already on screen.
    Stop();
    m_clip = std::move(clip);
}

void VideoPlayer::Play() {
    if (!m_clip) {
        LogWarning("VideoPlayer on '" + name() + "': Play without a clip");
        return;
    }
    if (!m_playing) {
        m_playing = true;
        // After Pause the position is kept, so playback resumes there; from a stop it begins at 0.
        if (!m_paused) {
            m_time = 0.0;
            ShowFrame(0);
        }
    }
    m_paused = false;
}

void VideoPlayer::Pause() {
    if (!m_playing) return;
    m_playing = false;
    m_paused = true;
}

void VideoPlayer::Stop() {
    m_playing = false;
    m_paused = false;
    m_time = 0.0;
    m_shownFrame = -1;
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::ShowFrame(int index) {
    if (!m_clip || index == m_shownFrame) return;
    if (m_clip->DecodeFrame(index, m_scratch)) {
        // Reuse the texture object so widgets that hold it see the new frame.
        if (m_texture->width() == m_scratch.width && m_texture->height() == m_scratch.height) {
            m_texture->UpdateSubRect(0, 0, m_scratch.width, m_scratch.height, m_scratch.rgba.data());
        } else {
            m_texture->SetPixels(m_scratch);
        }
    }
    // Recorded even when decoding failed, so a bad frame is not retried on every update and the
    // previous picture stays.
    m_shownFrame = index;
}

void VideoPlayer::Update() {
    if (!m_playing || !m_clip) return;
    m_time += static_cast<double>(Time::unscaledDeltaTime()) * playbackSpeed;
    const double length = m_clip->length();
    if (m_time >= length) {
        const bool loop = isLooping || m_clip->loop();
        loopPointReached.Raise(*this);
        if (!m_playing) return;  // a handler stopped or changed the clip
        if (loop && length > 0.0) {
            // Keeps the overshoot so that loops do not drift: 5.03 s in a 5 s clip continues at
            // 0.03 s.
            m_time = std::fmod(m_time, length);
        } else {
            ShowFrame(m_clip->frameCount() - 1);
            m_playing = false;
            m_time = length;
            return;
        }
    }
    // At 24 fps, 1.26 s gives 30.24, so frame 30 is shown.
    ShowFrame(static_cast<int>(std::floor(m_time * m_clip->fps())));
}

}  // namespace eng
