#pragma once
// Base of the 2D colliders. A collider's fixtures sit on the nearest
// Rigidbody2D up its parents (placed relative to that body, so child objects
// may carry colliders of their parent's body), or, with no body above it, on
// a static body of its own that follows its transform. Shapes are given in
// the collider object's local space (its transform's scale applies) plus
// `offset`. Enabling puts the collider into its scene's world; disabling or
// destroying it takes it out and sends the exits of its overlaps at once.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_material2d.h"

class b2Body;
class b2Fixture;

namespace eng {

class PhysicsWorld;
class Rigidbody2D;

namespace internal {
class ShapeSink;
class WorldListeners;
}  // namespace internal

/// Axis-aligned world box of a collider.
struct Bounds2D {
    Vec2 center{0.f};
    Vec2 extents{0.f};  ///< half the size, m

    Vec2 min() const { return center - extents; }
    Vec2 max() const { return center + extents; }
    Vec2 size() const { return extents * 2.f; }
    bool Contains(Vec2 p) const {
        return p.x >= center.x - extents.x && p.x <= center.x + extents.x && p.y >= center.y - extents.y &&
               p.y <= center.y + extents.y;
    }
};

class Collider2D : public Component {
public:
    ~Collider2D() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Shape offset in the object's local space, m.
    Vec2 offset() const { return m_offset; }
    void SetOffset(Vec2 offset);
    /// A trigger reports overlaps (OnTrigger*2D) and never pushes anything.
    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool isTrigger);

    /// Own material; when empty the attached body's material, else Box2D's
    /// defaults (friction 0.2, bounciness 0).
    const PhysicsMaterial2DPtr& sharedMaterial() const { return m_material; }
    void SetSharedMaterial(PhysicsMaterial2DPtr material);
    float friction() const;    ///< in effect now
    float bounciness() const;  ///< in effect now

    /// The body the fixtures are on (nullptr: static on its own).
    Rigidbody2D* attachedRigidbody() const { return m_rigidbody; }
    /// World box of the shapes (zero when the collider has no shape in a world).
    Bounds2D bounds() const;
    /// Number of Box2D fixtures (convex pieces) this collider is made of.
    int shapeCount() const { return static_cast<int>(m_fixtures.size()); }
    bool OverlapPoint(Vec2 worldPoint) const;
    /// Touching `other` after the last step (contact or trigger overlap).
    bool IsTouching(const Collider2D& other) const;
    /// Touching any collider of a layer in `layerMask` after the last step.
    bool IsTouchingLayers(int layerMask = LayerMask::kAllLayers) const;

    /// Layer used by the fixtures (the object's layer when last read).
    int layer() const { return m_layer; }
    /// Re-reads the object's layer now (it is re-read every step anyway).
    void RefreshLayer();

    /// World the fixtures live in (nullptr when not enabled).
    PhysicsWorld* world() const { return m_world; }
    uint32_t id() const { return m_id; }

protected:
    /// Adds this collider's shapes, in the object's local space, to `sink`.
    virtual void BuildShapes(internal::ShapeSink& sink) const = 0;
    /// The class name for messages ("BoxCollider2D").
    virtual const char* TypeLabel() const = 0;
    /// Subclasses call this when their geometry changed.
    void RebuildShapes();
    /// Names the object in error messages: "<Type> on 'name'".
    std::string Describe(const char* type) const;

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    friend class internal::WorldListeners;

    /// Puts the fixtures on the nearest body (or an own static body).
    void Attach();
    /// Removes the fixtures (no callbacks; the overlaps are kept).
    void Detach();
    void CreateFixtures();
    void DestroyFixtures();
    /// Per-step checks: the layer and the material when the world asks for
    /// them (something may have changed), the pose when the transform changed.
    void SyncBeforeStep(bool checkLayer, bool checkMaterial);
    void ApplyMaterial();
    void WatchMaterial();
    void Refilter();
    /// Collider-to-host-body transform: the shapes' placement.
    struct Placement {
        Vec2 c0{1.f, 0.f}, c1{0.f, 1.f}, t{0.f};
        bool NearlyEquals(const Placement& o) const;
    };
    Placement ComputePlacement(Vec2& hostPosition, float& hostAngle) const;
    Rigidbody2D* FindBody() const;
    void OnB2FixtureDestroyed(b2Fixture* fixture);

    PhysicsWorld* m_world = nullptr;
    Rigidbody2D* m_rigidbody = nullptr;
    b2Body* m_staticBody = nullptr;  // own static host when m_rigidbody is null
    std::vector<b2Fixture*> m_fixtures;
    PhysicsMaterial2DPtr m_material;
    Placement m_placement;
    Vec2 m_offset{0.f};
    uint32_t m_id = 0;
    int m_layer = 0;
    float m_appliedFriction = -1.f;
    float m_appliedBounciness = -1.f;
    bool m_isTrigger = false;
    bool m_attached = false;
    bool m_registered = false;  // in its world: between OnEnable and OnDisable
};

}  // namespace eng
