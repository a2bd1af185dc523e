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
#include "engine/platform/preferences.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/window.h"
#include "engine/tween/tween_module.h"
#include "engine/widgets/ui_module.h"

namespace game {

namespace {

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// A remembered change is written this long after the last one (a dragged
/// window edge sends many).
constexpr double kRememberDelay = 1.0;
/// While a low-power window is unseen, the loop sleeps until an event or this long.
constexpr int kUnseenWaitMs = 100;

}  // namespace

std::unique_ptr<Runtime> Runtime::Create(const RuntimeConfig& config, std::string& error) {
    std::unique_ptr<Runtime> rt(new Runtime());
    rt->m_config = config;
    eng::Application::SetHeadless(config.headless);
    // Nothing is drawn or heard headless: skip work that only changes the
    // picture or the sound (unless asked to do it all, as a check).
    eng::Application::SetSkipInvisibleWork(config.headless && !config.fullWork);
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
        // The size and full-screen state of the last run, shrunk to this screen.
        eng::WindowConfig windowConfig;
        const eng::Preferences& prefs = eng::Preferences::Shared();
        const int width = prefs.GetInt(kWidthPreference, 0);
        const int height = prefs.GetInt(kHeightPreference, 0);
        if (width > 0 && height > 0) {
            windowConfig.width = width;
            windowConfig.height = height;
            windowConfig.fitToDisplay = true;
        }
        windowConfig.fullScreen = prefs.GetInt(kFullScreenPreference, 0) != 0;
        eng::WindowCreateResult created = eng::Window::Create(windowConfig);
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
        Runtime* self = rt.get();
        rt->m_windowEvents = eng::SdlEventHub::AddListener([window, self](const SDL_Event& e) {
            window->HandleEvent(e);
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
                e.window.windowID == SDL_GetWindowID(window->sdlWindow()) && !window->fullScreen()) {
                self->m_windowChanged = true;
                self->m_windowChangedAt = WallSeconds();
            }
        });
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

void Runtime::RememberWindow(bool now) {
    if (!m_window) return;
    eng::Preferences& prefs = eng::Preferences::Shared();
    const bool fullScreen = m_window->fullScreen();
    if (fullScreen != (prefs.GetInt(kFullScreenPreference, 0) != 0)) {
        prefs.SetInt(kFullScreenPreference, fullScreen ? 1 : 0);
        m_windowChanged = true;
        m_windowChangedAt = WallSeconds();
    }
    if (!m_windowChanged) return;
    if (!now && WallSeconds() - m_windowChangedAt < kRememberDelay) return;
    m_windowChanged = false;
    if (!fullScreen) {
        const eng::WindowSize size = m_window->size();
        if (size.width > 0 && size.height > 0) {
            prefs.SetInt(kWidthPreference, size.width);
            prefs.SetInt(kHeightPreference, size.height);
        }
    }
    if (prefs.HasUnsavedChanges() && !prefs.Save()) eng::LogWarning("The window size could not be kept for the next start");
}

void Runtime::Run(const std::function<void()>& beforeFrame) {
    using Clock = std::chrono::steady_clock;
    eng::Engine& e = *m_engine;
    auto done = [&] { return e.quitRequested() || (m_config.frames >= 0 && m_framesRun >= m_config.frames); };
    while (!done()) {
        if (m_config.headless) {
            if (beforeFrame) beforeFrame();
            e.Tick(kHeadlessFrameTime);
            ++m_framesRun;
            continue;
        }
        // Every frame ticks the same fixed 1/60 s as a headless one, so a run
        // (and its replay) is the same in a window as headless. A low-power
        // window draws every second frame and paces to 30 a second, so the
        // game still runs at its speed; an unseen one draws nothing and
        // sleeps on the event queue. A machine too slow for the frame rate
        // slows the game down.
        const bool lowPower = eng::Application::lowPowerMode();
        const bool unseen = lowPower && m_window->unseen();
        if (unseen) SDL_WaitEventTimeout(nullptr, kUnseenWaitMs);
        const auto start = Clock::now();
        const int ticks = FramesPerDrawnFrame(lowPower);
        for (int i = 0; i < ticks && !done(); ++i) {
            const bool lastFrame = m_config.frames >= 0 && m_framesRun + 1 == m_config.frames;
            const bool draw = (!unseen && i + 1 == ticks) || lastFrame;
            if (lastFrame && m_renderer && !m_config.screenshotPath.empty())
                m_renderer->RequestScreenshot(m_config.screenshotPath);
            if (beforeFrame) beforeFrame();
            e.Tick(kHeadlessFrameTime, draw);
            ++m_framesRun;
            if (draw) ++m_framesDrawn;
        }
        RememberWindow(false);
        if (unseen) continue;
        // Pace to the target frame rate when vsync does not (or is off).
        const int fps = eng::Application::targetFrameRate();
        if (fps > 0) {
            const auto frameEnd = start + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(static_cast<double>(ticks) / fps));
            if (Clock::now() < frameEnd) std::this_thread::sleep_until(frameEnd);
        }
    }
    RememberWindow(true);
    e.Shutdown();
}

}  // namespace game
