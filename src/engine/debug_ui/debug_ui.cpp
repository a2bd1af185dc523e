/*
 * Runs an ImGui frame loop on top of an engine window. Create makes the window first, because the
 * ImGui back ends attach to its GL context. BeginFrame gives each SDL event to both ImGui and the
 * window, and EndFrame draws, saves a requested screenshot and swaps. EndFrame may follow only a
 * BeginFrame that returned true.
 */
#include "engine/debug_ui/debug_ui.h"

#include <SDL.h>

#include <algorithm>
#include <vector>
#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/core/log.h"
#include "engine/render/bitmap.h"

namespace eng {

std::unique_ptr<DebugUiWindow> DebugUiWindow::Create(const WindowConfig& config,
                                                     std::string& error) {
    WindowCreateResult created = Window::Create(config);
    if (!created) {
        error = created.error;
        return nullptr;
    }
    std::unique_ptr<DebugUiWindow> ui(new DebugUiWindow());
    ui->m_window = std::move(created.window);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini beside the program
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(ui->m_window->sdlWindow(), SDL_GL_GetCurrentContext());
    ImGui_ImplOpenGL3_Init("#version 330");
    return ui;
}

// The body runs before m_window is destroyed, so the GL context still exists while the OpenGL back
// end frees its objects.
DebugUiWindow::~DebugUiWindow() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DebugUiWindow::LetterPressed(char letter) {
    if (letter < 'A' || letter > 'Z') return false;
    return ImGui::IsKeyPressed(SDL_SCANCODE_A + (letter - 'A'));
}

bool DebugUiWindow::BeginFrame() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        m_window->HandleEvent(event);
        if (event.type == SDL_QUIT) m_closed = true;
        // SDL sends SDL_QUIT for a close only when it is the last window, so the close event is
        // checked too.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
            m_closed = true;
    }
    // No ImGui frame is open here, and m_closed is never reset, so later calls return false as
    // well.
    if (m_closed) return false;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    return true;
}

void DebugUiWindow::EndFrame(float clearR, float clearG, float clearB) {
    ImGui::Render();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window->sdlWindow(), &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(clearR, clearG, clearB, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // The pixels are read before the swap, after which the back buffer is undefined. A zero-sized
    // window leaves the request pending.
    if (!m_screenshot.empty() && w > 0 && h > 0) {
        Bitmap shot(w, h);
        std::vector<uint8_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        const size_t stride = static_cast<size_t>(w) * 4;
        // With h = 3, output row 0 comes from GL row 2 and output row 2 from GL row 0.
        for (int y = 0; y < h; ++y)  // GL's first row is the bottom one
            std::copy_n(rows.data() + stride * static_cast<size_t>(h - 1 - y), stride,
                        shot.rgba.data() + stride * static_cast<size_t>(y));
        std::string why;
        if (!shot.SavePng(m_screenshot, &why)) LogError("The screenshot cannot be written: " + why);
        // Cleared after a failed write too, so one bad path does not log an error every frame.
        m_screenshot.clear();
    }
    m_window->SwapBuffers();
}

}  // namespace eng
