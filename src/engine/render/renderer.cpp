/*
 * Turns the shown scene components into one finished window picture per call of Render. DrawFrame
 * gathers meshes, trails, particles and a light once, then for each camera clears its area, sorts
 * and draws meshes, and adds trails and particles; DrawUi lays the 2D batch on top. With
 * multisampling the 3D passes go to an offscreen target, which must be resolved before the 2D
 * batch. Screenshots are read after drawing and before the swap. Buffers, programs and scratch
 * lists live in Impl from the constructor until Shutdown, and all of it needs the GL context.
 */
#include "engine/render/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/internal/dynamic_geometry.h"
#include "engine/render/internal/gl_enums.h"
#include "engine/render/internal/gl_program.h"
#include "engine/render/internal/gpu_resources.h"
#include "engine/render/internal/gpu_trash.h"
#include "engine/render/internal/shader_sources.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/virtual_camera.h"
#include "engine/render/window.h"

namespace eng {

namespace {
// Set at the end of the constructor, so with two renderers the newer one is what TryGet returns.
Renderer* g_renderer = nullptr;

Vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }

// A white disc with a soft edge: the default particle look.
std::shared_ptr<Texture> SoftDot() {
    // Each pixel centre maps to -1..1, and r is its distance from the middle. Alpha is full up to
    // r = 0.65 and falls to 0 at r = 1 along a smoothstep: r = 0.825 gives a = 0.5 and alpha 0.25
    // × 2 = 0.5.
    constexpr int kSize = 64;
    Bitmap dot(kSize, kSize, Color::Clear());
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.f - 1.f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.f - 1.f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = Clamp01((1.f - r) / 0.35f);
            dot.SetPixel(x, y, Color(1.f, 1.f, 1.f, a * a * (3.f - 2.f * a)));
        }
    auto t = Texture::FromBitmap(std::move(dot));
    t->name = "Default-Particle";
    return t;
}

struct DrawItem {
    Mesh* mesh = nullptr;
    int subMesh = 0;
    Material* material = nullptr;
    // Borrowed from the transform, not copied: the matrix has to stay alive and in place until
    // DrawFrame copies it into instanceData.
    const Mat4* model = nullptr;
    float depth = 0.f;  // distance in front of the camera
    int queue = 0;
    int sortingOrder = 0;
};

struct SceneLists {
    std::vector<MeshRenderer*> meshes;
    std::vector<TrailRenderer*> trails;
    std::vector<ParticleSystem*> particles;
    const Light* light = nullptr;
};

// Tests the bit numbered by the object's layer: a mask of binary 1000 lets through layer 3 alone.
// The layer must be smaller than the number of bits in the mask.
bool InMask(const Camera& cam, const Component& c) {
    const int layer = c.gameObject()->layer();
    return ((cam.cullingMask >> static_cast<uint32_t>(layer)) & 1u) != 0;
}

// False only when the box lies wholly outside one side of the view volume
// (conservative: a box that straddles a corner is still drawn). The box is
// grown a little so meshes whose bounds lag their vertices (deforming
// tires) never pop at the screen's edge.
bool MayBeVisible(const Mat4& viewProj, const Bounds& bounds) {
    // An extent of 1 becomes 1.15. The constant part gives flat boxes, with an extent of 0, some
    // thickness too.
    const Vec3 e = bounds.extents * 1.1f + Vec3(0.05f);
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = bounds.center + Vec3((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z);
        const Vec4 c = viewProj * Vec4(corner, 1.f);
        // The tests run in clip space before the divide by w, where a point is inside when x, y
        // and z each lie in -w..w. Each counter tells how many corners fail one plane.
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    // Only 8 of 8 corners beyond the same plane proves the box is out of view. Four corners off to
    // the left and four off to the right may mean the box spans the whole screen, so mixed counts
    // keep it.
    for (int n : outside)
        if (n == 8) return false;
    return true;
}
}  // namespace

