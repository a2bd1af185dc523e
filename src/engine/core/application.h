#pragma once
// Process-wide application settings the game asks for (frame rate, vertical
// sync, quitting, the data folder path, the device language). The windowed
// main loop paces frames by targetFrameRate; headless runs ignore pacing.

#include <string>

namespace eng {

class Application {
public:
    static int targetFrameRate();
    /// Frames per second the windowed loop aims for; <= 0 means unpaced.
    static void SetTargetFrameRate(int fps);
    /// Low-power mode: the windowed loop draws at most 30 frames per second
    /// (the game keeps ticking 1/60 s steps, two a drawn frame) and draws
    /// nothing while the window is hidden or minimised.
    static bool lowPowerMode();
    static void SetLowPowerMode(bool on);
    static bool vSync();
    static void SetVSync(bool on);
    /// Ends the main loop after this frame through the normal quit path.
    static void Quit();
    static bool isHeadless();
    static void SetHeadless(bool headless);
    /// Headless game runs set this: work whose only effect is on screen or
    /// in the speakers (mesh deformation, normals, the background, the
    /// camera's moves, tyre tracks, motor sound) may be skipped. Off by
    /// default, so tests of that work see it run.
    static bool skipsInvisibleWork();
    static void SetSkipInvisibleWork(bool skip);
    /// The persistent data folder (set at start-up by main).
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    /// Root of the authored content (the data/ folder).
    static const std::string& contentPath();
    static void SetContentPath(std::string path);
    /// Device language tag such as "zh-CN" or "en-US" (set at start-up).
    static const std::string& systemLanguage();
    static void SetSystemLanguage(std::string tag);
    static const std::string& version();
};

}  // namespace eng
