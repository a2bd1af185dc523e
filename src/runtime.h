#pragma once
// The running program: the engine plus its modules, set up for a windowed or
// a headless run, and the main loop. Windowed: SDL window with a GL context,
// renderer, SDL input, the default audio device (silent when there is none).
// Headless: no window, no GL, no audio device, injected input only, a virtual
// clock at 60 frames per second.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
    int64_t framesRun() const { return m_framesRun; }
    double simulatedSeconds() const;

    static constexpr float kHeadlessFrameTime = 1.f / 60.f;

private:
    Runtime() = default;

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
};

}  // namespace game
