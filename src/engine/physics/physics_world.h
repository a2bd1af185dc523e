#pragma once
// One Box2D world per scene (scene.GetSystem<PhysicsWorld>()). Each fixed
// step the engine calls FixedStep right after the FixedUpdate handlers:
//   1. transforms moved by code teleport their bodies; layer, material and
//      geometry changes reach the fixtures; pending joints are created;
//   2. b2World::Step;
//   3. body poses are written back into the transforms (parents first) and
//      every `Transform::hasChanged` of a body or collider is cleared;
//   4. trigger and contact callbacks: Exit, then Enter, then Stay (contact
//      stays only reach components that override OnCollisionStay2D).
// Box2D callbacks only record data; no game code ever runs inside Box2D.
// Owns no game rules; knows nothing of cars or levels.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_material2d.h"
#include "engine/physics/raycast_hit2d.h"

class b2World;
class b2Body;
struct b2AABB;
struct b2Vec2;
class b2Joint;
class b2Fixture;

namespace eng {

class Collider2D;
class Rigidbody2D;
class Joint2D;
struct Collision2D;

namespace internal {
class WorldListeners;
}

/// One ray of a batch (PhysicsWorld::Raycasts).
struct Ray2D {
    Vec2 origin{0.f};
    Vec2 direction{0.f, -1.f};
    float distance = kInfinity;
};

class PhysicsWorld final : public SceneSystem {
  public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of the scene that `object` lives in (created on first use).
    static PhysicsWorld& Of(const GameObject& object);

    Vec2 gravity() const;
    void SetGravity(Vec2 gravity);  ///< m/s²; default (0, −9.81)

    /// Decision: ray casts and point queries DO report trigger colliders by
    /// default, as the common engine does, so behaviour ported from it keeps
    /// its meaning. Keep triggers on layers of their own so ground rays
    /// (which pass a ground layer mask) never meet them.
    bool queriesHitTriggers = true;
    /// A ray that starts inside a (non-chain) collider reports it at fraction 0.
    bool queriesStartInColliders = true;
    int velocityIterations = 8;  ///< Box2D solver iterations per step
    int positionIterations = 3;

    void FixedStep(float dt) override;

    /// The closest collider on the segment origin → origin + direction·distance
    /// whose layer is in `layerMask`; a miss tests false. `direction` need not
    /// be unit length; a zero direction or a NaN input is a miss.
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                         int layerMask = LayerMask::kDefaultRaycastLayers) const;
    /// Several rays against one mask: hits[i] is what Raycast would give for
    /// rays[i] (hits.size() >= rays.size()). Cheaper than one call per ray
    /// when the rays lie close together, as the probes of one vehicle do:
    /// the static shapes around them are kept from one batch to the next
    /// (until any shape, static pose, layer or query setting changes) and
    /// moving bodies are looked at directly.
    void Raycasts(std::span<const Ray2D> rays, std::span<RaycastHit2D> hits,
                  int layerMask = LayerMask::kDefaultRaycastLayers) const;
    /// A collider (of a layer in `layerMask`) that contains `point`, or nullptr.
    Collider2D* OverlapPoint(Vec2 point, int layerMask = LayerMask::kDefaultRaycastLayers) const;

    Scene& scene() const { return *m_scene; }
    /// Fixed steps taken so far.
    /// When nothing lives in the world (no body, collider or joint: one level
    /// was removed and the next is not made yet), replaces the Box2D world
    /// with a new one of the same gravity and numbers colliders from 1 again,
    /// so what is made next steps exactly as in a fresh world (Box2D's broad
    /// phase and the order of contact pairs keep the history of everything
    /// made before). False, and nothing changes, when anything lives in it.
    bool StartAfreshIfEmpty();
    /// What lives in the world, for a message: the counts of bodies,
    /// colliders and joints and the names of (at most `maxNames`) objects
    /// that hold them; "nothing" for an empty world.
    std::string Contents(size_t maxNames = 6) const;

    int64_t stepCount() const { return m_stepCount; }
    int bodyCount() const { return static_cast<int>(m_bodies.size()); }
    int colliderCount() const { return static_cast<int>(m_colliders.size()); }
    /// Number of trigger or contact pairs overlapping after the last step.
    int pairCount() const { return static_cast<int>(m_pairs.size()); }

    /// FNV-1a over the exact bits of every body's position, angle, linear and
    /// angular velocity, in the world's body order (which follows creation
    /// order): equal in two runs exactly when they simulated the same thing.
    uint64_t StateHash() const;
    /// The Box2D world, for engine code that builds on it (tests, benchmarks).
    b2World* b2world() const { return m_world.get(); }
    /// A static body at the origin with no fixtures: anchor of world-attached joints.
    b2Body* groundBody() const { return m_ground; }

  private:
    /// Makes the Box2D world with `gravity`, hooks this world's listeners to
    /// it and adds the static ground body that loose colliders hang on.
    void CreateBox2DWorld(b2Vec2 gravity);
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class Joint2D;
    friend class internal::WorldListeners;

    // One overlapping collider pair (a has the lower id).
    struct Pair {
        uint32_t idA = 0, idB = 0;
        bool trigger = false;
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        bool operator<(const Pair& o) const {
            if (idA != o.idA) return idA < o.idA;
            if (idB != o.idB) return idB < o.idB;
            return trigger < o.trigger;
        }
        bool SameAs(const Pair& o) const {
            return idA == o.idA && idB == o.idB && trigger == o.trigger;
        }
    };
    // Impact velocity recorded when Box2D begins a contact (before the solver).
    struct BeginRecord {
        uint32_t idA, idB;
        Vec2 relativeVelocity;  // of B minus A at the first manifold point
    };
    enum class Kind { Enter, Stay, Exit };
    // One side of a pair: the collider and the body it is (or was) on.
    struct Side {
        Collider2D* collider;
        Rigidbody2D* body;
    };

