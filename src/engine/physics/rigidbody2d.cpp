/*
 * Ties an object's transform to a Box2D body that is made on first need and is enabled while the
 * component is both shown and simulated. Settings are kept in fields, so they can be set before a
 * body exists, and EnsureBody copies them into the new one. Around a world step, SyncFromTransform
 * and then StartMoves come before it, EndMoves and WriteToTransform after it. The joint that holds
 * frozen axes is anchored at the centre of mass, so ApplyMass has to run before it is built.
 * Creating, destroying or teleporting a body is refused while Box2D steps.
 */
#include "engine/physics/rigidbody2d.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/internal/pose.h"
#include "engine/physics/physics_world.h"

namespace eng {

using internal::FromB2;
using internal::ToB2;

namespace {

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Dynamic: return b2_dynamicBody;
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
    }
    // Reached for a value outside the three enumerators, which is then treated as Dynamic.
    return b2_dynamicBody;
}

}  // namespace

Rigidbody2D::~Rigidbody2D() {
    // OnDestroy runs only for components that woke; a body made for a joint
    // or collider before that must still go.
    if (m_body && m_world) DestroyBody();
}

// Passes `finite` through, so a setter can leave in one line before it has stored anything. A NaN
// that reached Box2D would spread through the solver to the bodies this one touches.
bool Rigidbody2D::CheckFinite(bool finite, const char* what) const {
    if (finite) return true;
    ENG_ASSERT(false, Str("Rigidbody2D.", what, " on '", gameObject()->name,
                          "' got a NaN or infinite value; the call is ignored. Check the caller's maths."));
    return false;
}

// ---------------------------------------------------------------- lifecycle

void Rigidbody2D::OnEnable() {
    // Set first, because ApplyEnabledState below reads it.
    m_shown = true;
    // An object that moved to another scene takes its body to that world.
    PhysicsWorld& here = PhysicsWorld::Of(*gameObject());
    if (m_world && m_world != &here) {
        DestroyBody();
        // The new world is picked up two lines on; EnsureBody then builds the body there with the
        // velocities DestroyBody saved.
        m_world = nullptr;
    }
    if (!m_world) m_world = &here;
    // Null while the object is being destroyed or the world is stepping; there is then no body to
    // enable or to give colliders to.
    if (!EnsureBody()) return;
    ApplyEnabledState();
    AdoptColliders();
}

// The body is disabled but kept, so its fixtures and settings are still there at the next
// OnEnable. OnDestroy is what removes it.
void Rigidbody2D::OnDisable() {
    m_shown = false;
    ApplyEnabledState();
}

void Rigidbody2D::OnDestroy() { DestroyBody(); }

// Returns the existing body or makes one from the stored settings, so it may be called repeatedly.
// Callers must handle null, which comes back for an object being destroyed and during a world
// step.
b2Body* Rigidbody2D::EnsureBody() {
    if (m_body) return m_body;
    if (isDestroying()) return nullptr;
    if (!m_world) m_world = &PhysicsWorld::Of(*gameObject());
    if (m_world->RefuseIfLocked("Creating a Rigidbody2D body")) return nullptr;
    b2BodyDef def;
    def.type = ToB2(m_type);
    Vec2 p;
    float a;
    internal::PoseOf(*transform(), p, a);
    // A non-finite pose must not reach CreateBody, so it is replaced with the origin and angle 0,
    // and logged.
    if (!IsFinite(p) || !std::isfinite(a)) {
        LogOnce(LogLevel::Error, Str("Rigidbody2D on '", gameObject()->name,
                                     "': the transform holds a NaN or infinite pose; the body starts at the origin"));
        p = Vec2(0.f);
        a = 0.f;
    }
    def.position = ToB2(p);
    def.angle = a;
    def.linearVelocity = ToB2(m_velocity);
    def.angularVelocity = m_angularVelocityRad;
    def.linearDamping = m_drag;
    def.angularDamping = m_angularDrag;
    def.gravityScale = m_gravityScale;
    def.allowSleep = m_sleepingAllowed;
    def.fixedRotation = freezeRotation();
    // Starts disabled so that a body made before OnEnable takes no part in the simulation;
    // ApplyEnabledState switches it on.
    def.enabled = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_body = m_world->b2world()->CreateBody(&def);
    // The starting pose counts as already synced, so WriteToTransform leaves the transform alone
    // until the body really moves.
    m_syncedPosition = p;
    m_syncedAngle = a;
    m_world->AddBody(this);
    // Needs m_body to be set, and must precede the constraint joint, which is anchored at the
    // centre of mass set here.
    ApplyMass();
    RebuildConstraintJoint();
    return m_body;
}

