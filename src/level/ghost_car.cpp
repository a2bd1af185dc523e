/*
 * Builds a replay car from the player's current car, body and wheel items, then moves it by table
 * lookup instead of simulation. Spawn creates the models and two texts once and ends with a first
 * Place; after that LateUpdate calls Place each frame. Place turns the game frame count into a
 * path index, shows that pose, rolls the wheels and calls UpdateClock, which measures the player's
 * car against the same path. The texts hang under the level's canvas and not under the ghost, so
 * the ghost holds handles to them and has to destroy them itself.
 */
#include "level/ghost_car.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/game_datas.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderer_component.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "level/game_manager.h"
#include "level/level.h"
#include "level/play_content.h"
#include "vehicle/car_body.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_template.h"

namespace game {
namespace {

// The dark blue of the HUD's titles.
const eng::Color kInk = eng::Color::FromHex(0x1E3A5F);

// Instantiates the item's model at the parent's origin without rotation, so the parent alone
// decides where it stands. Gives null when there is no item or it yields no template; callers must
// cope with that.
eng::GameObject* Model(const UnlockableContentPtr& item, eng::Transform* parent) {
    const eng::TemplateRef model = item ? item->contentToLoadGO() : eng::TemplateRef();
    if (!model) return nullptr;
    eng::GameObject* go = model->Instantiate(parent);
    go->transform()->SetLocalPositionAndRotation({0.f, 0.f, 0.f}, eng::Quat(1.f, 0.f, 0.f, 0.f));
    return go;
}

}  // namespace

GhostCar* GhostCar::Spawn(Level& level, GhostPath path, int64_t startFrame) {
    // Place indexes the path without a check of its own and needs at least one pose, so an empty
    // path yields no ghost and the caller gets null.
    if (path.poses.empty()) return nullptr;
    const GameDatas* datas = CurrentPlayContent().datas;
    // Whatever the models draw, the run's random draws stay as they were.
    const eng::Random::State random = eng::Random::SaveState();
    eng::GameObject* root = eng::GameObject::Create("GhostCar", level.transform());
    root->tag = "Untagged";
    GhostCar* ghost = root->AddComponent<GhostCar>();
    ghost->m_path = std::move(path);
    ghost->m_startFrame = startFrame;
    if (datas) {
        eng::GameObject* body = Model(
            datas->GetCurrentUnlockableContent(UnlockableContentType::CAR), root->transform());
        if (body)
            if (CarBody* carBody = body->GetComponentInChildren<CarBody>(true))
                carBody->Init(datas->GetCurrentUnlockableContent(UnlockableContentType::BODY));
        const CarLayout layout =
            CarLayoutOf(datas->GetCurrentUnlockableContent(UnlockableContentType::CAR));
        ghost->m_wheelRadius = layout.frontWheel.tireOuterRadius;
        // Scaling by this ratio gives the wheel model the tread radius of the car, the same radius
        // Place uses to turn distance into spin, so the wheels don't seem to slip.
        const float wheelScale = ghost->m_wheelRadius / kWheelModelRadius;
        const UnlockableContentPtr wheel =
            datas->GetCurrentUnlockableContent(UnlockableContentType::WHEEL);
        for (const auto& [where, handle] :
             {std::pair{layout.frontWheel.position, &ghost->m_frontWheel},
              std::pair{layout.backWheel.position, &ghost->m_backWheel}}) {
            // The hub carries position, scale and, each frame, the spin; the wheel model is only
            // its child. The handle is set even when no model could be made.
            eng::GameObject* hub = eng::GameObject::Create("GhostWheel", root->transform());
            hub->transform()->SetLocalPosition({where.x, where.y, 0.f});
            hub->transform()->SetLocalScale({wheelScale, wheelScale, wheelScale});
            Model(wheel, hub->transform());
            *handle = hub->transform();
        }
    }
    // Without a canvas the label and the clock are left out; their handles stay empty, and Place,
    // UpdateClock and OnDestroy each test for that.
    if (eng::Transform* canvas = level.fakeIdContainer()) {
        eng::GameObject* label = eng::GameObject::Create("GhostLabel", canvas);
        eng::RectTransform* rect = label->AddComponent<eng::RectTransform>();
        rect->SetSizeDelta({300.f, 80.f});
        eng::Text* text = label->AddComponent<eng::Text>();
        text->text = kLabel;
        text->fontSize = 56;
        text->alignment = eng::TextAnchor::MiddleCenter;
        text->color = kInk;
        text->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
        text->raycastTarget = false;
        ghost->m_label = rect;
    }
    if (eng::Transform* canvas = level.fakeIdContainer()) {
        eng::GameObject* clock = eng::GameObject::Create("GhostClock", canvas);
        eng::RectTransform* rect = clock->AddComponent<eng::RectTransform>();
        rect->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
        rect->SetSizeDelta({700.f, 90.f});
        rect->SetAnchoredPosition({0.f, -330.f});
        eng::Text* text = clock->AddComponent<eng::Text>();
        text->fontSize = 50;
        text->alignment = eng::TextAnchor::MiddleCenter;
        text->color = kInk;
        text->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
        text->raycastTarget = false;
        ghost->m_clock = rect;
    }
    // Has to follow the last Instantiate. A return added between the save and this line would let
    // the models' draws leak into the run.
    eng::Random::RestoreState(random);
    // Shows the right pose at once, so the ghost doesn't wait at the level's origin for its first
    // LateUpdate.
    ghost->Place();
    return ghost;
}

void GhostCar::OnDestroy() {
    // Both texts are children of the canvas and would outlive the ghost. The handles may already
    // be empty when the canvas went first.
    if (eng::RectTransform* label = m_label.get()) eng::Destroy(label->gameObject());
    if (eng::RectTransform* clock = m_clock.get()) eng::Destroy(clock->gameObject());
}

std::string GhostCar::FormatTime(double seconds) {
    // Rounds once, before splitting, so that carries come out right: 59.996 s becomes 6000
    // hundredths and prints "1:00.00", not "0:60.00". 83.456 s gives 8346 and prints "1:23.46";
    // negative times print as zero.
    const long hundredths = std::lround(std::max(0.0, seconds) * 100.0);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld:%02ld.%02ld", hundredths / 6000,
                  (hundredths / 100) % 60, hundredths % 100);
    return buffer;
}

