#include "runtime.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/input/sdl_event_hub.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/window.h"
#include "engine/tween/tween_module.h"
#include "engine/widgets/ui_module.h"

namespace game {

std::unique_ptr<Runtime> Runtime::Create(const RuntimeConfig& config, std::string& error) {
    std::unique_ptr<Runtime> rt(new Runtime());
    rt->m_config = config;
    eng::Application::SetHeadless(config.headless);
    // Nothing is drawn headless: skip work that only changes the picture.
    eng::Application::SetSkipInvisibleWork(config.headless);
    rt->m_engine = std::make_unique<eng::Engine>();

    if (config.headless) {
        rt->m_input = std::make_unique<eng::InputModule>(eng::InputModuleConfig{false});
        // Headless touches land on the same virtual screen the UI lays out on.
        eng::Screen::ResetToDefault();
        eng::Input::SetScreenSize(eng::Screen::width(), eng::Screen::height());
        rt->m_tweens = std::make_unique<eng::TweenModule>();
        rt->m_audio = std::make_unique<eng::AudioSystem>(eng::AudioSystemConfig{eng::AudioOutput::None});
    } else {
        eng::InputModule::ApplySdlHints();
        eng::WindowCreateResult created = eng::Window::Create({});
        if (!created) {
            error = "Cannot open the game window: " + created.error;
            return nullptr;
        }
        rt->m_window = std::move(created.window);
        int w = 0, h = 0;
        SDL_GetWindowSize(rt->m_window->sdlWindow(), &w, &h);
        eng::Input::SetScreenSize(w, h);
        rt->m_input = std::make_unique<eng::InputModule>(eng::InputModuleConfig{true});
        eng::Window* window = rt->m_window.get();
        rt->m_windowEvents = eng::SdlEventHub::AddListener([window](const SDL_Event& e) { window->HandleEvent(e); });
        rt->m_tweens = std::make_unique<eng::TweenModule>();
        rt->m_audio = std::make_unique<eng::AudioSystem>(eng::AudioSystemConfig{});
        rt->m_renderer = std::make_unique<eng::Renderer>(*window);
        if (!rt->m_renderer->ready()) {
            error = "The renderer could not compile its shaders (see the log above)";
            return nullptr;
        }
    }
    // Frame phases run modules in this order: input first, the renderer last.
    eng::Engine& e = *rt->m_engine;
    rt->m_ui = std::make_unique<eng::UiModule>();
    e.AddModule(rt->m_input.get());
    e.AddModule(rt->m_ui.get());
    e.AddModule(rt->m_tweens.get());
    e.AddModule(rt->m_audio.get());
    if (rt->m_renderer) e.AddModule(rt->m_renderer.get());
    return rt;
}

Runtime::~Runtime() {
    if (m_engine) m_engine->Shutdown();
    m_windowEvents.Disconnect();
    // Modules go before the engine; the renderer before its window.
    if (m_engine) {
        if (m_renderer) m_engine->RemoveModule(m_renderer.get());
        if (m_audio) m_engine->RemoveModule(m_audio.get());
        if (m_tweens) m_engine->RemoveModule(m_tweens.get());
        if (m_ui) m_engine->RemoveModule(m_ui.get());
        if (m_input) m_engine->RemoveModule(m_input.get());
    }
    m_renderer.reset();
    m_audio.reset();
    m_tweens.reset();
    m_ui.reset();
    m_input.reset();
    m_engine.reset();
    m_window.reset();
}

double Runtime::simulatedSeconds() const { return eng::Time::timeAsDouble(); }

void Runtime::Run(const std::function<void()>& beforeFrame) {
    using Clock = std::chrono::steady_clock;
    eng::Engine& e = *m_engine;
    while (!e.quitRequested() && (m_config.frames < 0 || m_framesRun < m_config.frames)) {
        const bool lastFrame = m_config.frames >= 0 && m_framesRun + 1 == m_config.frames;
        if (lastFrame && m_renderer && !m_config.screenshotPath.empty())
            m_renderer->RequestScreenshot(m_config.screenshotPath);
        if (beforeFrame) beforeFrame();
        if (m_config.headless) {
            e.Tick(kHeadlessFrameTime);
        } else {
            // A windowed frame ticks the same fixed 1/60 s as a headless one,
            // so a run (and its replay) is the same in a window as headless;
            // frames are paced to real time below (a machine too slow for
            // the frame rate slows the game down).
            const auto now = Clock::now();
            e.Tick(kHeadlessFrameTime);
            // Pace to the target frame rate when vsync does not (or is off).
            const int fps = eng::Application::targetFrameRate();
            if (fps > 0) {
                const auto frameEnd = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
                if (Clock::now() < frameEnd) std::this_thread::sleep_until(frameEnd);
            }
        }
        ++m_framesRun;
    }
    e.Shutdown();
}

}  // namespace game
