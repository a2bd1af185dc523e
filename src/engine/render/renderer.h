#pragma once
// The GL renderer, an engine module: at the end of each frame (Render) it
// draws every shown camera in depth order, then the 2D batch, writes any
// requested screenshot and swaps. Per camera: clear (colour or sky
// gradient), opaque meshes grouped by material (repeats of one mesh and
// material become one instanced draw), transparent meshes back to front by
// render queue, trails, particles; the 3D passes draw into a multisampled
// target (4 samples) that is resolved before the 2D batch, so silhouette
// edges are smooth. It is the only code that touches GL;
// headless runs have no Renderer and everything else keeps working.
// Needs the Window (and its GL context) to outlive it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/bitmap.h"
#include "engine/render/material.h"
#include "engine/render/ui_batch.h"

namespace eng {

class Window;
class Camera;

struct RenderStats {
    int drawCalls = 0;     ///< GL draw calls in the last frame
    int triangles = 0;     ///< triangles submitted in the last frame
    int instances = 0;     ///< mesh instances drawn (≥ mesh draw calls)
    int uiDrawCalls = 0;   ///< of drawCalls, those of the 2D batch
    int cameras = 0;
    int culled = 0;        ///< mesh renderers skipped as wholly outside a camera's view
    int samples = 1;       ///< samples per pixel of the 3D passes (1: no multisampling)
    /// 2D pictures not drawn yet that the frame left out, its budget for
    /// drawing pictures spent (they show in a following frame).
    int picturesPutOff = 0;
};

class Renderer final : public EngineModule {
public:
    /// Compiles the built-in programs; the window's context must be current.
    explicit Renderer(Window& window);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// The live renderer, or null (headless).
    static Renderer* TryGet();

    void Render() override;
    void Shutdown() override;

    const RenderStats& stats() const { return m_stats; }
    /// Samples per pixel the 3D passes ask for (4 by default, so the edges
    /// of silhouettes and the horizon are smooth); 1 draws straight into the
    /// window. Capped by what the driver offers; falls back to 1 when the
    /// driver refuses a multisampled target (logged once).
    void SetMultisampling(int samples) { m_samples = samples; }
    int multisampling() const { return m_samples; }
    /// Wall time each frame may spend, after its swap, drawing deferred
    /// textures ahead of their first use (Texture::DrawPending), so a screen
    /// that opens finds its pictures drawn; 0 draws each only when first
    /// drawn with. 3 ms by default.
    void SetDrawAheadBudget(double ms) { m_drawAheadMs = ms; }
    double drawAheadBudget() const { return m_drawAheadMs; }
    /// Wall time a frame may spend drawing the deferred pictures its 2D
    /// batch shows for the first time; the pictures left when it is spent
    /// are left out of that frame and drawn in the next ones, so a screen
    /// full of new pictures opens without a long frame. The first picture of
    /// a frame is always drawn, and a frame that is written to a screenshot
    /// draws them all. 0 draws them all at once. 8 ms by default.
    void SetInFramePictureBudget(double ms) { m_inFramePicturesMs = ms; }
    double inFramePictureBudget() const { return m_inFramePicturesMs; }
    /// Writes the next rendered frame to `path` as PNG.
    void RequestScreenshot(std::string path);
    /// Path written by the last screenshot, empty before the first.
    const std::string& lastScreenshotPath() const { return m_lastScreenshot; }
    /// Where F12 screenshots go: the data folder, else the working folder.
    static std::string DefaultScreenshotPath();

    /// Calls `draw` every frame just before the 2D batch is drawn, so code
    /// that runs after the frame's updates can still add to it. Returns an
    /// id for RemoveOverlay.
    int AddOverlay(std::function<void(UiBatch&)> draw);
    void RemoveOverlay(int id);

    /// The material trails and particles without one draw with.
    const std::shared_ptr<Material>& defaultTrailMaterial() const { return m_trailMaterial; }
    const std::shared_ptr<Material>& defaultParticleMaterial() const { return m_particleMaterial; }

    Window& window() { return m_window; }
    /// False when a built-in program failed to compile (logged).
    bool ready() const { return m_ready; }

private:
    struct Impl;
    void DrawFrame();
    void DrawUi();
    void WriteScreenshot(const std::string& path);

    Window& m_window;
    std::unique_ptr<Impl> m_impl;
    RenderStats m_stats;
    std::vector<std::string> m_screenshotRequests;
    std::string m_lastScreenshot;
    std::vector<std::pair<int, std::function<void(UiBatch&)>>> m_overlays;
    int m_nextOverlay = 1;
    std::shared_ptr<Material> m_trailMaterial;
    std::shared_ptr<Material> m_particleMaterial;
    bool m_ready = false;
    bool m_shutDown = false;
    int m_samples = 4;
    double m_drawAheadMs = 3.0;
    double m_inFramePicturesMs = 8.0;
};

}  // namespace eng
