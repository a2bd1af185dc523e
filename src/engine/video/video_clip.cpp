/*
 * Loads and writes the JSON description of a clip folder and decodes single frames from its
 * numbered PNG files. Load reads only the description and checks it before building on it; images
 * are opened later, one per DecodeFrame call. FrameFileName fixes the naming that DecodeFrame
 * relies on, so whatever saves the frames has to use the same names.
 */
#include "engine/video/video_clip.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace eng {

std::string VideoClip::FrameFileName(int index) {
    char name[32];
    // Four digits are a minimum width: 7 gives 0007.png and 12345 gives 12345.png. Negative
    // indices become 0.
    std::snprintf(name, sizeof name, "%04d.png", index < 0 ? 0 : index);
    return name;
}

std::shared_ptr<VideoClip> VideoClip::Load(const std::string& folder) {
    const std::filesystem::path description = std::filesystem::path(folder) / "clip.json";
    std::ifstream in(description);
    if (!in) {
        LogOnce(LogLevel::Error, "Video clip: cannot open " + description.string());
        return nullptr;
    }
    // The last argument turns parse exceptions off; bad input comes back as a discarded value,
    // tested next.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        LogOnce(LogLevel::Error, "Video clip: " + description.string() + " is not a JSON object");
        return nullptr;
    }
    auto clip = std::shared_ptr<VideoClip>(new VideoClip());
    const auto fps = j.find("fps");
    const auto frames = j.find("frames");
    // The type is tested before get, which throws on a value that is not a number.
    if (fps == j.end() || !fps->is_number() || fps->get<double>() <= 0.0) {
        LogOnce(LogLevel::Error, "Video clip: " + description.string() + ": /fps: expected a positive number");
        return nullptr;
    }
    // A count written as 120.0 is refused too, because the parser stores it as a floating-point
    // number.
    if (frames == j.end() || !frames->is_number_integer() || frames->get<int>() <= 0) {
        LogOnce(LogLevel::Error, "Video clip: " + description.string() + ": /frames: expected a positive integer");
        return nullptr;
    }
    clip->m_fps = fps->get<float>();
    clip->m_frames = frames->get<int>();
    clip->m_loop = j.value("loop", false);
    clip->m_folder = folder;
    clip->m_name = std::filesystem::path(folder).filename().string();
    // A path with a trailing slash has an empty last part: clips/intro/ takes its name, intro,
    // from the parent path.
    if (clip->m_name.empty()) clip->m_name = std::filesystem::path(folder).parent_path().filename().string();
    return clip;
}

bool VideoClip::WriteDescription(const std::string& folder, float fps, int frames, bool loop, std::string* error) {
    const std::filesystem::path description = std::filesystem::path(folder) / "clip.json";
    std::ofstream out(description);
    if (!out) {
        if (error) *error = "cannot write " + description.string();
        return false;
    }
    out << nlohmann::json{{"fps", fps}, {"frames", frames}, {"loop", loop}}.dump(2) << '\n';
    return static_cast<bool>(out);
}

bool VideoClip::DecodeFrame(int index, Bitmap& out) const {
    if (index < 0) index = 0;
    // Load guarantees at least one frame, so the clamped index is never negative.
    if (index >= m_frames) index = m_frames - 1;
    const std::string path = (std::filesystem::path(m_folder) / FrameFileName(index)).string();
    std::string error;
    if (Bitmap::Load(path, out, &error)) return true;
    // One flag serves the whole clip, so after the first bad frame later failures only return
    // false.
    if (!m_reportedBadFrame) {
        m_reportedBadFrame = true;
        LogError("Video clip '" + m_name + "': " + error);
    }
    return false;
}

}  // namespace eng
