/*
 * Turns a body's horizontal velocity into the cloth shader's wave rate and fades an opponent's
 * cloth and pole. Awake fills the renderer slots left empty, Init stores the body and edits the
 * materials, and Update feeds SetSpeed. Init writes only to renderers already set, so for an
 * opponent they must be in place before it runs.
 */
#include "vehicle/flag.h"

#include <cmath>
#include <memory>

#include "app/application_manager.h"
#include "engine/core/application.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"

namespace game {

namespace {

const GameSettings& Settings() {
    static const GameSettings kDefaults;
    const GameConfig* config = ApplicationManager::config();
    return config ? config->game : kDefaults;
}

bool DrawsWithFlagShader(const eng::MeshRenderer& renderer) {
    const std::shared_ptr<eng::Material> material = renderer.sharedMaterial();
    return material && material->shader() && material->shader()->kind() == eng::ShaderKind::Flag;
}

}  // namespace

void Flag::SetRenderers(eng::MeshRenderer* flagRenderer, eng::MeshRenderer* flagBarRenderer) {
    m_flagRenderer = flagRenderer;
    m_flagBarRenderer = flagBarRenderer;
}

void Flag::Awake() {
    if (eng::Application::skipsInvisibleWork()) SetReceivesUpdate(false);  // the wave is only seen
    if (m_flagRenderer && m_flagBarRenderer) return;
    // The cloth test comes first, so a flag-shader renderer takes the cloth slot while that is
    // free. One already set by SetRenderers is skipped, or it could fill both slots.
    for (eng::MeshRenderer* renderer : GetComponentsInChildren<eng::MeshRenderer>(true)) {
        if (renderer == m_flagRenderer.get() || renderer == m_flagBarRenderer.get()) continue;
        if (!m_flagRenderer && DrawsWithFlagShader(*renderer)) {
            m_flagRenderer = renderer;
        } else if (!m_flagBarRenderer) {
            m_flagBarRenderer = renderer;
        }
    }
}

void Flag::Init(bool isOpponent, eng::Rigidbody2D* rb) {
    m_rb = rb;
    // The body is stored before this return, so a player's flag follows it too, with its materials
    // untouched.
    if (!isOpponent) return;
    const GameSettings& settings = Settings();
    const float s = settings.opponentSaturation;
    if (eng::MeshRenderer* cloth = m_flagRenderer.get()) {
        if (const std::shared_ptr<eng::Material> material = cloth->material()) {
            material->SetFloat("_Saturation", s);
            material->SetFloat("_Opacity", settings.opponentOpacity);
        }
    }
    if (eng::MeshRenderer* pole = m_flagBarRenderer.get()) {
        if (const std::shared_ptr<eng::Material> material = pole->material()) {
            // The same fade mode as an opponent's tire.
            material->SetFloat("_Mode", 2.f);
            material->SetInt("_SrcBlend", static_cast<int>(eng::BlendFactor::SrcAlpha));
            material->SetInt("_DstBlend", static_cast<int>(eng::BlendFactor::OneMinusSrcAlpha));
            // Without depth writes the see-through pole does not hide what is drawn behind it
            // later.
            material->SetInt("_ZWrite", 0);
            material->DisableKeyword("_ALPHATEST_ON");
            material->DisableKeyword("_ALPHAPREMULTIPLY_ON");
            material->EnableKeyword("_ALPHABLEND_ON");
            material->SetRenderQueue(eng::kRenderQueueTransparent);
            material->SetColor("_Color", eng::Color(s, s, s, settings.opponentOpacity));
        }
    }
}

void Flag::SetSpeed(float v) {
    // Compares with the last applied speed, not the last frame's, so slow drift adds up: from 0, a
    // speed of 0.6 is ignored, then 1.2 passes and gives 5 + 1.2 × 5 = 11.
    if (std::fabs(v - m_speed) <= kSpeedThreshold) return;
    m_speed = v;
    eng::MeshRenderer* cloth = m_flagRenderer.get();
    if (!cloth) return;
    if (const std::shared_ptr<eng::Material> material = cloth->material())
        material->SetFloat("_Speed", kBaseWaveRate + v * kWaveRatePerSpeed);
}

void Flag::Update() {
    if (eng::Rigidbody2D* rb = m_rb.get()) SetSpeed(rb->velocity().x);
}

}  // namespace game
