#pragma once
// The Box2D callbacks of one PhysicsWorld. They only read and record: the
// contact filter consults the layer matrix, BeginContact stores the impact
// velocity for the coming Enter callback, the destruction listener clears
// pointers to joints Box2D removed with their bodies. No game code runs here.

#include <box2d/box2d.h>

namespace eng {
class PhysicsWorld;
class Collider2D;
}  // namespace eng

namespace eng::internal {

/// The collider that owns a fixture (nullptr for fixtures we did not make).
inline Collider2D* ColliderOf(const b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

class WorldListeners final : public b2ContactFilter, public b2ContactListener, public b2DestructionListener {
public:
    explicit WorldListeners(PhysicsWorld& world) : m_world(world) {}

    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    void BeginContact(b2Contact* contact) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

private:
    PhysicsWorld& m_world;
};

}  // namespace eng::internal