void Rigidbody2D::DestroyBody() {
    if (!m_body || !m_world) return;
    if (m_world->RefuseIfLocked("Destroying a Rigidbody2D body")) return;
    // Saved so that velocity() still answers without a body and a later EnsureBody starts with the
    // same motion.
    m_velocity = FromB2(m_body->GetLinearVelocity());
    m_angularVelocityRad = m_body->GetAngularVelocity();
    // Colliders move to the next body up (or become static) unless they are
    // going too; their overlaps carry on.
    std::vector<Collider2D*> colliders = m_colliders;
    // Loops over the copy, because a DetachCollider call during the loop erases from m_colliders
    // and would invalidate its iterators.
    for (Collider2D* c : colliders) c->Detach();
    // Must come before the body goes: Box2D destroys a body's joints along with it, which would
    // leave m_constraintJoint dangling.
    DestroyConstraintJoint();
    b2Body* body = m_body;
    m_body = nullptr;
    PhysicsWorld* world = m_world;
    world->RemoveBody(this);
    world->ShapesChanged();
    world->b2world()->DestroyBody(body);  // its joints say goodbye and wait
    // Attaching waits until the old body is gone from the world and m_body is null, so no collider
    // can land on it again.
    for (Collider2D* c : colliders)
        if (c->m_registered && !c->isDestroying()) c->Attach();
}

// The body is on when both m_simulated and m_shown hold, so SetSimulated(true) on a disabled
// component changes the flag but leaves the body off.
void Rigidbody2D::ApplyEnabledState() {
    if (!m_body) return;
    const bool on = m_simulated && m_shown;
    if (m_body->IsEnabled() == on) return;
    if (m_world->RefuseIfLocked("Enabling or disabling a Rigidbody2D")) return;
    m_body->SetEnabled(on);
    // Cached ray candidates may still list fixtures of this body, so they have to be invalidated.
    m_world->ShapesChanged();
    // Enabling puts the fixtures back into the broad phase but creates no contacts; pairing them
    // here lets the next step already treat them as touching.
    if (on) m_world->FindNewContactsNow();
}

// Takes over colliders in the hierarchy that were attached before this body existed, whether to no
// body or to one further up. A collider for which FindBody names a different body is left where it
// is.
void Rigidbody2D::AdoptColliders() {
    for (Collider2D* c : GetComponentsInChildren<Collider2D>())
        if (c->m_attached && c->m_rigidbody != this && c->FindBody() == this) {
            c->Detach();
            c->Attach();
        }
}

void Rigidbody2D::AttachCollider(Collider2D* collider) {
    // Attaching twice keeps one entry, so DestroyBody does not detach and reattach the same
    // collider twice.
    if (std::find(m_colliders.begin(), m_colliders.end(), collider) == m_colliders.end())
        m_colliders.push_back(collider);
}

void Rigidbody2D::DetachCollider(Collider2D* collider) { std::erase(m_colliders, collider); }

void Rigidbody2D::SetSharedMaterial(PhysicsMaterial2DPtr material) {
    // Compares pointers, so changing the fields of the same material does not count here; the
    // world watches those by itself.
    if (material == m_material) return;
    m_material = std::move(material);
    // Colliders without a material of their own take it at the next step.
    if (m_world) m_world->m_checkMaterials = true;
}

