/*
 * Shows the equipped FX item's effect under the back tire of the player's car. Start shows the
 * current item and subscribes to equip events; both routes go through Show, which swaps the
 * instance, and LateUpdate then moves it with the wheel and switches its emission. The instance
 * has no parent, so OnDestroy has to remove it.
 */
#include "vehicle/trail_effect.h"

#include "app/application_manager.h"
#include "app/game_datas.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "vehicle/car_controller.h"
#include "vehicle/tire.h"

namespace game {

namespace {
/// Below the wheel's centre, where it meets the ground, m.
constexpr float kBelowWheel = 0.38f;
/// Thrown backwards and a little up.
const eng::Vec3 kThrow{-20.f, -90.f, 0.f};
}  // namespace

void AddTrailEffect(eng::GameObject& chassis, CarController& controller) {
    // The car must be set before Start runs; without one, Start neither shows an effect nor
    // subscribes.
    chassis.AddComponent<TrailEffect>()->SetCar(&controller);
}

void TrailEffect::SetCar(CarController* car) {
    m_car = car;
}

void TrailEffect::Start() {
    CarController* car = m_car.get();
    if (!car || car->IsOpponent()) return;
    if (GameDatas* datas = ApplicationManager::datas()) {
        Show(datas->GetCurrentUnlockableContent(UnlockableContentType::FX));
        m_equip =
            GameDatas::onEquipUnlockableContentAction.Add([this](const UnlockableContentPtr& item) {
                if (item && item->contentType == UnlockableContentType::FX) Show(item);
            });
    }
}

void TrailEffect::OnDestroy() {
    // The handler captures this, so it is cut off before the component goes.
    m_equip.Disconnect();
    if (eng::GameObject* go = m_effect.get()) eng::Destroy(go);
}

void TrailEffect::Show(const UnlockableContentPtr& fx) {
    if (eng::GameObject* old = m_effect.get()) eng::DestroyImmediate(old);
    // Both handles are emptied ahead of the early returns, so a null item or one without a
    // template leaves no effect behind.
    m_effect.reset();
    m_particles.reset();
    if (!fx) return;
    eng::TemplateRef model = fx->contentToLoadGO();
    if (!model) return;  // "no trail"
    eng::GameObject* go = model->Instantiate(nullptr);
    go->name = model->name();
    go->transform()->SetRotation(eng::EulerToQuat(kThrow));
    m_effect = go;
    m_particles = go->GetComponentInChildren<eng::ParticleSystem>(true);
    if (eng::ParticleSystem* ps = m_particles.get()) ps->emissionEnabled = false;
    if (!m_particles)
        eng::LogOnce(eng::LogLevel::Warning,
                     "Trail effect '" + model->name() + "' has no particle system");
    // Places the new effect and decides its emission at once instead of at the next LateUpdate.
    LateUpdate();
}

bool TrailEffect::emitting() const {
    const eng::ParticleSystem* ps = m_particles.get();
    return ps && ps->emissionEnabled;
}

void TrailEffect::LateUpdate() {
    CarController* car = m_car.get();
    eng::GameObject* effect = m_effect.get();
    if (!car || !effect) return;
    const Tire* wheel = car->backTire();
    if (!wheel) return;
    const eng::Vec3 at = wheel->transform()->position();
    effect->transform()->SetPosition({at.x, at.y - kBelowWheel, at.z});
    const eng::Rigidbody2D* chassis = car->rigidBody.get();
    // Horizontal speed in either direction: a velocity of (-3, 0) gives 3 and a touching wheel
    // emits, while a straight fall gives 0 and does not.
    const float speed = chassis ? std::abs(chassis->velocity().x) : 0.f;
    if (eng::ParticleSystem* ps = m_particles.get())
        ps->emissionEnabled = wheel->contactCount > 0 && speed > kMinSpeed;
}

}  // namespace game
