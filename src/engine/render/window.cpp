/*
 * Opens an SDL window with its OpenGL context, keeps Screen in step with its size and full-screen
 * state, and reacts to window and key events. Create acquires the video subsystem, the window and
 * the context in that order, and each failure path releases what was acquired so far. On success
 * the Window object owns all three and its destructor releases them in reverse. Size changes from
 * events and from full-screen switches meet in RefreshSize, which passes pixel sizes on to Screen.
 */
#include "engine/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/render/screen.h"

namespace eng {

WindowSize FitWindowToDisplay(WindowSize size, WindowSize display) {
    if (display.width <= 0 || display.height <= 0 || size.width <= 0 || size.height <= 0) return size;
    if (size.width <= display.width && size.height <= display.height) return size;
    // The smaller ratio makes both sides fit: 540 × 960 on a 1280 × 720 display gives min(2.37,
    // 0.75) = 0.75, so 405 × 720.
    const double scale = std::min(static_cast<double>(display.width) / size.width,
                                  static_cast<double>(display.height) / size.height);
    WindowSize fitted{static_cast<int>(size.width * scale), static_cast<int>(size.height * scale)};
    // Truncation can bring a very thin side to 0, as with 2000 × 1 on 1000 × 1000, where the
    // height becomes 0.5; the clamp lifts it to 1. The early return for sizes of 0 or less keeps
    // the clamp's bounds in order.
    fitted.width = std::clamp(fitted.width, 1, display.width);
    fitted.height = std::clamp(fitted.height, 1, display.height);
    return fitted;
}

WindowCreateResult Window::Create(const WindowConfig& requested) {
    WindowCreateResult result;
    WindowConfig config = requested;
    // SDL counts subsystem starts, so each successful one needs one SDL_QuitSubSystem: on the
    // failure paths below, or in the destructor once a Window exists.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        result.error = Str("Cannot start the SDL video system: ", SDL_GetError(),
                           " (no display? run with SDL_VIDEODRIVER=offscreen for a window-less GL context)");
        return result;
    }
    if (config.fitToDisplay) {
        SDL_Rect usable{};
        // Asks about the first display. If the query fails, the requested size stands.
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            const WindowSize fitted = FitWindowToDisplay({config.width, config.height}, {usable.w, usable.h});
            if (fitted.width != config.width || fitted.height != config.height)
                LogInfo(Str("Window size ", config.width, "x", config.height, " is larger than the screen (", usable.w,
                            "x", usable.h, "): opened at ", fitted.width, "x", fitted.height));
            config.width = fitted.width;
            config.height = fitted.height;
        }
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
    // The desktop variant covers the screen at its present resolution and does not switch the
    // video mode.
    if (config.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* sdlWindow = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                             config.width, config.height, flags);
    if (!sdlWindow) {
        result.error = Str("Cannot open a window with OpenGL: ", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return result;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        result.error = Str("No OpenGL 3.3 core context: ", SDL_GetError(),
                           ". The game needs OpenGL 3.3 (Mesa's libgl1-mesa-dri and libegl-mesa0 provide it in software)");
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return result;
    }
    // The version checks, the glGetString calls and the swap interval below all work on the
    // current context, so this comes first.
    SDL_GL_MakeCurrent(sdlWindow, context);
    const int version = epoxy_gl_version();
    // epoxy gives the version as major × 10 + minor, so 3.3 is 33 and 4.6 is 46. An OpenGL ES
    // context is refused even when its number is high enough.
    if (version < 33 || epoxy_is_desktop_gl() == 0) {
        result.error = Str("No OpenGL 3.3 core context: the driver gave version ", version / 10, ".", version % 10,
                           "; the game needs 3.3 or later");
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return result;
    }

    // The constructor is private, which std::make_unique cannot reach. From here on the Window
    // owns the SDL objects, and its destructor does the cleanup.
    auto window = std::unique_ptr<Window>(new Window());
    window->m_window = sdlWindow;
    window->m_context = context;
    window->m_fullScreen = config.fullScreen;
    window->m_glVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    window->m_glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    window->SetVSync(config.vSync);
    // Needs m_window, and has to precede the log line, which prints the drawable size.
    window->RefreshSize();
    Screen::SetFullScreenFlag(config.fullScreen);
    LogInfo(Str("Window ", window->m_drawableWidth, "x", window->m_drawableHeight, ", OpenGL ", window->m_glVersion,
                " on ", window->m_glRenderer));
    result.window = std::move(window);
    return result;
}

Window::~Window() {
    // The context goes before its window, and both before the video subsystem they depend on.
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    Screen::ResetToDefault();
}

// Here w and h are drawable pixels, while pw and ph are window points. A 540-point-wide window
// with 1080 pixels gives a scale of 2. Sizes of 0 become 1, so Screen is never given an empty area
// from here.
void Window::RefreshSize() {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    SDL_GetWindowSize(m_window, &pw, &ph);
    m_drawableWidth = w > 0 ? w : 1;
    m_drawableHeight = h > 0 ? h : 1;
    const float scale = pw > 0 ? static_cast<float>(m_drawableWidth) / static_cast<float>(pw) : 1.f;
    Screen::SetSize(m_drawableWidth, m_drawableHeight, scale);
}

void Window::SetFullScreen(bool on) {
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        LogWarning(Str("Full screen switch failed: ", SDL_GetError()));
        // Leaving here keeps m_fullScreen and Screen's flag at the state the window is really in,
        // so the next toggle goes the right way.
        return;
    }
    m_fullScreen = on;
    Screen::SetFullScreenFlag(on);
    // Updates Screen at once instead of waiting for the resize event.
    RefreshSize();
}

void Window::SetVSync(bool on) {
    // Adaptive sync first when asked for vsync, then plain; failure is not fatal.
    if (on) {
        // An interval of -1 waits for the vertical retrace but swaps at once when a frame is late.
        // SDL returns non-zero where that is not supported.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
}

// Reading clears the flag, so several F12 presses between two calls count as one.
bool Window::TakeScreenshotKeyPress() {
    const bool pressed = m_screenshotKey;
    m_screenshotKey = false;
    return pressed;
}

WindowSize Window::size() const {
    WindowSize s;
    SDL_GetWindowSize(m_window, &s.width, &s.height);
    return s;
}

bool Window::unseen() const {
    return (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(m_window); }

bool Window::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            // Events of other windows are left alone; the key events below are not filtered by
            // window.
            if (event.window.windowID != SDL_GetWindowID(m_window)) return false;
            // One resize can bring both events; the second only sets the same size again.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED) {
                RefreshSize();
                return true;
            }
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                Application::Quit();
                return true;
            }
            return false;
        case SDL_QUIT:
            Application::Quit();
            return true;
        case SDL_KEYDOWN:
            // Holding F11 sends repeated key-downs, which would otherwise flip full screen back
            // and forth.
            if (event.key.repeat) return false;
            if (event.key.keysym.sym == SDLK_F11) {
                ToggleFullScreen();
                return true;
            }
            if (event.key.keysym.sym == SDLK_F12) {
                // Only noted here; the request waits until TakeScreenshotKeyPress collects it.
                m_screenshotKey = true;
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace eng