// A root object has depth 0 and its child 1. The world orders bodies by such depths so that a
// parent's transform is written before its children's.
int Rigidbody2D::HierarchyDepth() const {
    int depth = 0;
    for (const Transform* t = transform()->parent(); t; t = t->parent()) ++depth;
    return depth;
}

// ---------------------------------------------------------------- mass

void Rigidbody2D::ApplyMass() {
    // Box2D gives mass to dynamic bodies alone. For other types the fields keep their values, and
    // SetBodyType calls this again on a change.
    if (!m_body || m_type != RigidbodyType2D::Dynamic) return;
    // Shape of the distribution from the colliders at density 1; triggers
    // count only when there is nothing solid.
    double m0 = 0.0, cx = 0.0, cy = 0.0, i0 = 0.0;
    // The first pass skips sensors. The second runs only if the first found no mass, and counts
    // them. With no fixtures both passes leave m0 at 0, so the automatic centre is (0,0) and the
    // automatic inertia 0.
    for (int pass = 0; pass < 2 && m0 <= 0.0; ++pass) {
        for (b2Fixture* f = m_body->GetFixtureList(); f; f = f->GetNext()) {
            if (pass == 0 && f->IsSensor()) continue;
            b2MassData md;
            f->GetShape()->ComputeMass(&md, 1.f);
            m0 += md.mass;
            cx += static_cast<double>(md.mass) * md.center.x;
            cy += static_cast<double>(md.mass) * md.center.y;
            i0 += md.I;
        }
    }
    Vec2 c0(0.f);
    double ic0 = 0.0;
    if (m0 > 0.0) {
        c0 = Vec2(static_cast<float>(cx / m0), static_cast<float>(cy / m0));
        // ComputeMass gives inertia about the body origin, so the parallel axis term is taken off
        // to get it about the centroid. A 1 by 1 box centred at (2,0) has m0 = 1 and i0 = 0.1667 +
        // 4, which leaves ic0 = 0.1667.
        ic0 = i0 - m0 * (static_cast<double>(c0.x) * c0.x + static_cast<double>(c0.y) * c0.y);
    }
    const Vec2 center = m_autoCenterOfMass ? c0 : m_centerOfMass;
    float inertia = m_inertia;
    // Scales from density 1 to the real mass: the box above at 6 kg gets 0.1667 · 6 / 1 = 1 kg·m²,
    // and the shift below then adds 6 · 4 to make md.I 25.
    if (m_autoInertia) inertia = m0 > 0.0 ? static_cast<float>(ic0 * m_mass / m0) : 0.f;
    // Stored so that inertia() and centerOfMass() can report the automatic values, and so that
    // switching one of them to manual starts from there.
    if (m_autoInertia) m_inertia = inertia;
    if (m_autoCenterOfMass) m_centerOfMass = c0;
    b2MassData md;
    md.mass = m_mass;
    md.center = ToB2(center);
    // Box2D wants the inertia about the body origin; none at all means the
    // body does not turn (Box2D asserts on an origin term alone).
    md.I = inertia > 0.f ? inertia + m_mass * (center.x * center.x + center.y * center.y) : 0.f;
    m_body->SetMassData(&md);
    if (m_constraintJoint) RebuildConstraintJoint();  // anchored at the centre of mass
}

void Rigidbody2D::SetMass(float kg) {
    if (!CheckFinite(std::isfinite(kg), "SetMass")) return;
    // Written as a negated test on purpose of range: zero and negative masses both end here, and
    // the old mass stays in force.
    if (!(kg > 0.f)) {
        LogOnce(LogLevel::Error, Str("Rigidbody2D.SetMass on '", gameObject()->name, "': mass ", kg,
                                     " is not positive; it stays ", m_mass, " kg"));
        return;
    }
    m_mass = kg;
    ApplyMass();
}

Vec2 Rigidbody2D::centerOfMass() const {
    // For static and kinematic bodies Box2D holds a centre of (0,0), so those fall back to the
    // stored value.
    if (m_body && m_type == RigidbodyType2D::Dynamic) return FromB2(m_body->GetLocalCenter());
    return m_centerOfMass;
}

