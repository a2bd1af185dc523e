#pragma once
// A window for developer tools drawn with Dear ImGui: the engine's window and
// GL context, ImGui's SDL2 and OpenGL 3 back ends, one frame at a time. The
// tool calls BeginFrame, issues ImGui calls, then EndFrame (which draws,
// optionally writes a screenshot, and swaps). Main thread; one at a time.

#include <memory>
#include <string>

#include "engine/render/window.h"

namespace eng {

class DebugUiWindow {
  public:
    /// Opens the window; null with `error` when it cannot.
    static std::unique_ptr<DebugUiWindow> Create(const WindowConfig& config, std::string& error);
    ~DebugUiWindow();
    DebugUiWindow(const DebugUiWindow&) = delete;
    DebugUiWindow& operator=(const DebugUiWindow&) = delete;

    /// Takes the window's events and starts an ImGui frame; false once the
    /// window was closed.
    bool BeginFrame();
    /// Draws the frame over `clear` and shows it; with a screenshot asked
    /// for, writes it first (a PNG of the whole window).
    void EndFrame(float clearR = 0.12f, float clearG = 0.13f, float clearB = 0.16f);
    /// The next EndFrame writes a PNG of its frame to `path`.
    void RequestScreenshot(std::string path) { m_screenshot = std::move(path); }

    Window& window() { return *m_window; }
    /// The letter key `letter` ('A' to 'Z') went down this frame.
    static bool LetterPressed(char letter);

  private:
    DebugUiWindow() = default;
    std::unique_ptr<Window> m_window;
    std::string m_screenshot;
    bool m_closed = false;
};

}  // namespace eng
