#pragma once
// A video clip in our own format: a folder holding "clip.json"
// ({"fps": 24, "frames": 120, "loop": false}) and the frames as PNG files
// "0000.png", "0001.png", ... (all of one size). Frames are decoded on demand
// (the player keeps only the current one), so clips of any length stay cheap.
// Clips are recorded by the game itself (screenshots of real play), so no
// codec library is needed and the desktop and phone builds read the same files.

#include <memory>
#include <string>

#include "engine/render/bitmap.h"

namespace eng {

class VideoClip {
public:
    /// Reads the clip folder's description. A missing or malformed clip.json
    /// logs one error naming the file and returns null.
    static std::shared_ptr<VideoClip> Load(const std::string& folder);
    /// Writes clip.json for frames already saved in `folder` (the recorder's last step).
    static bool WriteDescription(const std::string& folder, float fps, int frames, bool loop, std::string* error);
    /// The file name of frame `index` inside a clip folder ("0007.png").
    static std::string FrameFileName(int index);

    const std::string& name() const { return m_name; }
    const std::string& folder() const { return m_folder; }
    float fps() const { return m_fps; }
    int frameCount() const { return m_frames; }
    bool loop() const { return m_loop; }
    double length() const { return m_fps > 0.f ? m_frames / static_cast<double>(m_fps) : 0.0; }  ///< s

    /// Decodes frame `index` (clamped to the clip). False (logged once per
    /// clip) when the file is missing or unreadable.
    bool DecodeFrame(int index, Bitmap& out) const;

private:
    std::string m_name;
    std::string m_folder;
    float m_fps = 0.f;
    int m_frames = 0;
    bool m_loop = false;
    mutable bool m_reportedBadFrame = false;
};

using VideoClipPtr = std::shared_ptr<VideoClip>;

}  // namespace eng