void Rigidbody2D::SetCenterOfMass(Vec2 local) {
    if (!CheckFinite(IsFinite(local), "SetCenterOfMass")) return;
    // Turns the automatic centre off until ResetCenterOfMass; otherwise ApplyMass would overwrite
    // the value with the centroid of the shapes.
    m_centerOfMass = local;
    m_autoCenterOfMass = false;
    ApplyMass();
}

void Rigidbody2D::ResetCenterOfMass() {
    m_autoCenterOfMass = true;
    ApplyMass();
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
    if (m_body) return FromB2(m_body->GetWorldCenter());
    return ToVec2(transform()->TransformPoint(ToVec3(m_centerOfMass)));
}

float Rigidbody2D::inertia() const { return m_inertia; }

void Rigidbody2D::SetInertia(float inertia) {
    if (!CheckFinite(std::isfinite(inertia), "SetInertia")) return;
    // About the centre of mass, in kg·m². Negative input becomes 0, which ApplyMass passes on as a
    // body that does not turn.
    m_inertia = std::max(0.f, inertia);
    m_autoInertia = false;
    ApplyMass();
}

void Rigidbody2D::ResetInertia() {
    m_autoInertia = true;
    ApplyMass();
}

// ---------------------------------------------------------------- settings

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == m_type) return;
    if (m_body && m_world->RefuseIfLocked("Rigidbody2D.SetBodyType")) return;
    // Stored even without a body, so that EnsureBody creates the right type later.
    m_type = type;
    if (!m_body) return;
    // Box2D drops the body's contacts here and would make them again only
    // at the end of the next step, one step late: a spurious exit, then an
    // enter. Finding them now lets the next step update them as usual.
    m_body->SetType(ToB2(type));
    m_world->ShapesChanged();
    m_world->FindNewContactsNow();
    // SetType recomputes mass from the fixtures' densities, so m_mass, centre and inertia have to
    // be applied again.
    ApplyMass();
    // ApplyMass rebuilds the joint only if one exists and skips non-dynamic bodies. This call
    // covers the rest: it makes the joint when the body becomes dynamic and removes it when it
    // stops being so.
    RebuildConstraintJoint();
    m_body->SetAwake(true);
}

