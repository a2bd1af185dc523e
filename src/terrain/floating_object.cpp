/*
 * Pushes bodies upward while they overlap water, with a force that grows with the part of their
 * box inside the water box. The trigger callbacks drive it: entering water writes the wet drags,
 * each stay callback adds the force Lift computes from the collider it was handed, and leaving
 * writes the dry drags. The displacement size is either an authored value, optionally scaled in
 * Awake, or measured from a collider in Init, which PhysicsRocks calls on the children of its
 * groups.
 */
#include "terrain/floating_object.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "vehicle/sfx_on_collision.h"

namespace game {

float ImmersedFraction(eng::Vec2 body, eng::Vec2 size, eng::Vec2 water, eng::Vec2 half) {
    const float w = size.x, h = size.y;
    // Written as negated comparisons so that a NaN size is also turned away before the divisions
    // below.
    if (!(w > 0.f) || !(h > 0.f)) return 0.f;
    // Overhang past each water edge: left and below are zero or negative, right and above zero or
    // positive. A body 2 wide centred at 0.5 in water spanning 0 to 10 has left = -0.5, so fx = 1
    // - 0.5 / 2 = 0.75. A body wholly outside overhangs by at least its own width, and the clamp
    // gives 0.
    const float left = std::min(0.f, body.x - w / 2.f - (water.x - half.x));
    const float right = std::max(0.f, body.x + w / 2.f - (water.x + half.x));
    const float below = std::min(0.f, body.y - h / 2.f - (water.y - half.y));
    const float above = std::max(0.f, body.y + h / 2.f - (water.y + half.y));
    const float fx = std::clamp(1.f - (std::abs(left) + right) / w, 0.f, 1.f);
    const float fy = std::clamp(1.f - (std::abs(below) + above) / h, 0.f, 1.f);
    return fx * fy;
}

void FloatingObject::Awake() {
    if (!m_rigidbody2D) m_rigidbody2D = GetComponent<eng::Rigidbody2D>();
    // m_scaled keeps a second call from multiplying the volume by the scale again.
    if (m_applyLocalScale && !m_scaled) {
        const eng::Vec3 s = transform()->localScale();
        m_volume = {m_volume.x * s.x, m_volume.y * s.y};
        m_scaled = true;
    }
}

void FloatingObject::Init(float waterDensityMultiplier, eng::Vec3 parentScale) {
    m_applyLocalScale = true;
    m_rigidbody2D = GetComponent<eng::Rigidbody2D>();
    if (const auto* collider = GetComponent<eng::Collider2D>()) {
        // Extents are half sizes, hence the doubling; without a collider m_volume keeps its
        // earlier value.
        const eng::Vec2 e = collider->bounds().extents;
        m_volume = eng::Vec2(2.f * e.x, 2.f * e.y) * parentScale.x;
    }
    m_waterDensityMultiplier = waterDensityMultiplier;
}

void FloatingObject::OnTriggerEnter2D(eng::Collider2D& other) {
    if (!other.gameObject()->CompareTag(kWaterTag)) return;
    if (eng::Rigidbody2D* body = m_rigidbody2D.get()) {
        body->SetDrag(kWetDrag);
        body->SetAngularDrag(kWetAngularDrag);
    }
}

void FloatingObject::OnTriggerExit2D(eng::Collider2D& other) {
    if (!other.gameObject()->CompareTag(kWaterTag)) return;
    if (eng::Rigidbody2D* body = m_rigidbody2D.get()) {
        body->SetDrag(kDryDrag);
        body->SetAngularDrag(kDryAngularDrag);
    }
}

eng::Vec2 FloatingObject::Lift(const eng::Collider2D& water) const {
    const eng::Rigidbody2D* body = m_rigidbody2D.get();
    if (!body) return eng::Vec2(0.f);
    // The water box: the collider's half extents × the water object's scale,
    // centred on the water object's position plus the collider's offset.
    const eng::Transform* waterTransform = water.transform();
    const eng::Vec3 waterScale = waterTransform->localScale();
    const eng::Vec2 half{water.bounds().extents.x * waterScale.x,
                         water.bounds().extents.y * waterScale.y};
    const eng::Vec3 wp = waterTransform->position();
    const eng::Vec2 centre = eng::Vec2(wp.x, wp.y) + water.offset();
    // The body box: the volume turned by the body's rotation, as absolute sizes.
    const float a = body->rotation() * eng::kDeg2Rad;
    const float c = std::cos(a), s = std::sin(a);
    const eng::Vec2 size{std::abs(m_volume.x * c - m_volume.y * s),
                         std::abs(m_volume.x * s + m_volume.y * c)};
    const float share = ImmersedFraction(body->position(), size, centre, half);
    const float gravityY = eng::PhysicsWorld::Of(*gameObject()).gravity().y;
    // The minus turns downward gravity into an upward force: a 2 by 1 volume, half immersed, with
    // multiplier 1 and gravity -10 gives 10.
    return {0.f, -(m_volume.y * share * m_volume.x * m_waterDensityMultiplier * gravityY)};
}

void FloatingObject::OnTriggerStay2D(eng::Collider2D& other) {
    if (!other.gameObject()->CompareTag(kWaterTag)) return;
    if (eng::Rigidbody2D* body = m_rigidbody2D.get()) body->AddForce(Lift(other));
}

void PhysicsRocks::Init() {
    auto setUp = [this](eng::Transform* group, bool wireSound) {
        if (!group) return;
        for (eng::Transform* child : group->children()) {
            eng::GameObject* rock = child->gameObject();
            // An existing component is reused, so running this again sets the rock up afresh
            // instead of adding a second one.
            FloatingObject* floating = rock->GetComponent<FloatingObject>();
            if (!floating) floating = rock->AddComponent<FloatingObject>();
            floating->Init(m_waterDensityMultiplier, transform()->localScale());
            if (!wireSound) continue;
            if (auto* sfx = rock->GetComponent<SFXOnCollision>()) {
                sfx->SetRigidBody2D(rock->GetComponent<eng::Rigidbody2D>());
                sfx->SetSource(rock->GetComponent<eng::AudioSource>());
            }
        }
    };
    setUp(m_singleTransform.get(), true);
    setUp(m_multiTransofrm.get(), false);
}

}  // namespace game