struct Renderer::Impl {
    internal::GlProgram mesh, sky, ui;
    GLuint instanceVbo = 0;
    GLuint dynamicVao = 0, dynamicVbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint emptyVao = 0;
    uint32_t context = 0;
    std::vector<DrawItem> opaque, transparent;
    std::vector<Mat4> instanceData;
    std::vector<internal::GpuVertex> dynamicVertices;
    // The material whose uniforms and GL state were applied last, with its version at that time.
    // Anything that changes this state by another route has to reset the pointer to null, or the
    // next draw would skip ApplyMaterial and use the wrong state.
    const Material* boundMaterial = nullptr;
    uint64_t boundMaterialVersion = 0;
    // The multisampled target the 3D passes draw into, resolved into the
    // window's framebuffer before the 2D batch.
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    // The size and sample count that were asked for, compared on the next call to decide whether
    // the target must be remade.
    int msaaWidth = 0, msaaHeight = 0, msaaSamples = 0;
    // Set after the first failure and not cleared again, so a machine without support logs once
    // instead of trying every frame.
    bool msaaFailed = false;

    void ReleaseMsaa() {
        if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
        GLuint rbs[2] = {msaaColor, msaaDepth};
        // GL ignores zero names in a delete call, so one missing buffer does no harm here.
        if (msaaColor || msaaDepth) glDeleteRenderbuffers(2, rbs);
        msaaFbo = msaaColor = msaaDepth = 0;
        msaaWidth = msaaHeight = msaaSamples = 0;
    }
    /// Binds a target of `samples` samples at the given size, (re)made when
    /// either changed; false (the window's framebuffer bound) when none can be had.
    bool BindMsaa(int samples, int width, int height) {
        if (samples <= 1 || msaaFailed) return false;
        if (!msaaFbo || width != msaaWidth || height != msaaHeight || samples != msaaSamples) {
            ReleaseMsaa();
            GLint maxSamples = 0;
            glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
            // The request is capped by the driver: 16 asked with a limit of 8 gives n = 8. A limit
            // of 1 or less counts as no multisampling.
            const int n = std::min(samples, static_cast<int>(maxSamples));
            if (n <= 1) {
                msaaFailed = true;
                LogInfo("Multisampling is not available; edges are drawn aliased");
                return false;
            }
            glGenFramebuffers(1, &msaaFbo);
            glGenRenderbuffers(1, &msaaColor);
            glGenRenderbuffers(1, &msaaDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, width, height);
            glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH24_STENCIL8, width, height);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                // Unbinds the incomplete target before deleting it, so the caller goes on drawing
                // into the window's framebuffer.
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                ReleaseMsaa();
                msaaFailed = true;
                LogWarning(Str("A ", n, "-sample framebuffer is not supported here; edges are drawn aliased"));
                return false;
            }
            msaaWidth = width;
            msaaHeight = height;
            // Stores the request, not the capped n. With 16 asked and 8 granted, storing 8 would
            // differ from the next request of 16 and rebuild the target each frame.
            msaaSamples = samples;
            drawnSamples = n;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
        return true;
    }
    /// Copies the multisampled picture into the window's framebuffer.
    void ResolveMsaa() {
        // The scissor box also limits a blit, so one left on by a camera would cut off part of the
        // picture.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Source and destination have equal size, so this only merges samples and does not scale.
        // Only colour is copied; the window's depth buffer gets nothing from the 3D passes, and
        // the 2D batch draws without a depth test.
        glBlitFramebuffer(0, 0, msaaWidth, msaaHeight, 0, 0, msaaWidth, msaaHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Samples the driver granted for the current target, reported in the frame's stats; it may be
    // lower than msaaSamples.
    int drawnSamples = 1;
};

Renderer::Renderer(Window& window) : m_window(window), m_impl(std::make_unique<Impl>()) {
    Impl& g = *m_impl;
    g.context = internal::BeginContext();
    m_ready = g.mesh.Build("mesh", internal::kMeshVertexShader, internal::kMeshFragmentShader);
    // Build stands before `&& m_ready`, so each program is built, and can report its errors, even
    // when an earlier one has failed.
    m_ready = g.sky.Build("sky", internal::kSkyVertexShader, internal::kSkyFragmentShader) && m_ready;
    m_ready = g.ui.Build("ui", internal::kUiVertexShader, internal::kUiFragmentShader) && m_ready;

    glGenBuffers(1, &g.instanceVbo);
    // Holds no attributes. The sky draw uses it because a core profile context needs some vertex
    // array bound for every draw.
    glGenVertexArrays(1, &g.emptyVao);

    glGenVertexArrays(1, &g.dynamicVao);
    glGenBuffers(1, &g.dynamicVbo);
    glBindVertexArray(g.dynamicVao);
    // The attribute pointers record the buffer bound at the time they are set, so the buffer must
    // be bound before the layout is described. The same order holds for the 2D batch below.
    glBindBuffer(GL_ARRAY_BUFFER, g.dynamicVbo);
    internal::GpuMeshes::DescribeVertexLayout();

    glGenVertexArrays(1, &g.uiVao);
    glGenBuffers(1, &g.uiVbo);
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a surface drawn later at exactly the same depth still show, which plain
    // less would reject.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // triangles are clockwise seen from the front

    m_trailMaterial = std::make_shared<Material>(Shader::Transparent(), "Default-Trail");
    m_particleMaterial = std::make_shared<Material>(Shader::Particle(), "Default-Particle");
    m_particleMaterial->SetMainTexture(SoftDot());

    // A failed build does not stop construction: DrawFrame then clears to black and goes straight
    // to DrawUi, which checks its own program.
    if (!m_ready) LogError("The renderer's shaders did not build; frames will stay empty (see the errors above)");
    g_renderer = this;
}

Renderer::~Renderer() {
    Shutdown();
    if (Engine* engine = Engine::TryGet()) engine->RemoveModule(this);
    // Clears the pointer only if it still refers to this object, so destroying an older renderer
    // leaves a newer one registered.
    if (g_renderer == this) g_renderer = nullptr;
}

void Renderer::Shutdown() {
    // Makes a second call harmless: the destructor calls Shutdown again after an explicit one.
    // Render also tests this flag, so no frame is drawn once the GL objects are gone.
    if (m_shutDown) return;
    m_shutDown = true;
    Impl& g = *m_impl;
    internal::EmptyTrash();
    glDeleteBuffers(1, &g.instanceVbo);
    glDeleteBuffers(1, &g.dynamicVbo);
    glDeleteBuffers(1, &g.uiVbo);
    GLuint vaos[3] = {g.dynamicVao, g.uiVao, g.emptyVao};
    glDeleteVertexArrays(3, vaos);
    g.ReleaseMsaa();
    g.mesh.Release();
    g.sky.Release();
    g.ui.Release();
    // Comes last, since all the deletions above need the context that this call ends.
    internal::EndContext();
}

Renderer* Renderer::TryGet() { return g_renderer; }

void Renderer::RequestScreenshot(std::string path) { m_screenshotRequests.push_back(std::move(path)); }

// Builds a path from the local time to the second, in the persistent data folder, or in the
// current directory when that folder is unset or missing. The error_code overloads report file
// system trouble without throwing.
std::string Renderer::DefaultScreenshotPath() {
    std::filesystem::path dir = Application::persistentDataPath();
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) dir = std::filesystem::current_path(ec);
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    std::filesystem::path file = dir / (std::string("screenshot-") + stamp + ".png");
    // A second shot within the same second finds its name taken and gets the suffix -2, the next
    // one -3, and so on until a free name turns up.
    for (int i = 2; std::filesystem::exists(file, ec); ++i)
        file = dir / (std::string("screenshot-") + stamp + "-" + std::to_string(i) + ".png");
    return file.string();
}