// Passing false gives a Dynamic body even when the type was Static before.
void Rigidbody2D::SetKinematic(bool kinematic) {
    SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

void Rigidbody2D::SetSimulated(bool simulated) {
    m_simulated = simulated;
    ApplyEnabledState();
}

void Rigidbody2D::SetDrag(float drag) {
    if (!CheckFinite(std::isfinite(drag), "SetDrag")) return;
    // Negative drag would add speed on each step, so it is raised to 0. SetAngularDrag does the
    // same.
    m_drag = std::max(0.f, drag);
    if (m_body) m_body->SetLinearDamping(m_drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    if (!CheckFinite(std::isfinite(drag), "SetAngularDrag")) return;
    m_angularDrag = std::max(0.f, drag);
    if (m_body) m_body->SetAngularDamping(m_angularDrag);
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!CheckFinite(std::isfinite(scale), "SetGravityScale")) return;
    m_gravityScale = scale;
    if (m_body) {
        m_body->SetGravityScale(scale);
        // A sleeping body is not integrated and would otherwise hang still under its new gravity.
        m_body->SetAwake(true);
    }
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D constraints) {
    if (constraints == m_constraints) return;
    m_constraints = constraints;
    if (!m_body) return;
    if (m_world->RefuseIfLocked("Rigidbody2D.SetConstraints")) return;
    // A frozen axis stops now, not after the next step.
    b2Vec2 v = m_body->GetLinearVelocity();
    if (HasFlag(constraints, RigidbodyConstraints2D::FreezePositionX)) v.x = 0.f;
    if (HasFlag(constraints, RigidbodyConstraints2D::FreezePositionY)) v.y = 0.f;
    m_body->SetLinearVelocity(v);
    // SetFixedRotation is called only on a real change, since it also zeroes the angular velocity.
    if (m_body->IsFixedRotation() != freezeRotation()) {
        m_body->SetFixedRotation(freezeRotation());  // resets Box2D's mass data
        ApplyMass();
    }
    RebuildConstraintJoint();
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    const unsigned rot = static_cast<unsigned>(RigidbodyConstraints2D::FreezeRotation);
    const unsigned c = static_cast<unsigned>(m_constraints);
    // Touches the rotation bits alone, so frozen x or y axes stay frozen.
    SetConstraints(static_cast<RigidbodyConstraints2D>(freeze ? (c | rot) : (c & ~rot)));
}

void Rigidbody2D::DestroyConstraintJoint() {
    if (m_constraintJoint && m_world && m_world->b2world()) m_world->b2world()->DestroyJoint(m_constraintJoint);
    m_constraintJoint = nullptr;
}

// Freezing x or y has no Box2D flag: a joint to the world's ground body holds
// the centre of mass on a line (a wheel joint with no spring: it keeps the
// point on its axis and lets the body turn) or on a point (a revolute joint
// when both are frozen). Re-made after teleports and mass changes.
void Rigidbody2D::RebuildConstraintJoint() {
    // Dropping the old joint first means that an unfrozen or no longer dynamic body ends up with
    // none.
    DestroyConstraintJoint();
    if (!m_body || m_type != RigidbodyType2D::Dynamic) return;
    const bool fx = HasFlag(m_constraints, RigidbodyConstraints2D::FreezePositionX);
    const bool fy = HasFlag(m_constraints, RigidbodyConstraints2D::FreezePositionY);
    if (!fx && !fy) return;
    b2World* world = m_world->b2world();
    // The joint holds the centre where it is now. After a teleport an old joint would pull the
    // body back to its former line or point, which is why SetPosition and SyncFromTransform
    // rebuild it.
    const b2Vec2 anchor = m_body->GetWorldCenter();
    if (fx && fy) {
        b2RevoluteJointDef def;
        def.Initialize(m_world->groundBody(), m_body, anchor);
        m_constraintJoint = world->CreateJoint(&def);
    } else {
        b2WheelJointDef def;
        // The axis is the direction left free: with x frozen it is (0,1), so the body slides along
        // y and x is held.
        def.Initialize(m_world->groundBody(), m_body, anchor, fx ? b2Vec2(0.f, 1.f) : b2Vec2(1.f, 0.f));
        def.stiffness = 0.f;
        def.damping = 0.f;
        m_constraintJoint = world->CreateJoint(&def);
    }
}

// ---------------------------------------------------------------- state

Vec2 Rigidbody2D::velocity() const { return m_body ? FromB2(m_body->GetLinearVelocity()) : m_velocity; }

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    if (!CheckFinite(IsFinite(velocity), "SetVelocity")) return;
    // Frozen axes are cleared here so the constraint joint has no speed to fight: (3,4) with x
    // frozen becomes (0,4).
    if (HasFlag(m_constraints, RigidbodyConstraints2D::FreezePositionX)) velocity.x = 0.f;
    if (HasFlag(m_constraints, RigidbodyConstraints2D::FreezePositionY)) velocity.y = 0.f;
    m_velocity = velocity;
    if (m_body && m_type != RigidbodyType2D::Static) {
        m_body->SetLinearVelocity(ToB2(velocity));
        if (glm::dot(velocity, velocity) > 0.f) m_body->SetAwake(true);
    }
}

float Rigidbody2D::angularVelocity() const {
    // Callers see degrees per second, while the field and Box2D hold radians.
    return (m_body ? m_body->GetAngularVelocity() : m_angularVelocityRad) * kRad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!CheckFinite(std::isfinite(degreesPerSecond), "SetAngularVelocity")) return;
    if (freezeRotation()) degreesPerSecond = 0.f;
    // 180 degrees per second is stored as about 3.1416 rad/s.
    m_angularVelocityRad = degreesPerSecond * kDeg2Rad;
    if (m_body && m_type != RigidbodyType2D::Static) {
        m_body->SetAngularVelocity(m_angularVelocityRad);
        if (degreesPerSecond != 0.f) m_body->SetAwake(true);
    }
}