    // A fixture child that may meet a ray of a batch (Raycasts).
    struct RayCandidate {
        const b2Fixture* fixture;
        int child;
        Collider2D* collider;
        float lowerX, lowerY, upperX, upperY;  // its fat box
    };

    // Registration (components call these from their lifecycle moments).
    void AddBody(Rigidbody2D* body);
    void RemoveBody(Rigidbody2D* body);
    void AddCollider(Collider2D* collider);
    void RemoveCollider(Collider2D* collider);
    void AddJoint(Joint2D* joint);
    void RemoveJoint(Joint2D* joint);

    // Change tracking (colliders and bodies call these).
    void WatchMaterial(const PhysicsMaterial2DPtr& material);
    void ShapesChanged() { ++m_shapesVersion; }
    /// True when a watched material's fields changed since the last call
    /// (materials no collider uses any more are dropped).
    bool MaterialsEdited();
    /// Fills m_rayCandidates with what may meet a ray inside `box`.
    void GatherRayCandidates(const b2AABB& box, int layerMask) const;
    void MarkJointPending(Joint2D* joint);
    /// Box2D refuses world changes while it steps; this logs what to do instead.
    bool RefuseIfLocked(const char* what) const;

    /// Makes Box2D pair up overlapping proxies now instead of after the next
    /// solve, so contacts that a type change dropped come back in one step.
    void FindNewContactsNow();
    void SyncBeforeStep(float dt);
    void WriteBackAfterStep();
    void CollectPairs(std::vector<Pair>& out) const;
    void DispatchCallbacks();
    void Deliver(Kind kind, const Pair& pair, Side a, Side b);
    void DeliverSide(Kind kind, bool trigger, Side own, Side other);
    // Whether a stay of `pair` would reach anyone now (the receivers
    // DeliverSide would pick on either side); most lasting contacts reach
    // no one, and skip the delivery.
    static bool StayHasReceivers(const Pair& pair);
    /// Fills `c` (its contact list reused) for the receiver `own`.
    void MakeCollision(Side own, Side other, bool withContacts, Collision2D& c) const;
    bool PairLive(const Pair& pair) const;
    Vec2 RecordedImpact(uint32_t ownId, uint32_t otherId, bool& found) const;

    Scene* m_scene;
    std::unique_ptr<b2World> m_world;
    std::unique_ptr<internal::WorldListeners> m_listeners;
    b2Body* m_ground = nullptr;
    std::vector<Rigidbody2D*> m_bodies;  // write-back order: parents first
    bool m_bodyOrderDirty = false;
    std::vector<Collider2D*> m_colliders;
    // Collider transforms that had hasChanged at this step's sync (reused):
    // only these and the colliders of bodies are cleared after the write-back.
    std::vector<Transform*> m_changedColliderTransforms;
    std::vector<Joint2D*> m_joints;
    mutable std::vector<RayCandidate> m_rayCandidates;  // scratch of Raycasts (reused)
    // Static candidates of Raycasts around the last batches.
    struct RayCache {
        bool valid = false;
        bool hitTriggers = true;
        int mask = 0;
        uint64_t layerChanges = 0;
        uint64_t shapesVersion = 0;
        float lowerX = 0.f, lowerY = 0.f, upperX = 0.f, upperY = 0.f;  // the box it holds
        std::vector<RayCandidate> statics;
    };
    mutable RayCache m_rayCache;
    // Counts every change to fixtures and to body poses, types or enabling
    // made outside a step (what a cached query must not miss).
    uint64_t m_shapesVersion = 0;
    // The per-step checks of layers and materials run only after a change:
    // any object's layer (GameObject::layerChangeCount), a body's material,
    // or the fields of a material some collider uses (watched here).
    struct WatchedMaterial {
        PhysicsMaterial2DPtr material;
        float friction, bounciness;
    };
    std::vector<WatchedMaterial> m_materials;
    uint64_t m_layerChangesSeen = 0;
    bool m_checkMaterials = true;
    std::vector<Transform*> m_colliderTransforms;  // m_colliders[i]'s transform
    std::vector<Joint2D*> m_pendingJoints;
    std::vector<Pair> m_pairs;         // sorted; overlapping after the last step
    std::vector<Pair> m_scratchPairs;  // reused each step
    std::vector<Pair> m_stays;         // pairs touching before and after this step (reused)
    // Receivers and collision data of one delivery. A handler may end other
    // pairs (switching a collider off delivers its exits at once), so
    // deliveries nest: one set per depth, kept for their capacity.
    struct Delivery {
        std::vector<Handle<Component>> targets;
        Collision2D collision;
    };
    std::vector<std::unique_ptr<Delivery>> m_deliveries;
    size_t m_deliveryDepth = 0;
    std::vector<Pair> m_pendingExits;   // exits of this dispatch not delivered yet
    std::vector<Pair> m_pendingEnters;  // enters of this dispatch not delivered yet
    std::vector<BeginRecord> m_begins;
    uint32_t m_nextColliderId = 1;
    uint32_t m_layerVersion = 0;
    int64_t m_stepCount = 0;
    float m_lastDt = 1.f / 90.f;
    bool m_dispatching = false;
};

}  // namespace eng