int Renderer::AddOverlay(std::function<void(UiBatch&)> draw) {
    m_overlays.emplace_back(m_nextOverlay, std::move(draw));
    // Returns the id just stored and then moves the counter on, so ids of removed overlays are not
    // handed out again.
    return m_nextOverlay++;
}

// An id that is not in the list changes nothing.
void Renderer::RemoveOverlay(int id) {
    m_overlays.erase(std::remove_if(m_overlays.begin(), m_overlays.end(), [id](auto& o) { return o.first == id; }),
                     m_overlays.end());
}

void Renderer::Render() {
    if (m_shutDown) return;
    // Queued before DrawFrame, so the key press captures this very frame and DrawUi already knows
    // that a shot is pending.
    if (m_window.TakeScreenshotKeyPress()) RequestScreenshot(DefaultScreenshotPath());
    DrawFrame();
    if (!m_screenshotRequests.empty()) {
        std::vector<std::string> requests;
        // Takes the whole list first, leaving the member empty; a request that arrives while files
        // are being written waits for the next frame.
        requests.swap(m_screenshotRequests);
        for (const std::string& path : requests) WriteScreenshot(path);
    }
    // The pixels were read above because the back buffer's content is undefined after a swap.
    // Drawing ahead follows the swap, so its time does not delay the picture just finished.
    m_window.SwapBuffers();
    if (m_drawAheadMs > 0.0) Texture::DrawPending(m_drawAheadMs);
}