Vec2 Rigidbody2D::position() const {
    if (m_body) return FromB2(m_body->GetPosition());
    return ToVec2(transform()->position());
}

void Rigidbody2D::SetPosition(Vec2 position) {
    if (!CheckFinite(IsFinite(position), "SetPosition")) return;
    if (!m_body) {
        Vec3 p = transform()->position();
        // The z coordinate is the drawing depth to physics and is carried over unchanged.
        transform()->SetPosition({position.x, position.y, p.z});
        return;
    }
    if (m_world->RefuseIfLocked("Rigidbody2D.SetPosition")) return;
    // The synced pose is deliberately not updated here: the difference makes WriteToTransform
    // carry the new position to the transform after the step.
    m_body->SetTransform(ToB2(position), m_body->GetAngle());
    m_world->ShapesChanged();
    m_body->SetAwake(true);
    if (m_constraintJoint) RebuildConstraintJoint();
}

float Rigidbody2D::rotation() const {
    if (m_body) return m_body->GetAngle() * kRad2Deg;
    Vec2 p;
    float a;
    internal::PoseOf(*transform(), p, a);
    return a * kRad2Deg;
}

void Rigidbody2D::SetRotation(float degrees) {
    if (!CheckFinite(std::isfinite(degrees), "SetRotation")) return;
    if (!m_body) {
        transform()->SetRotation(RotationZ(degrees));
        return;
    }
    if (m_world->RefuseIfLocked("Rigidbody2D.SetRotation")) return;
    m_body->SetTransform(m_body->GetPosition(), degrees * kDeg2Rad);
    m_world->ShapesChanged();
    m_body->SetAwake(true);
}

// Just records the target; StartMoves turns it into a velocity. A second call before the step
// replaces the first.
void Rigidbody2D::MovePosition(Vec2 position) {
    if (!CheckFinite(IsFinite(position), "MovePosition")) return;
    m_movePosition = position;
    m_hasMovePosition = true;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!CheckFinite(std::isfinite(degrees), "MoveRotation")) return;
    m_moveRotationRad = degrees * kDeg2Rad;
    m_hasMoveRotation = true;
}

void Rigidbody2D::StartMoves(float dt) {
    if (!m_body || m_type == RigidbodyType2D::Static || !m_body->IsEnabled()) {
        // Requests are dropped, so a body enabled later does not jump to an old target.
        m_hasMovePosition = m_hasMoveRotation = false;
        return;
    }
    if (m_hasMovePosition) {
        m_hasMovePosition = false;
        // The velocity set below exists to cover the distance in one step; EndMoves puts this one
        // back.
        m_savedVelocity = FromB2(m_body->GetLinearVelocity());
        m_restoreVelocity = true;
        Vec2 delta = m_movePosition - FromB2(m_body->GetPosition());
        // Box2D moves a body at most b2_maxTranslation per step: a longer
        // move continues over the next steps.
        const float len = glm::length(delta);
        m_moveContinues = len > 0.99f * b2_maxTranslation;
        // With a limit of 2 m, a kinematic body asked to move 5 m covers 1.98, 1.98 and then 1.04
        // m. The 0.99 keeps rounding from touching Box2D's own clamp.
        if (m_moveContinues) delta *= 0.99f * b2_maxTranslation / len;
        // A move of 0.5 m with dt = 0.02 s becomes 25 m/s. The body travels through the step
        // instead of teleporting, so it meets contacts on the way.
        m_body->SetLinearVelocity(ToB2(delta / dt));
        m_body->SetAwake(true);
    }
    if (m_hasMoveRotation) {
        m_hasMoveRotation = false;
        m_savedAngularVelocity = m_body->GetAngularVelocity();
        m_restoreAngularVelocity = true;
        // Body angles in Box2D can run past a full turn, so the target is first brought near the
        // present angle; the raw difference could spin the body through extra turns.
        const float target = internal::AngleNear(m_moveRotationRad, m_body->GetAngle());
        m_body->SetAngularVelocity((target - m_body->GetAngle()) / dt);
        m_body->SetAwake(true);
    }
}

