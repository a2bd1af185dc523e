#include "level/diamond.h"

#include <cmath>
#include <limits>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/platform/haptics.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween.h"
#include "level/game_manager.h"
#include "level/internal/level_sound.h"
#include "level/level.h"
#include "level/level_tags.h"
#include "level/play_content.h"

namespace game {
namespace {

/// Turns `satellite` about `pivot` around `axis` by `degrees`, as a rigid
/// rotation of its offset from the pivot, and sets its world rotation, in one
/// change of its transform.
void OrbitAndOrient(eng::Transform& satellite, eng::Vec3 pivot, eng::Vec3 axis, float degrees,
                    const eng::Quat& rotation) {
    const eng::Quat turn = glm::angleAxis(degrees * eng::kDeg2Rad, glm::normalize(axis));
    satellite.SetPositionAndRotation(pivot + turn * (satellite.position() - pivot), rotation);
}

/// Where the main camera stands along the track this frame (NaN without a
/// camera), looked up once per frame for all the diamonds of a level.
float MainCameraX() {
    static int64_t frame = -1;
    static float x = 0.f;
    if (frame != eng::Time::frameCount()) {
        frame = eng::Time::frameCount();
        const eng::Camera* camera = eng::Camera::main();
        x = camera ? camera->transform()->position().x : std::numeric_limits<float>::quiet_NaN();
    }
    return x;
}

}  // namespace

bool Diamond::IsSpecialLevel(int totalLevelDoneCount) {
    return totalLevelDoneCount % 4 == 1;
}

void Diamond::Awake() {
    const PlayContent content = CurrentPlayContent();
    special = content.datas && IsSpecialLevel(content.datas->totalLevelDoneCount());
    if (eng::GameObject* decoration = m_specialLevelSpecificGO.get())
        decoration->SetActive(special);
}

void Diamond::SetAnimated(bool animated) {
    m_animated = animated;
    // Re-enabling replays the idle sparkle; a collected diamond keeps it off.
    if (eng::ParticleSystem* idle = m_basePS.get()) idle->SetEnabled(animated && collectable);
}

void Diamond::Start() {
    if (!eng::Application::skipsInvisibleWork()) return;
    // All a diamond does each frame is seen: nothing to do in a run without a picture.
    SetAnimated(false);
    SetReceivesUpdate(false);
}

void Diamond::Update() {
    const eng::Vec3 pivot = transform()->position();
    const float cameraX = MainCameraX();
    const bool inView = std::isnan(cameraX) || std::abs(cameraX - pivot.x) < kAnimatedDistance;
    if (inView != m_animated) SetAnimated(inView);
    if (!inView) return;
    const float step = -(m_speed * eng::Time::deltaTime());
    static const eng::Quat upright = eng::EulerToQuat({-90.f, 0.f, 0.f});
    if (eng::GameObject* left = m_diamondChildLeft.get())
        OrbitAndOrient(*left->transform(), pivot, {1.f, 1.f, 0.f}, step, upright);
    if (eng::GameObject* right = m_diamondChildRight.get())
        OrbitAndOrient(*right->transform(), pivot, {-1.f, 1.f, 0.f}, step, upright);
}

void Diamond::OnTriggerEnter2D(eng::Collider2D& other) {
    if (!collectable || !other.gameObject()->CompareTag(kPlayerCarTag)) return;
    collectable = false;
    CollectDiamond();
}

void Diamond::CollectDiamond() {
    if (eng::ParticleSystem* idle = m_basePS.get()) idle->Stop(true, true);
    if (eng::ParticleSystem* burst = m_collectPS.get()) burst->Play();
    const GameManager* gm = GameManager::Instance();
    if (Level* level = gm ? gm->currentLevel.get() : nullptr)
        level->AddLevelCurrency(Value(special, CurrentGameSettings().softGainByCollectible));
    eng::Haptics::Play(eng::HapticPattern::RigidImpact);
    PlayLevelSfx(special ? "Diamond Special" : "Diamond", 1.f);
    if (eng::GameObject* gem = m_diamondTFM.get()) {
        eng::Tween::PunchRotation(gem->transform(), {0.f, 360.f, 0.f}, 0.5f, 10, 1.f).SetLink(gem);
        eng::Tween::Scale(gem->transform(), 0.f, 0.2f).SetLink(gem);
    }
    eng::Destroy(gameObject(), kDestroyDelay);
}

}  // namespace game