namespace {

// Sets every uniform for every shader kind, since all of them share the mesh program and uniforms
// keep their values between draws. A kind without a feature gets a neutral value, such as wave 0
// or opacity 1; otherwise it would inherit the last flag's settings.
void ApplyMaterial(internal::GlProgram& p, const Material& m) {
    const ShaderKind kind = m.shader()->kind();
    const bool lit = kind == ShaderKind::Lit || kind == ShaderKind::Flag;
    const bool flag = kind == ShaderKind::Flag;
    const Color c = m.color();
    p.Set("u_color", Vec4(c.r, c.g, c.b, c.a));
    p.Set("u_emission", kind == ShaderKind::Lit ? Rgb(m.GetColor("_EmissionColor")) : Vec3(0.f));
    p.Set("u_lit", lit ? 1.f : 0.f);
    p.Set("u_flat", flag ? 1.f : m.GetFloat("_Flat"));
    p.Set("u_wave", flag ? 1.f : 0.f);
    p.Set("u_speed", flag ? m.GetFloat("_Speed") : 0.f);
    p.Set("u_waveAmp", flag ? m.GetFloat("_WaveAmplitude") : 0.f);
    p.Set("u_waveLength", flag ? m.GetFloat("_WaveLength") : 1.f);
    p.Set("u_saturation", flag ? m.GetFloat("_Saturation") : 1.f);
    p.Set("u_opacity", flag ? m.GetFloat("_Opacity") : 1.f);
    const RenderState s = m.renderState();
    p.Set("u_alphaTest", s.alphaTest ? 1.f : 0.f);
    p.Set("u_cutoff", m.GetFloat("_Cutoff"));
    p.Set("u_premultiply", s.premultiply ? 1.f : 0.f);
    if (s.blend) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: drawing alpha 0.25 over
        // 1 gives 0.25 + 1 × 0.75 = 1.
        glBlendFuncSeparate(internal::ToGlBlend(s.srcBlend), internal::ToGlBlend(s.dstBlend), GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
    if (s.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.cull == CullMode::Front ? GL_FRONT : GL_BACK);
    }
    const std::shared_ptr<Texture> tex = m.mainTexture();
    // A material without a texture binds plain white, so the sampler does not keep the previous
    // material's picture.
    internal::GpuTextures::Bind(tex ? *tex : *Texture::White());
}

// Sorts the shown components into lists by type, in one walk for all cameras. The pointers are
// borrowed and good for this frame only.
SceneLists Gather() {
    SceneLists lists;
    // Starts below zero so that a light of intensity 0 can still be chosen. The strict comparison
    // keeps the first of several equally strong lights.
    float strongest = -1.f;
    if (Engine* engine = Engine::TryGet()) {
        engine->ForEachShownComponent([&](Component& c) {
            if (auto* mr = dynamic_cast<MeshRenderer*>(&c)) {
                lists.meshes.push_back(mr);
            } else if (auto* tr = dynamic_cast<TrailRenderer*>(&c)) {
                lists.trails.push_back(tr);
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(&c)) {
                lists.particles.push_back(ps);
            } else if (auto* light = dynamic_cast<Light*>(&c)) {
                if (light->intensity > strongest) {
                    strongest = light->intensity;
                    lists.light = light;
                }
            }
        });
    }
    return lists;
}

}  // namespace