// Must follow the world step that StartMoves prepared. Restoring the saved velocities also
// discards what contacts did to them during the move.
void Rigidbody2D::EndMoves() {
    if (!m_body) {
        m_restoreVelocity = m_restoreAngularVelocity = false;
        return;
    }
    if (m_restoreVelocity) m_body->SetLinearVelocity(ToB2(m_savedVelocity));
    // m_movePosition still holds the full target, so raising the flag is enough for StartMoves to
    // work out the remaining distance.
    if (m_moveContinues && !m_hasMovePosition) m_hasMovePosition = true;  // same target, next step
    m_moveContinues = false;
    if (m_restoreAngularVelocity) m_body->SetAngularVelocity(m_savedAngularVelocity);
    m_restoreVelocity = m_restoreAngularVelocity = false;
}

// ---------------------------------------------------------------- forces

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!CheckFinite(IsFinite(force), "AddForce")) return;
    // Without a dynamic body the force is dropped, not kept for later.
    if (!m_body || m_type != RigidbodyType2D::Dynamic) return;
    // An impulse changes the velocity at once, while a force acts over the coming step. On 2 kg,
    // an impulse of 10 gives 5 m/s; a force of 10 over 0.02 s gives 0.1 m/s.
    if (mode == ForceMode2D::Impulse)
        m_body->ApplyLinearImpulseToCenter(ToB2(force), true);
    else
        m_body->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddRelativeForce(Vec2 force, ForceMode2D mode) {
    if (!CheckFinite(IsFinite(force), "AddRelativeForce")) return;
    if (!m_body) return;
    // Rotates the vector without moving it: on a body turned by 90 degrees, (1,0) becomes (0,1).
    // AddForce then checks the type.
    AddForce(FromB2(m_body->GetWorldVector(ToB2(force))), mode);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
    if (!CheckFinite(IsFinite(force) && IsFinite(worldPoint), "AddForceAtPosition")) return;
    if (!m_body || m_type != RigidbodyType2D::Dynamic) return;
    // Off the centre of mass this also turns the body: (0,3) applied 2 m to its right gives a
    // torque of 6.
    if (mode == ForceMode2D::Impulse)
        m_body->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
    else
        m_body->ApplyForce(ToB2(force), ToB2(worldPoint), true);
}

// Has no effect on a body with frozen rotation or zero inertia, since its inverse inertia is 0.
void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!CheckFinite(std::isfinite(torque), "AddTorque")) return;
    if (!m_body || m_type != RigidbodyType2D::Dynamic) return;
    if (mode == ForceMode2D::Impulse)
        m_body->ApplyAngularImpulse(torque, true);
    else
        m_body->ApplyTorque(torque, true);
}

Vec2 Rigidbody2D::GetPointVelocity(Vec2 worldPoint) const {
    if (!m_body) return m_velocity;
    return FromB2(m_body->GetLinearVelocityFromWorldPoint(ToB2(worldPoint)));
}

Vec2 Rigidbody2D::GetRelativePoint(Vec2 localPoint) const {
    if (!m_body) return ToVec2(transform()->TransformPoint(ToVec3(localPoint)));
    // Uses the body's pose, which may be ahead of the transform until the write-back. A body at
    // (3,0) turned by 90 degrees maps local (1,0) to (3,1), and GetPoint maps it back.
    return FromB2(m_body->GetWorldPoint(ToB2(localPoint)));
}

Vec2 Rigidbody2D::GetPoint(Vec2 worldPoint) const {
    if (!m_body) return ToVec2(transform()->InverseTransformPoint(ToVec3(worldPoint)));
    return FromB2(m_body->GetLocalPoint(ToB2(worldPoint)));
}

// ---------------------------------------------------------------- sleep

bool Rigidbody2D::IsSleeping() const { return m_body ? !m_body->IsAwake() : false; }

void Rigidbody2D::Sleep() {
    // Box2D also clears the velocities and pending forces here, so a moving body stops and does
    // not resume its motion on WakeUp.
    if (m_body) m_body->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    if (m_body) m_body->SetAwake(true);
}

