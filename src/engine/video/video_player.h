#pragma once
// Plays a VideoClip into a texture that widgets (a raw image) or materials
// show. Runs in the frame phase on the unscaled clock, so a guide video keeps
// playing while the game is paused. Decodes at most one frame per engine frame
// (the one due now; late frames are skipped, never queued). Headless runs
// decode too: the texture's pixels are CPU memory until a renderer uploads them.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/render/texture.h"
#include "engine/video/video_clip.h"

namespace eng {

class VideoPlayer : public Component {
public:
    const VideoClipPtr& clip() const { return m_clip; }
    /// Sets the clip; a playing clip stops first.
    void SetClip(VideoClipPtr clip);

    void Play();
    void Pause();
    /// Stops and rewinds to the first frame.
    void Stop();
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }

    bool isLooping = false;  ///< loop even when the clip itself does not ask to
    float playbackSpeed = 1.f;

    double time() const { return m_time; }  ///< s into the clip
    int frame() const { return m_shownFrame; }
    /// The frame on screen (a 1×1 clear texture before the first frame).
    const std::shared_ptr<Texture>& texture() const { return m_texture; }

    /// Raised when the clip reaches its end (every pass when looping).
    Event<VideoPlayer&> loopPointReached;

    void Update() override;
    void OnDisable() override;

private:
    void ShowFrame(int index);

    VideoClipPtr m_clip;
    std::shared_ptr<Texture> m_texture = Texture::Create(1, 1);
    double m_time = 0.0;
    int m_shownFrame = -1;
    bool m_playing = false;
    bool m_paused = false;
    Bitmap m_scratch;
};

}  // namespace eng