void Renderer::DrawFrame() {
    Impl& g = *m_impl;
    m_stats = {};
    internal::EmptyTrash();
    m_window.RefreshSize();
    // Pointers are compared across draws, and a new material could sit at the address of a freed
    // one, so nothing is carried over from the last frame.
    g.boundMaterial = nullptr;

    // Let camera brains see where their targets ended up this frame.
    for (Camera* cam : Camera::allCameras())
        if (auto* brain = cam->GetComponent<CameraBrain>(); brain && brain->isActiveAndEnabled()) brain->ManualUpdate(0.f);

    const SceneLists scene = Gather();
    // A copy, so sorting leaves the shared camera list in its own order. Cameras with a higher
    // depth value draw later and so on top; equal ones keep their list order.
    std::vector<Camera*> cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

    const int sw = Screen::width(), sh = Screen::height();
    glViewport(0, 0, sw, sh);
    // A scissor box and the depth mask both affect glClear. Without these two lines the clear
    // could miss part of the window or leave old depth values.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!m_ready) {
        DrawUi();
        return;
    }
    const bool multisampled = m_ready && g.BindMsaa(m_samples, sw, sh);
    m_stats.samples = multisampled ? g.drawnSamples : 1;
    // The clear above went to the window's framebuffer; binding the multisampled target exposes a
    // different one that needs its own.
    if (multisampled) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // With no light the colour is black and the intensity 0, leaving just the ambient term; the
    // direction is still a unit vector, so the shader gets a usable value.
    const Vec3 lightDir = scene.light ? scene.light->direction() : Vec3(0.f, 0.f, 1.f);
    const Color lc = scene.light ? scene.light->color : Color::Black();
    const float li = scene.light ? scene.light->intensity : 0.f;
    const Color ambient = RenderSettings::ambientLight();

    for (Camera* cam : cameras) {
        ++m_stats.cameras;
        const Rect px = cam->pixelRect();
        const GLint vx = static_cast<GLint>(std::lround(px.x)), vy = static_cast<GLint>(std::lround(px.y));
        // At least one pixel each way, so a camera rect that rounds to nothing still gives a valid
        // viewport.
        const GLsizei vw = std::max(1, static_cast<GLsizei>(std::lround(px.width)));
        const GLsizei vh = std::max(1, static_cast<GLsizei>(std::lround(px.height)));
        glViewport(vx, vy, vw, vh);
        glScissor(vx, vy, vw, vh);
        // glClear ignores the viewport, so it is the scissor box that keeps this camera's clear
        // from wiping the others' areas.
        glEnable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        switch (cam->clearFlags) {
            case CameraClearFlags::SolidColor: {
                const Color c = cam->backgroundColor;
                glClearColor(c.r, c.g, c.b, 1.f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            }
            case CameraClearFlags::Gradient: {
                glClear(GL_DEPTH_BUFFER_BIT);
                // The backdrop must neither be hidden by depth nor write any. The depth test is
                // switched back on below, while depth mask, blending and culling are set again by
                // ApplyMaterial before the next draw.
                glDisable(GL_DEPTH_TEST);
                glDepthMask(GL_FALSE);
                glDisable(GL_BLEND);
                glDisable(GL_CULL_FACE);
                g.sky.Use();
                const Color b = cam->skyBottomColor, t = cam->skyTopColor;
                g.sky.Set("u_bottom", Vec4(b.r, b.g, b.b, 1.f));
                g.sky.Set("u_top", Vec4(t.r, t.g, t.b, 1.f));
                glBindVertexArray(g.emptyVao);
                // One triangle without vertex data; the vertex shader has only the vertex index to
                // place its corners.
                glDrawArrays(GL_TRIANGLES, 0, 3);
                ++m_stats.drawCalls;
                glEnable(GL_DEPTH_TEST);
                break;
            }
            case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
            case CameraClearFlags::Nothing: break;
        }

        const Mat4 view = cam->worldToCameraMatrix();
        const Mat4 viewProj = cam->projectionMatrix() * view;
        g.mesh.Use();
        // The sky pass may have changed blending, culling and the depth mask, so the first mesh of
        // each camera must apply its material afresh.
        g.boundMaterial = nullptr;
        g.mesh.Set("u_viewProj", viewProj);
        g.mesh.Set("u_time", Time::time());
        g.mesh.Set("u_lightDir", lightDir);
        g.mesh.Set("u_lightColor", Rgb(lc) * li);
        g.mesh.Set("u_ambient", Rgb(ambient));

        // Collect mesh draws.
        g.opaque.clear();
        g.transparent.clear();
        for (MeshRenderer* mr : scene.meshes) {
            if (!InMask(*cam, *mr)) continue;
            Mesh* mesh = mr->drawnMesh();
            if (!mesh || mesh->vertexCount() == 0) continue;
            // Tested per camera, so a mesh seen by none of three cameras adds 3 to the culled
            // count.
            if (!MayBeVisible(viewProj, mr->worldBounds())) {
                ++m_stats.culled;
                continue;
            }
            const Mat4& model = mr->transform()->localToWorldMatrix();
            const auto& mats = mr->sharedMaterials();
            // A sub-mesh needs a material in the same slot: 3 sub-meshes with 2 materials draw the
            // first 2, and surplus materials are ignored.
            const int subs = std::min(mesh->subMeshCount(), static_cast<int>(mats.size()));
            float depth = 0.f;
            bool depthKnown = false;
            for (int s = 0; s < subs; ++s) {
                Material* m = mats[static_cast<size_t>(s)].get();
                if (!m || mesh->GetTriangles(s).empty()) continue;
                DrawItem item{mesh, s, m, &model, 0.f, m->renderQueue(), mr->sortingOrder};
                if (m->isTransparent()) {
                    if (!depthKnown) {
                        // Points in front of the camera have negative z in view space, so z = -12
                        // becomes a depth of 12. It is worked out once per renderer, at its first
                        // transparent sub-mesh.
                        depth = -(view * Vec4(mr->worldBounds().center, 1.f)).z;
                        depthKnown = true;
                    }
                    item.depth = depth;
                    g.transparent.push_back(item);
                } else {
                    g.opaque.push_back(item);
                }
            }
        }
        // The order by address has no meaning of its own; it only puts equal material, mesh and
        // sub-mesh side by side for instancing. The queue comes first because it must be obeyed.
        std::sort(g.opaque.begin(), g.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.material != b.material) return a.material < b.material;
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            return a.subMesh < b.subMesh;
        });
        // Blending needs the far surfaces first, so greater depth goes ahead within a queue.
        // sortingOrder decides only between equal depths, and the stable sort keeps sub-meshes of
        // one renderer in their own order when all keys tie.
        std::stable_sort(g.transparent.begin(), g.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.sortingOrder < b.sortingOrder;
        });

        // One upload of every model matrix for this camera, opaque then transparent.
        g.instanceData.clear();
        // Must follow both sorts and keep their order, because drawRun finds a matrix by its
        // item's index.
        for (const DrawItem& d : g.opaque) g.instanceData.push_back(*d.model);
        for (const DrawItem& d : g.transparent) g.instanceData.push_back(*d.model);
        glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instanceData.size() * sizeof(Mat4)),
                     g.instanceData.empty() ? nullptr : g.instanceData.data(), GL_STREAM_DRAW);

        // Draws items [begin, end) as instances of the first one, so all must share material, mesh
        // and sub-mesh. instanceBase is where the list starts in the matrix buffer: with 5 opaque
        // items, transparent item 2 uses matrix 7.
        auto drawRun = [&](const std::vector<DrawItem>& items, size_t begin, size_t end, size_t instanceBase) {
            const DrawItem& d = items[begin];
            // The version catches a material edited since it was applied, which the pointer alone
            // would miss.
            if (g.boundMaterial != d.material || g.boundMaterialVersion != d.material->version()) {
                ApplyMaterial(g.mesh, *d.material);
                g.boundMaterial = d.material;
                g.boundMaterialVersion = d.material->version();
            }
            if (!internal::GpuMeshes::Bind(*d.mesh, g.instanceVbo)) return;
            internal::GpuMeshes::SetInstanceOffset((instanceBase + begin) * sizeof(Mat4), g.instanceVbo);
            uintptr_t offset = 0;
            int count = 0;
            internal::GpuMeshes::SubMeshRange(*d.mesh, d.subMesh, offset, count);
            const GLsizei instances = static_cast<GLsizei>(end - begin);
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(offset), instances);
            ++m_stats.drawCalls;
            m_stats.instances += instances;
            m_stats.triangles += count / 3 * instances;
        };

        // Opaque: runs of the same material, mesh and sub-mesh draw at once.
        for (size_t i = 0; i < g.opaque.size();) {
            // Extends j to the end of the run. Sorted items A A A B give two draws, one of 3
            // instances and one of 1.
            size_t j = i + 1;
            while (j < g.opaque.size() && g.opaque[j].material == g.opaque[i].material &&
                   g.opaque[j].mesh == g.opaque[i].mesh && g.opaque[j].subMesh == g.opaque[i].subMesh)
                ++j;
            drawRun(g.opaque, i, j, 0);
            i = j;
        }
        // Transparent: one by one, in sorted order.
        for (size_t i = 0; i < g.transparent.size(); ++i) drawRun(g.transparent, i, i + 1, g.opaque.size());

        // Trails and particles: rebuilt each frame in world space.
        internal::ViewBasis basis;
        basis.position = cam->transform()->position();
        basis.forward = glm::normalize(cam->transform()->forward());
        basis.right = glm::normalize(cam->transform()->right());
        basis.up = glm::normalize(cam->transform()->up());
        basis.orthographic = cam->orthographic;
        glBindVertexArray(g.dynamicVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.dynamicVbo);
        // Identity model matrix from constant attributes (arrays 4..7 are off here).
        for (GLuint i = 0; i < 4; ++i) glVertexAttrib4f(4 + i, i == 0, i == 1, i == 2, i == 3);
        auto drawDynamic = [&](const Material& m) {
            if (g.dynamicVertices.empty()) return;
            ApplyMaterial(g.mesh, m);
            // The dynamic draw has replaced the recorded state, so the record is dropped.
            g.boundMaterial = nullptr;
            glBindVertexArray(g.dynamicVao);
            glBindBuffer(GL_ARRAY_BUFFER, g.dynamicVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.dynamicVertices.size() * sizeof(internal::GpuVertex)),
                         g.dynamicVertices.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(g.dynamicVertices.size()));
            ++m_stats.drawCalls;
            m_stats.triangles += static_cast<int>(g.dynamicVertices.size() / 3);
        };
        for (TrailRenderer* trail : scene.trails) {
            if (!InMask(*cam, *trail)) continue;
            g.dynamicVertices.clear();
            internal::BuildTrailRibbon(*trail, basis, g.dynamicVertices);
            const auto& mat = trail->sharedMaterial();
            // A trail without a material of its own uses the shared default made in the
            // constructor.
            drawDynamic(mat ? *mat : *m_trailMaterial);
        }
        for (ParticleSystem* ps : scene.particles) {
            if (!InMask(*cam, *ps) || ps->particleCount() == 0) continue;
            g.dynamicVertices.clear();
            internal::BuildParticleQuads(*ps, basis, g.dynamicVertices);
            drawDynamic(ps->material ? *ps->material : *m_particleMaterial);
        }
        glBindVertexArray(0);
    }
    // Scissoring was left on by the last camera and must not limit what follows.
    glDisable(GL_SCISSOR_TEST);
    if (multisampled) g.ResolveMsaa();
    DrawUi();
