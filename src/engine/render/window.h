#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context (resizable,
// high-DPI aware, vsync, 540 × 960 portrait by default). Create returns a
// clear error instead of a window when no GL 3.3 context can be had; main
// turns that into a fatal exit. The window does not pump SDL events: whoever
// owns SDL_PollEvent (the input module, or main) hands each event to
// HandleEvent, which handles resizes (Screen size), F11 (full screen), F12
// (a screenshot on the next rendered frame) and window close (quit).

#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace eng {

struct WindowConfig {
    std::string title = "Crestline";
    int width = 540;   ///< window points
    int height = 960;  ///< window points
    bool resizable = true;
    bool highDpi = true;
    bool vSync = true;
    bool fullScreen = false;
    bool hidden = false;  ///< no visible window (tests)
    /// Shrink the size to the display's usable area (a remembered size from
    /// a larger screen), keeping the aspect ratio.
    bool fitToDisplay = false;
};

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

/// `size` shrunk to fit `display` with its aspect ratio kept (never below
/// 1 × 1); unchanged when it fits or the display size is unknown (≤ 0).
WindowSize FitWindowToDisplay(WindowSize size, WindowSize display);

class Window;

struct WindowCreateResult {
    std::unique_ptr<Window> window;
    std::string error;  ///< why there is no window
    explicit operator bool() const { return window != nullptr; }
};

class Window {
public:
    /// Opens the window and makes its GL context current.
    static WindowCreateResult Create(const WindowConfig& config = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles the events the window cares about; true when the event was
    /// one of them (other modules may still look at it).
    bool HandleEvent(const SDL_Event& event);

    void SetFullScreen(bool on);
    void ToggleFullScreen() { SetFullScreen(!m_fullScreen); }
    bool fullScreen() const { return m_fullScreen; }
    void SetVSync(bool on);
    /// Re-reads the drawable size into Screen.
    void RefreshSize();
    int drawableWidth() const { return m_drawableWidth; }
    int drawableHeight() const { return m_drawableHeight; }
    /// The window's size in points (what a remembered size stores).
    WindowSize size() const;
    /// Hidden or minimised: nothing of it is seen.
    bool unseen() const;

    /// F12 was pressed since the last call.
    bool TakeScreenshotKeyPress();
    void SwapBuffers();

    /// "4.5 (Core Profile) Mesa ..." and the renderer name.
    const std::string& glVersion() const { return m_glVersion; }
    const std::string& glRenderer() const { return m_glRenderer; }
    SDL_Window* sdlWindow() const { return m_window; }

private:
    Window() = default;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_fullScreen = false;
    bool m_screenshotKey = false;
    int m_drawableWidth = 0;
    int m_drawableHeight = 0;
    std::string m_glVersion;
    std::string m_glRenderer;
};

}  // namespace eng