void GhostCar::LateUpdate() {
    Place();
}

void GhostCar::Place() {
    const int64_t last = static_cast<int64_t>(m_path.poses.size()) - 1;
    // Holds the first pose before the start frame and the last one after the end: with 300 poses,
    // frame 450 of the run still shows pose 299.
    m_frame = std::clamp<int64_t>(eng::Time::gameFrameCount() - m_startFrame, 0, last);
    const GhostPose previous = m_shown;
    m_shown = m_path.poses[static_cast<size_t>(m_frame)];
    eng::Transform* t = transform();
    t->SetPositionAndRotation({m_shown.x, m_shown.y, kDepth},
                              eng::EulerToQuat({0.f, 0.f, m_shown.angle}));
    // Wheels roll with the distance driven (radius of the tread, m).
    const float step = std::hypot(m_shown.x - previous.x, m_shown.y - previous.y);
    // A move of 5 units or more in one frame counts as a jump, not as driving, and doesn't turn
    // the wheels. The sign follows the x direction, so reversing rolls them back.
    if (step < 5.f) m_travelled += (m_shown.x >= previous.x ? step : -step);
    // Distance over radius is the angle in radians, then turned into degrees. Driving right turns
    // a wheel clockwise, hence the minus: 0.47 m on a 0.47 m radius gives about -57.3 degrees.
    const float spin = -m_travelled / m_wheelRadius * 57.29578f;
    for (eng::Transform* wheel : {m_frontWheel.get(), m_backWheel.get()})
        if (wheel) wheel->SetLocalEulerAngles({0.f, 0.f, spin});
    UpdateClock();
    if (eng::RectTransform* label = m_label.get()) {
        // The label disappears on the path's last frame, while the car itself stays there.
        const bool over = m_frame >= last;
        label->gameObject()->SetActive(!over);
        if (const eng::Camera* camera = eng::Camera::main()) {
            const eng::Vec3 screen = camera->WorldToScreenPoint({m_shown.x, m_shown.y, kDepth});
            label->gameObject()->transform()->SetPosition({screen.x, screen.y + 110.f, 0.f});
        }
    }
}

void GhostCar::UpdateClock() {
    const GameManager* gm = GameManager::Instance();
    const Level* level = gm ? gm->currentLevel.get() : nullptr;
    const CarController* car = level ? level->vehicle() : nullptr;
    const eng::Rigidbody2D* body = car ? car->rigidBody.get() : nullptr;
    eng::RectTransform* clock = m_clock.get();
    if (!body || !clock) return;
    // At the result the clock gives way to the result popup's own figures
    // (it comes back if the run goes on from a checkpoint).
    const bool playing = gm->gameState == GameState::InGame;
    if (clock->gameObject()->activeSelf() != playing) clock->gameObject()->SetActive(playing);
    if (!playing) return;
    // Not clamped to the path, unlike m_frame, so the clock and the gap go on growing once the
    // ghost has finished.
    const int64_t now = eng::Time::gameFrameCount() - m_startFrame;
    const float x = body->position().x;
    // The ghost's first frame at or past the player's x (the player only
    // moves on, mostly: the search goes both ways from the last answer).
    const auto& poses = m_path.poses;
    while (m_gapIndex + 1 < poses.size() && poses[m_gapIndex].x < x) ++m_gapIndex;
    while (m_gapIndex > 0 && poses[m_gapIndex - 1].x >= x) --m_gapIndex;
    // Frames are counted as sixtieths of a second: at frame 630, at a place the ghost reached at
    // frame 600, the gap is +0.50. Beyond the ghost's furthest x the index stops at the last pose.
    m_gap = static_cast<float>(now - static_cast<int64_t>(m_gapIndex)) / 60.f;
    const double best = static_cast<double>(poses.size()) / 60.0;  // frames from start to result
    char gap[16];
    std::snprintf(gap, sizeof gap, "%+.2f", static_cast<double>(m_gap));
    if (eng::Text* text = clock->gameObject()->GetComponent<eng::Text>())
        text->text = FormatTime(static_cast<double>(now) / 60.0) + "   " + gap + "   " + kLabel +
                     " " + FormatTime(best);
}

}  // namespace game
