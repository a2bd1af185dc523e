/*
 * Links Box2D's callbacks to the engine objects through the user data pointers on fixtures and
 * joints. Filtering answers at once from the layer table, a new contact is queued in the world's
 * m_begins, and the goodbye calls tell the owner to forget what Box2D is freeing.
 */
#include "engine/physics/internal/world_listeners.h"

#include "engine/physics/collider2d.h"
#include "engine/physics/internal/layer_table.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/physics_world.h"

namespace eng::internal {

bool WorldListeners::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    const Collider2D* a = ColliderOf(fixtureA);
    const Collider2D* b = ColliderOf(fixtureB);
    // Fixtures without a collider have no layer to look up, so they collide.
    if (!a || !b) return true;
    return Layers().ShouldCollide(a->layer(), b->layer());
}

void WorldListeners::BeginContact(b2Contact* contact) {
    const Collider2D* a = ColliderOf(contact->GetFixtureA());
    const Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b) return;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    // Sensor contacts carry no manifold points; the midpoint between the two centres of mass
    // stands in.
    const b2Vec2 p = contact->GetManifold()->pointCount > 0
                         ? wm.points[0]
                         : 0.5f * (contact->GetFixtureA()->GetBody()->GetWorldCenter() +
                                   contact->GetFixtureB()->GetBody()->GetWorldCenter());
    const b2Vec2 va = contact->GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(p);
    const b2Vec2 vb = contact->GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(p);
    PhysicsWorld::BeginRecord record;
    // The lower id goes first and the velocity is the second's relative to the first, whatever
    // Box2D's fixture order. Ids 7 and 3 give {3, 7, va - vb}.
    if (a->id() < b->id()) {
        record = {a->id(), b->id(), Vec2(vb.x - va.x, vb.y - va.y)};
    } else {
        record = {b->id(), a->id(), Vec2(va.x - vb.x, va.y - vb.y)};
    }
    m_world.m_begins.push_back(record);
}

void WorldListeners::SayGoodbye(b2Joint* joint) {
    auto* owner = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer);
    if (owner) owner->OnB2JointDestroyed(joint);
}

void WorldListeners::SayGoodbye(b2Fixture* fixture) {
    // Colliders remove their fixtures before any body goes; a fixture that
    // reaches here belongs to a collider whose body was destroyed under it.
    if (Collider2D* c = ColliderOf(fixture)) c->OnB2FixtureDestroyed(fixture);
}

}  // namespace eng::internal