#ifndef NDEBUG
    // Debug builds only. LogOnce keeps an error that returns each frame from flooding the log.
    if (const GLenum err = glGetError(); err != GL_NO_ERROR)
        LogOnce(LogLevel::Error, Str("GL error 0x", std::hex, static_cast<unsigned>(err), " during a frame"));
#endif
}

void Renderer::DrawUi() {
    Impl& g = *m_impl;
    UiBatch& batch = UiBatch::Get();
    // Overlays add to the batch, so they have to run before its commands and vertices are read.
    for (size_t i = 0; i < m_overlays.size(); ++i) m_overlays[i].second(batch);
    // A batch last filled in another frame is stale and is not drawn again.
    if (batch.frame() != Time::frameCount() || batch.commands().empty() || !g.ui.ok()) return;
    const int sw = Screen::width(), sh = Screen::height();
    glViewport(0, 0, sw, sh);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    g.ui.Use();
    g.ui.Set("u_screenSize", Vec2(static_cast<float>(sw), static_cast<float>(sh)));
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices().size() * sizeof(UiVertex)),
                 batch.vertices().data(), GL_STREAM_DRAW);
    using Clock = std::chrono::steady_clock;
    // With a screenshot pending nothing is put off, so the saved picture is complete.
    const bool mayPutOff = m_inFramePicturesMs > 0.0 && m_screenshotRequests.empty();
    double picturesMs = 0.0;
    for (const UiBatch::Command& c : batch.commands()) {
        if (!c.texture->drawn()) {
            // The time is checked before a picture is drawn, so at least one gets done per frame
            // and the last may overrun. With a budget of 4 ms and pictures of 3 ms, two are drawn
            // (0 and 3 are below 4) and the third is put off at 6. Commands using a postponed
            // picture are left out of this frame.
            if (mayPutOff && picturesMs >= m_inFramePicturesMs) {
                ++m_stats.picturesPutOff;
                continue;
            }
            const auto t0 = Clock::now();
            c.texture->EnsureDrawn();
            picturesMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        }
        if (c.clipped) {
            const Rect r = c.clip;
            // Nothing could show through an empty clip, and glScissor rejects negative sizes with
            // an error.
            if (r.width <= 0.f || r.height <= 0.f) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(r.x)), static_cast<GLint>(std::floor(r.y)),
                      static_cast<GLsizei>(std::ceil(r.width)), static_cast<GLsizei>(std::ceil(r.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        internal::GpuTextures::Bind(*c.texture);
        glDrawArrays(GL_TRIANGLES, c.firstVertex, c.vertexCount);
        ++m_stats.drawCalls;
        ++m_stats.uiDrawCalls;
        m_stats.triangles += c.vertexCount / 3;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    // Puts back the depth state that the constructor set up and the 3D passes expect.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void Renderer::WriteScreenshot(const std::string& path) {
    const int w = Screen::width(), h = Screen::height();
    Bitmap shot(w, h);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, shot.rgba.data());
    // GL returns the bottom row first, while an image file starts at the top.
    shot.FlipRows();
    for (size_t i = 3; i < shot.rgba.size(); i += 4) shot.rgba[i] = 255;  // the window is opaque
    std::string error;
    if (!shot.SavePng(path, &error)) {
        LogError("Screenshot not saved: " + error);
        return;
    }
    // Updated only after a successful save, so a failed one leaves the previous path in place.
    m_lastScreenshot = path;
    LogInfo("Screenshot saved to " + path);
}

}  // namespace eng
