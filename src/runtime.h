#pragma once
// The running program: the engine plus its modules, set up for a windowed or
// a headless run, and the main loop. Windowed: SDL window with a GL context,
// renderer, SDL input, the default audio device (silent when there is none).
// Headless: no window, no GL, no audio device, injected input only, a virtual
// clock at 60 frames per second. Every frame ticks 1/60 s of game time; in
// low-power mode a window draws every second frame (30 a second, the game
// still ticking 60) and none while it is hidden or minimised. The window's
// size and full-screen state are kept in the preferences ("window.width",
// "window.height", "window.fullScreen") and opened again at the next start.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace eng {
class Window;
class Renderer;
class InputModule;
class AudioSystem;
class TweenModule;
class UiModule;
}  // namespace eng

namespace game {

struct RuntimeConfig {
    bool headless = false;
    /// Headless, yet doing the work whose only effect is on screen or in the
    /// speakers, as a window does (a check that skipping it changes nothing).
    bool fullWork = false;
    int64_t frames = -1;         ///< quit after this many frames (−1: until quit)
    std::string screenshotPath;  ///< written from the last frame (windowed)
};

class Runtime {
public:
    /// Sets everything up; on failure returns null and fills `error`.
    static std::unique_ptr<Runtime> Create(const RuntimeConfig& config, std::string& error);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    eng::Engine& engine() { return *m_engine; }
    /// Runs frames until quit (or the frame limit), then the quit path.
    /// `beforeFrame` runs at the start of every frame (bots feed input there).
    void Run(const std::function<void()>& beforeFrame = {});
    /// Frames ticked (each 1/60 s of game time), drawn or not.
    int64_t framesRun() const { return m_framesRun; }
    /// Frames drawn to the window (0 headless).
    int64_t framesDrawn() const { return m_framesDrawn; }
    double simulatedSeconds() const;

    static constexpr float kHeadlessFrameTime = 1.f / 60.f;
    /// Frames ticked for each drawn one: 2 in low-power mode, else 1.
    static int FramesPerDrawnFrame(bool lowPower) { return lowPower ? 2 : 1; }

    static constexpr std::string_view kWidthPreference = "window.width";
    static constexpr std::string_view kHeightPreference = "window.height";
    static constexpr std::string_view kFullScreenPreference = "window.fullScreen";

private:
    Runtime() = default;
    /// Keeps a changed window size or full-screen state in the preferences
    /// (saved a moment after the last change, and on quitting).
    void RememberWindow(bool now);

    RuntimeConfig m_config;
    std::unique_ptr<eng::Engine> m_engine;
    std::unique_ptr<eng::Window> m_window;
    std::unique_ptr<eng::InputModule> m_input;
    std::unique_ptr<eng::TweenModule> m_tweens;
    std::unique_ptr<eng::UiModule> m_ui;
    std::unique_ptr<eng::AudioSystem> m_audio;
    std::unique_ptr<eng::Renderer> m_renderer;
    eng::ScopedConnection m_windowEvents;
    int64_t m_framesRun = 0;
    int64_t m_framesDrawn = 0;
    bool m_windowChanged = false;
    double m_windowChangedAt = 0.0;
};

}  // namespace game