void Rigidbody2D::SetSleepingAllowed(bool allowed) {
    m_sleepingAllowed = allowed;
    // Forbidding sleep also wakes a body that is asleep.
    if (m_body) m_body->SetSleepingAllowed(allowed);
}

// ---------------------------------------------------------------- transform sync

void Rigidbody2D::SyncFromTransform() {
    if (!m_body) return;
    Transform* t = transform();
    if (!t->hasChanged) return;
    const int depth = HierarchyDepth();
    // Checked before the pose, so an object that got a new parent but kept its world pose still
    // has the write-back order sorted again.
    if (depth != m_depth) {
        m_depth = depth;
        m_world->m_bodyOrderDirty = true;
    }
    Vec2 p;
    float a;
    internal::PoseOf(*t, p, a);
    if (!IsFinite(p) || !std::isfinite(a)) {
        LogOnce(LogLevel::Error, Str("Rigidbody2D on '", gameObject()->name,
                                     "': the transform holds a NaN or infinite pose; the body stays where it is"));
        return;
    }
    const b2Vec2 bp = m_body->GetPosition();
    const float ba = m_body->GetAngle();
    const float angle = internal::AngleNear(a, ba);
    // Grows with the coordinates because float spacing does: about 1e-6 m at the origin and 1e-3 m
    // at x = 1000. Rounding in the transform must not count as a teleport, which would wake the
    // body.
    const float tol = 1e-6f * (1.f + std::abs(p.x) + std::abs(p.y));
    if (std::abs(p.x - bp.x) <= tol && std::abs(p.y - bp.y) <= tol && std::abs(angle - ba) <= 1e-6f) return;
    // Moved by code: teleport (velocity kept, as the common engines do).
    m_body->SetTransform(ToB2(p), angle);
    m_world->ShapesChanged();
    m_body->SetAwake(true);
    m_syncedPosition = p;
    m_syncedAngle = angle;
    if (m_constraintJoint) RebuildConstraintJoint();
}

void Rigidbody2D::WriteToTransform() {
    if (!m_body || !m_body->IsEnabled() || m_type == RigidbodyType2D::Static) return;
    const b2Vec2 bp = m_body->GetPosition();
    const float ba = m_body->GetAngle();
    // Exact comparison is right, as the synced values are copies of the pose last exchanged. A
    // resting body thus causes no transform write.
    if (bp.x == m_syncedPosition.x && bp.y == m_syncedPosition.y && ba == m_syncedAngle) return;
    m_syncedPosition = FromB2(bp);
    m_syncedAngle = ba;
    Transform* t = transform();
    // The world depth and rotation the transform has now, worked out as its
    // world matrix would (the same products in the same order) but without
    // building that matrix: the write below discards it at once.
    float oldZ;
    Quat rot;
    if (const Transform* parent = t->parent()) {
        const Mat4& m = parent->localToWorldMatrix();
        const Vec3 p = t->localPosition();
        oldZ = m[0].z * p.x + m[1].z * p.y + m[2].z * p.z + m[3].z * 1.f;
        rot = parent->rotation() * t->localRotation();
    } else {
        oldZ = t->localPosition().z;
        rot = t->localRotation();
    }
    Quat next;
    // With x and y of the quaternion near 0 the rotation is purely about z, so it can be set from
    // the body's angle outright.
    if (std::abs(rot.x) < 1e-6f && std::abs(rot.y) < 1e-6f) {
        next = RotationZ(ba * kRad2Deg);  // a plain 2D object: no drift from deltas
    } else {
        Vec2 p;
        float a;
        internal::PoseOf(*t, p, a);
        // The transform still has its old pose here. With the body at 50 degrees and the transform
        // at 30, a turn of 20 about world z is put in front of the tilted rotation.
        next = RotationZ((ba - a) * kRad2Deg) * rot;  // keep tilts about x and y
    }
    t->SetPositionAndRotation({bp.x, bp.y, oldZ}, next);
}

}  // namespace eng
