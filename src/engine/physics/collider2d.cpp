/*
 * Turns a collider's local geometry into Box2D fixtures and keeps them in step with their object.
 * OnEnable joins the scene's world, and Attach picks the host: the Rigidbody2D given by FindBody,
 * or a static body of the collider's own. CreateFixtures then measures the placement against that
 * host, lets the subclass fill a ShapeSink through BuildShapes and makes one fixture per shape.
 * SyncBeforeStep compares transform, layer and material with the values stored last time and
 * redoes just the part that differs. Attach, Detach and RebuildShapes change nothing while the
 * world refuses because it is locked.
 */
#include "engine/physics/collider2d.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/internal/pose.h"
#include "engine/physics/internal/shape_sink.h"
#include "engine/physics/internal/world_listeners.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit2d.h"
#include "engine/physics/rigidbody2d.h"

namespace eng {

using internal::FromB2;
using internal::ToB2;

Transform* Collision2D::transform() const { return gameObject ? gameObject->transform() : nullptr; }

RaycastHit2D::operator bool() const { return static_cast<bool>(collider); }

Rigidbody2D* RaycastHit2D::rigidbody() const {
    Collider2D* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit2D::transform() const {
    Collider2D* c = collider.get();
    return c ? c->transform() : nullptr;
}

Collider2D::~Collider2D() {
    if (m_attached && m_world) Detach();
}

std::string Collider2D::Describe(const char* type) const { return Str(type, " on '", gameObject()->name, "'"); }

// ---------------------------------------------------------------- lifecycle

void Collider2D::OnEnable() {
    m_world = &PhysicsWorld::Of(*gameObject());
    m_world->AddCollider(this);
    m_registered = true;
    Attach();
}

void Collider2D::OnDisable() {
    if (!m_registered || !m_world) return;
    // Cleared before the world is told, so a second call arriving meanwhile returns at the check
    // above.
    m_registered = false;
    m_world->RemoveCollider(this);
}

void Collider2D::OnDestroy() {
    if (m_attached && m_world) Detach();
}

Rigidbody2D* Collider2D::FindBody() const { return GetComponentInParent<Rigidbody2D>(); }

void Collider2D::Attach() {
    if (m_attached || !m_world) return;
    if (m_world->RefuseIfLocked("Adding a collider")) return;
    m_rigidbody = FindBody();
    // A body that cannot be made counts as no body, so the collider falls through to a static
    // host.
    if (m_rigidbody && !m_rigidbody->EnsureBody()) m_rigidbody = nullptr;
    if (m_rigidbody && m_rigidbody->m_world != m_world) {
        // The body was made in another scene's world (its object moved scene).
        LogOnce(LogLevel::Warning, Describe(TypeLabel()) +
                                       ": its Rigidbody2D lives in another scene's physics world; the collider "
                                       "stays static until the body is enabled again");
        m_rigidbody = nullptr;
    }
    if (m_rigidbody) {
        m_rigidbody->AttachCollider(this);
    } else {
        // No body above: a static body of our own that follows the transform.
        Vec2 p;
        float a;
        internal::PoseOf(*transform(), p, a);
        b2BodyDef def;
        def.type = b2_staticBody;
        // A NaN or infinite pose puts the host at the origin. CreateFixtures then finds a
        // non-finite placement and adds no shapes, so nothing collides there by accident.
        def.position = ToB2(IsFinite(p) ? p : Vec2(0.f));
        def.angle = std::isfinite(a) ? a : 0.f;
        m_staticBody = m_world->b2world()->CreateBody(&def);
    }
    m_layer = gameObject()->layer();
    m_attached = true;
    // Comes last because it needs the host chosen above, and friction() and bounciness() look at
    // m_rigidbody for a fallback material.
    CreateFixtures();
}

void Collider2D::Detach() {
    if (!m_attached) return;
    if (m_world && m_world->RefuseIfLocked("Removing a collider")) return;
    // Fixtures go first, while their host still exists; ApplyMass and DestroyBody below then meet
    // a host without them.
    DestroyFixtures();
    if (m_rigidbody) {
        Rigidbody2D* rb = m_rigidbody;
        m_rigidbody = nullptr;
        rb->DetachCollider(this);
        rb->ApplyMass();
    }
    if (m_staticBody) {
        m_world->b2world()->DestroyBody(m_staticBody);
        m_staticBody = nullptr;
    }
    m_attached = false;
}

// Expresses the collider's world map in the host's frame by undoing the host's position and
// rotation. Scale and shear stay in c0 and c1, since a Box2D body has neither. Example: host at
// (3, 0) turned 90°, collider at (3, 2): the difference (0, 2) becomes t = (2, 0).
Collider2D::Placement Collider2D::ComputePlacement(Vec2& hostPosition, float& hostAngle) const {
    const Mat4& m = transform()->localToWorldMatrix();
    const Vec2 c0(m[0][0], m[0][1]), c1(m[1][0], m[1][1]), t(m[3][0], m[3][1]);
    if (m_rigidbody) {
        internal::PoseOf(*m_rigidbody->transform(), hostPosition, hostAngle);
    } else {
        hostPosition = t;
        // The static host takes the direction of the object's x axis as its angle, so c0 comes out
        // as (length, 0) and t as zero. Moving or turning the object then leaves the placement the
        // same within rounding.
        hostAngle = std::atan2(c0.y, c0.x);
    }
    // Placement = R(−hostAngle) · (world map − host position).
    const float cs = std::cos(hostAngle), sn = std::sin(hostAngle);
    auto inv = [&](Vec2 v) { return Vec2(cs * v.x + sn * v.y, -sn * v.x + cs * v.y); };
    Placement p;
    p.c0 = inv(c0);
    p.c1 = inv(c1);
    p.t = inv(t - hostPosition);
    return p;
}

bool Collider2D::Placement::NearlyEquals(const Placement& o) const {
    auto close = [](Vec2 a, Vec2 b, float tol) { return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol; };
    // Rounding error grows with distance from the host, so the tolerance for t does too: at t =
    // (300, 100) it is about 0.004. A NaN on either side fails these comparisons and counts as
    // different, so a pose that becomes finite again gets its shapes back.
    const float tol = 1e-5f * (1.f + std::abs(t.x) + std::abs(t.y));
    return close(c0, o.c0, 1e-5f) && close(c1, o.c1, 1e-5f) && close(t, o.t, tol);
}

// Expects no fixtures from before: it appends to m_fixtures, so callers run DestroyFixtures first
// or start from a detached collider.
void Collider2D::CreateFixtures() {
    if (m_world) m_world->ShapesChanged();
    b2Body* host = m_rigidbody ? m_rigidbody->body() : m_staticBody;
    if (!host) return;
    Vec2 hostPosition;
    float hostAngle;
    // Stored even when it is not finite, because SyncBeforeStep compares the next placement with
    // it.
    m_placement = ComputePlacement(hostPosition, hostAngle);
    internal::ShapeSink sink(m_placement.c0, m_placement.c1, m_placement.t, Describe(TypeLabel()));
    if (IsFinite(m_placement.c0) && IsFinite(m_placement.c1) && IsFinite(m_placement.t)) BuildShapes(sink);
    if (sink.droppedPieces() > 0)
        LogOnce(LogLevel::Warning, Str(sink.owner(), ": ", sink.droppedPieces(),
                                       " piece(s) are too small for the physics engine at this scale and were left out"));
    b2FixtureDef def;
    def.friction = friction();
    def.restitution = bounciness();
    def.density = 0.f;  // mass is the body's, set by Rigidbody2D::ApplyMass
    def.isSensor = m_isTrigger;
    // Lets code that holds just a fixture get back to its collider.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    for (auto& shape : sink.shapes()) {
        def.shape = shape.get();
        // Box2D clones the shape, so the sink may free its copies when this method returns.
        m_fixtures.push_back(host->CreateFixture(&def));
    }
    // SyncBeforeStep compares against these to notice edits made inside a shared material.
    m_appliedFriction = def.friction;
    m_appliedBounciness = def.restitution;
    WatchMaterial();
    if (m_rigidbody) m_rigidbody->ApplyMass();
}

void Collider2D::DestroyFixtures() {
    // With nothing to remove the world is not told of a change.
    if (m_fixtures.empty()) return;
    if (m_world) m_world->ShapesChanged();
    // The fixtures share one host, so the first one's body serves for the whole list.
    b2Body* host = m_fixtures.front()->GetBody();
    for (b2Fixture* f : m_fixtures) host->DestroyFixture(f);
    m_fixtures.clear();
}

// For fixtures that Box2D itself is removing: the pointer is dropped from the list without calling
// DestroyFixture, which would free it twice.
void Collider2D::OnB2FixtureDestroyed(b2Fixture* fixture) {
    if (m_world) m_world->ShapesChanged();
    std::erase(m_fixtures, fixture);
}

void Collider2D::RebuildShapes() {
    // A detached collider needs no work here, since the next Attach builds from the geometry of
    // that moment.
    if (!m_attached || !m_world) return;
    if (m_world->RefuseIfLocked("Changing a collider's shape")) return;
    DestroyFixtures();
    CreateFixtures();
}

void Collider2D::SyncBeforeStep(bool checkLayer, bool checkMaterial) {
    if (!m_attached) return;
    if (checkLayer && gameObject()->layer() != m_layer) RefreshLayer();
    if (checkMaterial && (friction() != m_appliedFriction || bounciness() != m_appliedBounciness)) ApplyMaterial();
    Transform* t = transform();
    // The flag is only read here, not reset. Layer and material are checked above it because they
    // can change without the transform moving.
    if (!t->hasChanged) return;
    if (FindBody() != m_rigidbody) {
        // Re-parented under another body (or out from under one).
        Detach();
        Attach();
        // Attach has just built everything from the current pose, so the steps below have nothing
        // left to compare.
        return;
    }
    Vec2 hostPosition;
    float hostAngle;
    const Placement p = ComputePlacement(hostPosition, hostAngle);
    if (m_staticBody && IsFinite(hostPosition) && std::isfinite(hostAngle)) {
        const b2Vec2 bp = m_staticBody->GetPosition();
        // Compared exactly, so even the smallest move reaches the host, while an unchanged pose
        // skips SetTransform and the ShapesChanged notice.
        if (bp.x != hostPosition.x || bp.y != hostPosition.y || m_staticBody->GetAngle() != hostAngle) {
            m_staticBody->SetTransform(ToB2(hostPosition), hostAngle);
            m_world->ShapesChanged();
        }
    }
    // Reached by a change of scale, or by a child moving relative to its body. Box2D shapes cannot
    // be rescaled in place, so the fixtures are made anew.
    if (!p.NearlyEquals(m_placement)) {
        DestroyFixtures();
        CreateFixtures();
    }
}

// ---------------------------------------------------------------- properties

void Collider2D::SetOffset(Vec2 offset) {
    if (!IsFinite(offset)) {
        ENG_ASSERT(false, Describe(TypeLabel()) + ": SetOffset got a NaN or infinite value; it is ignored");
        return;
    }
    if (offset == m_offset) return;
    m_offset = offset;
    RebuildShapes();
}

void Collider2D::SetIsTrigger(bool isTrigger) {
    if (isTrigger == m_isTrigger) return;
    m_isTrigger = isTrigger;
    // The flag is switched on the live fixtures, which avoids a rebuild.
    for (b2Fixture* f : m_fixtures) f->SetSensor(isTrigger);
    if (m_rigidbody) m_rigidbody->ApplyMass();
}

void Collider2D::SetSharedMaterial(PhysicsMaterial2DPtr material) {
    m_material = std::move(material);
    ApplyMaterial();
}

// The first material found wins as a whole: the collider's own, then the body's, then the default.
// Without an own material on a body whose material has friction 0.8, the result is 0.8.
float Collider2D::friction() const {
    if (m_material) return m_material->friction;
    if (m_rigidbody && m_rigidbody->sharedMaterial()) return m_rigidbody->sharedMaterial()->friction;
    return PhysicsMaterial2D::kDefaultFriction;
}

float Collider2D::bounciness() const {
    if (m_material) return m_material->bounciness;
    if (m_rigidbody && m_rigidbody->sharedMaterial()) return m_rigidbody->sharedMaterial()->bounciness;
    return PhysicsMaterial2D::kDefaultBounciness;
}

void Collider2D::WatchMaterial() {
    // Edits of the material's fields reach the fixtures at the next step:
    // the world watches the material from now on.
    const PhysicsMaterial2DPtr* used = m_material ? &m_material : nullptr;
    if (!used && m_rigidbody && m_rigidbody->sharedMaterial()) used = &m_rigidbody->sharedMaterial();
    if (used && m_world) m_world->WatchMaterial(*used);
}

void Collider2D::ApplyMaterial() {
    const float f = friction(), r = bounciness();
    // Recorded even when there are no fixtures, so SyncBeforeStep does not see the same difference
    // again at each check.
    m_appliedFriction = f;
    m_appliedBounciness = r;
    WatchMaterial();
    if (m_fixtures.empty()) return;
    for (b2Fixture* fx : m_fixtures) {
        fx->SetFriction(f);
        fx->SetRestitution(r);
    }
    // Contacts mix the two materials when they begin: mix again now, and
    // wake the body so a resting one feels the change.
    b2Body* host = m_fixtures.front()->GetBody();
    host->SetAwake(true);
    for (b2ContactEdge* e = host->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        // The host's contact list also holds contacts of other colliders on the same body; those
        // keep their mix.
        if (internal::ColliderOf(c->GetFixtureA()) == this || internal::ColliderOf(c->GetFixtureB()) == this) {
            c->ResetFriction();
            c->ResetRestitution();
            c->GetFixtureA()->GetBody()->SetAwake(true);
            c->GetFixtureB()->GetBody()->SetAwake(true);
        }
    }
}

void Collider2D::RefreshLayer() {
    m_layer = gameObject()->layer();
    Refilter();
}

void Collider2D::Refilter() {
    // A sleeping body would keep resting on what it may no longer touch.
    for (b2Fixture* f : m_fixtures) {
        // Box2D just flags the contacts here and asks the filter again during the next step.
        f->Refilter();
        f->GetBody()->SetAwake(true);
    }
}

// ---------------------------------------------------------------- queries

Bounds2D Collider2D::bounds() const {
    Bounds2D out;
    if (m_fixtures.empty()) return out;
    // Starts inside out, so the first point added sets both corners.
    b2Vec2 lo(b2_maxFloat, b2_maxFloat), hi(-b2_maxFloat, -b2_maxFloat);
    auto add = [&](const b2Vec2& p) {
        lo = b2Min(lo, p);
        hi = b2Max(hi, p);
    };
    for (b2Fixture* f : m_fixtures) {
        const b2Transform& xf = f->GetBody()->GetTransform();
        const b2Shape* s = f->GetShape();
        switch (s->GetType()) {
            case b2Shape::e_circle: {
                const auto* c = static_cast<const b2CircleShape*>(s);
                // Rotation does not change a circle's box, so the centre plus and minus the radius
                // is enough: centre (2, 1) with radius 0.5 gives corners (1.5, 0.5) and (2.5,
                // 1.5).
                const b2Vec2 p = b2Mul(xf, c->m_p);
                add(p - b2Vec2(c->m_radius, c->m_radius));
                add(p + b2Vec2(c->m_radius, c->m_radius));
                break;
            }
            case b2Shape::e_polygon: {
                // The vertices, not Box2D's AABB: that one adds the skin radius.
                const auto* poly = static_cast<const b2PolygonShape*>(s);
                for (int32 i = 0; i < poly->m_count; ++i) add(b2Mul(xf, poly->m_vertices[i]));
                break;
            }
            case b2Shape::e_chain: {
                const auto* chain = static_cast<const b2ChainShape*>(s);
                for (int32 i = 0; i < chain->m_count; ++i) add(b2Mul(xf, chain->m_vertices[i]));
                break;
            }
            case b2Shape::e_edge: {
                const auto* edge = static_cast<const b2EdgeShape*>(s);
                add(b2Mul(xf, edge->m_vertex1));
                add(b2Mul(xf, edge->m_vertex2));
                break;
            }
            default: break;
        }
    }
    out.center = Vec2((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
    out.extents = Vec2((hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f);
    return out;
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    // Chain shapes never contain a point in Box2D, so an edge collider answers false.
    for (b2Fixture* f : m_fixtures)
        if (f->TestPoint(ToB2(worldPoint))) return true;
    return false;
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    if (!m_world) return false;
    // A pair may hold the two colliders in either order.
    for (const auto& p : m_world->m_pairs)
        if ((p.a == this && p.b == &other) || (p.b == this && p.a == &other)) return true;
    return false;
}

bool Collider2D::IsTouchingLayers(int layerMask) const {
    if (!m_world) return false;
    // Unsigned, so that a mask with the top bit set shifts in zeros. Example: mask 5 names layers
    // 0 and 2, and for layer 2 (5 >> 2) & 1 is 1.
    const unsigned mask = static_cast<unsigned>(layerMask);
    for (const auto& p : m_world->m_pairs) {
        // Null when the pair does not involve this collider.
        const Collider2D* other = p.a == this ? p.b : (p.b == this ? p.a : nullptr);
        if (other && ((mask >> (other->m_layer & 31)) & 1u)) return true;
    }
    return false;
}

}  // namespace eng
