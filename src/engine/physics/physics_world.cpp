/*
 * Runs a Box2D world for a scene and keeps it in step with the game objects. A fixed step pushes
 * transform, layer and material edits into Box2D, steps it, writes body poses back, then compares
 * the touching pairs with those of the step before to deliver enter, stay and exit callbacks.
 * Bodies, colliders and joints are registered as plain pointers, so each must be removed before it
 * dies. Handlers may change the world during delivery, so pairs are checked again as it goes on.
 * Queries read Box2D's tree, and small ray batches share a cache of static shapes.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include <box2d/box2d.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/internal/layer_table.h"
#include "engine/physics/internal/pose.h"
#include "engine/physics/internal/world_listeners.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/rigidbody2d.h"

namespace eng {

using internal::ColliderOf;
using internal::FromB2;
using internal::ToB2;

namespace {

// Longest ray Box2D is asked to cast; an "infinite" ray stops here.
constexpr float kMaxRayLength = 100000.f;

// Shared gate of the queries. A fixture with no collider behind it is left out, and so is a sensor
// unless triggers are asked for. The layer then picks one bit of the mask: with mask ~4, layer 2
// is dropped and layer 3 passes. The & 31 keeps the shift in range.
bool PassesFilter(const b2Fixture* fixture, int layerMask, bool hitTriggers) {
    const Collider2D* c = ColliderOf(fixture);
    if (!c) return false;
    if (fixture->IsSensor() && !hitTriggers) return false;
    // The object's layer as it is now: a layer set since the last step counts.
    return (static_cast<unsigned>(layerMask) >> (c->gameObject()->layer() & 31)) & 1u;
}

// One walk of the broad-phase tree along a ray, as b2World::RayCast does it,
// with two changes: fixtures the mask or the trigger rule leaves out are
// skipped before their shape is tested, and, when `testOrigin`, the fixtures
// that contain the ray's origin are noted on the way (every such fixture's
// box holds the origin, so the walk reaches it however far the ray has been
// clipped). Box2D reports in any order; equal fractions and several
// containing fixtures keep the lowest id so the answer does not depend on
// tree layout.
class RayWalk {
  public:
    RayWalk(const b2BroadPhase& broadPhase, b2Vec2 origin, int mask, bool hitTriggers,
            bool testOrigin)
        : m_broadPhase(broadPhase),
          m_origin(origin),
          m_mask(mask),
          m_hitTriggers(hitTriggers),
          m_testOrigin(testOrigin) {}

    // Called by b2DynamicTree::RayCast for each proxy whose box the ray
    // crosses; returns the new clip fraction, or -1 to go on unclipped.
    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
        const auto* proxy = static_cast<const b2FixtureProxy*>(m_broadPhase.GetUserData(proxyId));
        b2Fixture* fixture = proxy->fixture;
        if (!PassesFilter(fixture, m_mask, m_hitTriggers)) return -1.f;
        // Tested before the shape's own ray cast, which reports no hit for a ray that starts
        // inside a polygon or circle; the containing collider would otherwise be missed.
        if (m_testOrigin && fixture->TestPoint(m_origin)) {
            Collider2D* c = ColliderOf(fixture);
            if (!inside || c->id() < inside->id()) inside = c;
        }
        b2RayCastOutput output;
        if (!fixture->RayCast(&output, input, proxy->childIndex)) return -1.f;
        Collider2D* c = ColliderOf(fixture);
        // The ray is already clipped to the best fraction so far, so what remains to settle is a
        // tie: the lower id stays, and returning the same fraction leaves the clip where it is.
        if (hit && output.fraction == fraction && c->id() > collider->id()) return output.fraction;
        hit = true;
        collider = c;
        normal = output.normal;
        fraction = output.fraction;
        return output.fraction;  // clip the ray: only closer hits from now on
    }

    Collider2D* inside = nullptr;
    bool hit = false;
    Collider2D* collider = nullptr;
    b2Vec2 normal;
    float fraction = 1.f;

  private:
    const b2BroadPhase& m_broadPhase;
    b2Vec2 m_origin;
    int m_mask;
    bool m_hitTriggers;
    bool m_testOrigin;
};

// Finds the lowest-id collider that contains a point. ReportFixture returns true even after a
// find, because false would end the query and a fixture reported later may have a lower id.
class PointQuery final : public b2QueryCallback {
  public:
    PointQuery(b2Vec2 point, int mask, bool hitTriggers)
        : m_point(point), m_mask(mask), m_hitTriggers(hitTriggers) {}
    bool ReportFixture(b2Fixture* fixture) override {
        if (!PassesFilter(fixture, m_mask, m_hitTriggers)) return true;
        if (!fixture->TestPoint(m_point)) return true;
        Collider2D* c = ColliderOf(fixture);
        if (!found || c->id() < found->id()) found = c;
        return true;
    }
    Collider2D* found = nullptr;

  private:
    b2Vec2 m_point;
    int m_mask;
    bool m_hitTriggers;
};

}  // namespace

// The listeners are built in the initialiser list because CreateBox2DWorld hands their raw pointer
// to Box2D. Taking the current layer version here keeps the first step from refiltering for matrix
// edits made before this world existed.
PhysicsWorld::PhysicsWorld(Scene& scene)
    : m_scene(&scene), m_listeners(std::make_unique<internal::WorldListeners>(*this)) {
    CreateBox2DWorld(b2Vec2(0.f, -9.81f));
    m_layerVersion = internal::Layers().version;
}

// Also called by StartAfreshIfEmpty. Assigning m_world destroys the previous b2World and its
// ground body with it, so m_ground has to be made anew each time.
void PhysicsWorld::CreateBox2DWorld(b2Vec2 gravity) {
    m_world = std::make_unique<b2World>(gravity);
    m_world->SetContactFilter(m_listeners.get());
    m_world->SetContactListener(m_listeners.get());
    m_world->SetDestructionListener(m_listeners.get());
    b2BodyDef def;
    def.type = b2_staticBody;
    m_ground = m_world->CreateBody(&def);
}

// Box2D frees its bodies, fixtures and joints together with the world, so the registered objects
// only have their pointers set to null here; nothing is destroyed one by one.
PhysicsWorld::~PhysicsWorld() {
    // Objects that outlive their scene's world (moved to another scene) keep
    // no pointer into the Box2D world that is about to go.
    for (Rigidbody2D* b : m_bodies) {
        b->m_body = nullptr;
        b->m_constraintJoint = nullptr;
        b->m_colliders.clear();
        b->m_world = nullptr;
    }
    for (Collider2D* c : m_colliders) {
        c->m_fixtures.clear();
        c->m_staticBody = nullptr;
        c->m_rigidbody = nullptr;
        c->m_attached = false;
        c->m_registered = false;
        c->m_world = nullptr;
    }
    for (Joint2D* j : m_joints) {
        j->m_joint = nullptr;
        j->m_world = nullptr;
    }
    m_world->SetContactFilter(nullptr);
    m_world->SetContactListener(nullptr);
    m_world->SetDestructionListener(nullptr);
    m_world.reset();
}

// Replaces the b2World so that nothing of the old tree or contact order carries over and collider
// ids start at 1 again; gravity is kept. Returns false and changes nothing while anything is
// registered, while a joint is pending, or during a dispatch or a Box2D step.
bool PhysicsWorld::StartAfreshIfEmpty() {
    if (!m_bodies.empty() || !m_colliders.empty() || !m_joints.empty() ||
        !m_pendingJoints.empty() || m_dispatching || m_world->IsLocked())
        return false;
    const b2Vec2 gravity = m_world->GetGravity();
    m_world->SetContactFilter(nullptr);
    m_world->SetContactListener(nullptr);
    m_world->SetDestructionListener(nullptr);
    CreateBox2DWorld(gravity);
    m_pairs.clear();
    m_stays.clear();
    m_pendingExits.clear();
    m_pendingEnters.clear();
    m_begins.clear();
    // The cached candidates hold fixture pointers into the world just destroyed.
    m_rayCache.valid = false;
    ++m_shapesVersion;
    // Ids can be reused at this point because the pair lists and begin records were emptied above,
    // so no old entry can match a new collider.
    m_nextColliderId = 1;
    return true;
}

// Names each object once, in the order bodies, colliders, joints. With maxNames 2, objects A and B
// with a body and a collider each, and C with a collider alone, the text is: 2 bodies, 3
// colliders, 0 joints (on 'A', 'B' and 1 more objects).
std::string PhysicsWorld::Contents(size_t maxNames) const {
    const size_t joints = m_joints.size() + m_pendingJoints.size();
    if (m_bodies.empty() && m_colliders.empty() && joints == 0) return "nothing";
    std::vector<std::string> names;
    auto add = [&](const Component* c) {
        const GameObject* go = c ? c->gameObject() : nullptr;
        const std::string name = go ? go->name : std::string("?");
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    for (const Rigidbody2D* b : m_bodies) add(b);
    for (const Collider2D* c : m_colliders) add(c);
    for (const Joint2D* j : m_joints) add(j);
    std::string out = Str(m_bodies.size(), " bodies, ", m_colliders.size(), " colliders, ", joints,
                          " joints (on ");
    for (size_t i = 0; i < names.size() && i < maxNames; ++i)
        out += (i ? ", '" : "'") + names[i] + "'";
    if (names.size() > maxNames) out += Str(" and ", names.size() - maxNames, " more objects");
    return out + ")";
}

PhysicsWorld& PhysicsWorld::Of(const GameObject& object) {
    return object.scene()->GetSystem<PhysicsWorld>();
}

Vec2 PhysicsWorld::gravity() const {
    return FromB2(m_world->GetGravity());
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
    if (!IsFinite(gravity)) {
        ENG_ASSERT(false, "PhysicsWorld::SetGravity got a NaN or infinite value; it is ignored");
        return;
    }
    m_world->SetGravity(ToB2(gravity));
    // Box2D leaves sleeping bodies out of its solver, so a resting body would ignore the new
    // gravity until something else woke it.
    for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

// Returns true when the caller has to drop its change. DispatchCallbacks runs after b2World::Step
// has returned, so changes made from collision and trigger handlers pass this test.
bool PhysicsWorld::RefuseIfLocked(const char* what) const {
    if (!m_world->IsLocked()) return false;
    LogError(Str(what,
                 " was refused: Box2D is inside its step and allows no world changes. Make the "
                 "change from a "
                 "trigger or contact handler or from FixedUpdate; those run outside the step."));
    return true;
}

// ---------------------------------------------------------------- registry

void PhysicsWorld::AddBody(Rigidbody2D* body) {
    if (std::find(m_bodies.begin(), m_bodies.end(), body) != m_bodies.end()) return;
    // The hierarchy depth sets the write-back order, parents before children. The list itself is
    // sorted later, in WriteBackAfterStep, so many bodies added between two steps cost one sort.
    body->m_depth = body->HierarchyDepth();
    m_bodies.push_back(body);
    m_bodyOrderDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody2D* body) {
    // The erase keeps the order of the remaining bodies, so a list sorted by depth stays sorted
    // and needs no dirty flag.
    std::erase(m_bodies, body);
}

void PhysicsWorld::AddCollider(Collider2D* collider) {
    // A fresh id each time: the collider's old pairs ended when it left,
    // and an id from another scene's world must not meet this world's ids.
    collider->m_id = m_nextColliderId++;
    if (std::find(m_colliders.begin(), m_colliders.end(), collider) == m_colliders.end()) {
        m_colliders.push_back(collider);
        // m_colliderTransforms runs parallel to m_colliders: index i must mean the same collider
        // in both, so the two grow and shrink together, here and in RemoveCollider. It lets the
        // usual step test hasChanged without going through the collider.
        m_colliderTransforms.push_back(collider->transform());
    }
}

// Stores the current friction and bounciness next to the material, since these are plain public
// fields and a write to them raises no signal. The material must not be null, as its fields are
// read at once.
void PhysicsWorld::WatchMaterial(const PhysicsMaterial2DPtr& material) {
    for (const WatchedMaterial& w : m_materials)
        if (w.material == material) return;
    m_materials.push_back({material, material->friction, material->bounciness});
}

// Compares each watched material with its stored values and updates them, so one edit is reported
// once. The loop does not stop at the first difference: the stored values of the other edited
// materials would stay old and cause another full pass at the next step.
bool PhysicsWorld::MaterialsEdited() {
    bool edited = false;
    for (WatchedMaterial& w : m_materials) {
        if (w.material->friction == w.friction && w.material->bounciness == w.bounciness) continue;
        w.friction = w.material->friction;
        w.bounciness = w.material->bounciness;
        edited = true;
    }
    // Only this list holds it: no collider or body can use it again.
    std::erase_if(m_materials,
                  [](const WatchedMaterial& w) { return w.material.use_count() == 1; });
    return edited;
}

// Ends all overlaps of the collider at once instead of leaving them to the next step's comparison.
// Exit handlers run inside this call, possibly nested in a running dispatch, so the world may have
// changed further by the time it returns.
void PhysicsWorld::RemoveCollider(Collider2D* collider) {
    // The collider's overlaps end now: take them out of the pair set, remove
    // the fixtures, then tell both sides (the collider still exists here).
    const uint32_t id = collider->m_id;
    std::vector<Pair> ended;
    // Erasing keeps m_pairs sorted, which the binary search in PairLive needs. It also makes that
    // search fail for these pairs, so a running dispatch skips the enters and stays it still had
    // to deliver for them.
    std::erase_if(m_pairs, [&](const Pair& p) {
        if (p.idA != id && p.idB != id) return false;
        ended.push_back(p);
        return true;
    });
    // Exits of this dispatch not delivered yet must not be lost, and a pair
    // whose Enter was not delivered yet ends without a word.
    for (Pair& p : m_pendingExits)
        if (p.a && (p.idA == id || p.idB == id)) {
            ended.push_back(p);
            // Null pointers mark the entry as dealt with. DispatchCallbacks walks these lists by
            // index while handlers run, so erasing the entry would shift the ones still to come.
            p.a = p.b = nullptr;
        }
    for (Pair& p : m_pendingEnters)
        if (p.a && (p.idA == id || p.idB == id)) {
            // DispatchCallbacks puts the new pair set in place before it delivers anything, so the
            // first loop has already moved this pair to the ended list; left there, it would send
            // an Exit that no Enter came before.
            std::erase_if(ended, [&](const Pair& e) { return e.SameAs(p); });
            p.a = p.b = nullptr;
        }
    // Read before Detach, so that the exit callbacks can name the body the collider belonged to
    // while it overlapped.
    Rigidbody2D* formerBody = collider->m_rigidbody;
    collider->Detach();
    const auto at = std::find(m_colliders.begin(), m_colliders.end(), collider);
    if (at != m_colliders.end()) {
        m_colliderTransforms.erase(m_colliderTransforms.begin() + (at - m_colliders.begin()));
        m_colliders.erase(at);
    }
    for (const Pair& p : ended) {
        Side a{p.a, p.a == collider ? formerBody : p.a->attachedRigidbody()};
        Side b{p.b, p.b == collider ? formerBody : p.b->attachedRigidbody()};
        Deliver(Kind::Exit, p, a, b);
    }
}

void PhysicsWorld::AddJoint(Joint2D* joint) {
    if (std::find(m_joints.begin(), m_joints.end(), joint) == m_joints.end())
        m_joints.push_back(joint);
}

void PhysicsWorld::RemoveJoint(Joint2D* joint) {
    std::erase(m_joints, joint);
    // A joint still waiting to be created must leave this list too, or the next SyncBeforeStep
    // would call TryCreate on it.
    std::erase(m_pendingJoints, joint);
    joint->m_pending = false;
}

// The flag keeps a joint in the list at most once. SyncBeforeStep lowers it before each attempt,
// so a joint that still cannot be created can queue again.
void PhysicsWorld::MarkJointPending(Joint2D* joint) {
    if (joint->m_pending) return;
    joint->m_pending = true;
    m_pendingJoints.push_back(joint);
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::FindNewContactsNow() {
    if (m_world->IsLocked()) return;
    // Box2D exposes its contact manager read-only; FindNewContacts only adds
    // pairs from the broad phase, which Step itself does at its start.
    const_cast<b2ContactManager&>(m_world->GetContactManager()).FindNewContacts();
}

void PhysicsWorld::FixedStep(float dt) {
    // Written as a negation so that a NaN dt is turned away as well; the test dt <= 0 would let it
    // through.
    if (!(dt > 0.f)) return;
    m_lastDt = dt;
    // The order matters: edits go in before Step, and poses come out before the callbacks, so
    // handlers find transforms that match the bodies.
    SyncBeforeStep(dt);
    // DispatchCallbacks returns early when there are no pairs and then leaves these records in
    // place. Clearing them here as well keeps MakeCollision from finding an impact of an earlier
    // step.
    m_begins.clear();
    m_world->Step(dt, velocityIterations, positionIterations);
    ++m_stepCount;
    WriteBackAfterStep();
    DispatchCallbacks();
}

void PhysicsWorld::SyncBeforeStep(float dt) {
    // The layer table is shared by all worlds, so each one remembers the version it last applied;
    // a shared dirty flag would be lowered by the first world to step and missed by the others.
    if (internal::Layers().version != m_layerVersion) {
        m_layerVersion = internal::Layers().version;
        for (Collider2D* c : m_colliders) c->Refilter();
    }
    for (size_t i = 0; i < m_bodies.size(); ++i) m_bodies[i]->SyncFromTransform();
    m_changedColliderTransforms.clear();
    if (m_changedColliderTransforms.capacity() < m_colliders.size())
        m_changedColliderTransforms.reserve(m_colliders.size());
    // The counter is static on GameObject: it tells that some object's layer changed, not which
    // one, and the object may even be in another scene. Each collider here is therefore asked to
    // check its own layer.
    const bool checkLayers = GameObject::layerChangeCount() != m_layerChangesSeen;
    m_layerChangesSeen = GameObject::layerChangeCount();
    // MaterialsEdited stands on the left so that it runs at every step and refreshes its stored
    // values; on the right it would be skipped whenever the flag is set.
    const bool checkMaterials = MaterialsEdited() || std::exchange(m_checkMaterials, false);
    if (checkLayers || checkMaterials) {
        for (size_t i = 0; i < m_colliders.size(); ++i) {
            Transform* t = m_colliderTransforms[i];
            if (t->hasChanged) m_changedColliderTransforms.push_back(t);
            m_colliders[i]->SyncBeforeStep(checkLayers, checkMaterials);
        }
    } else {
        // The usual step: only colliders whose transforms changed have work.
        for (size_t i = 0; i < m_colliders.size(); ++i) {
            Transform* t = m_colliderTransforms[i];
            if (!t->hasChanged) continue;
            m_changedColliderTransforms.push_back(t);
            m_colliders[i]->SyncBeforeStep(false, false);
        }
    }
    for (Rigidbody2D* b : m_bodies) b->StartMoves(dt);

    if (!m_pendingJoints.empty()) {
        // The list is swapped out first because a joint that fails again goes back into
        // m_pendingJoints through MarkJointPending, which would otherwise grow the vector being
        // walked.
        std::vector<Joint2D*> pending;
        pending.swap(m_pendingJoints);
        for (Joint2D* j : pending) {
            j->m_pending = false;
            if (!j->TryCreate()) MarkJointPending(j);
        }
    }
    // Comes after the pending joints were tried, so a registered joint that was created just now
    // gets its PreStep in this same step. Joints without a Box2D joint are passed over.
    for (Joint2D* j : m_joints)
        if (j->m_joint) {
            j->m_lastDt = dt;
            j->PreStep();
        }
}

void PhysicsWorld::WriteBackAfterStep() {
    for (Rigidbody2D* b : m_bodies) b->EndMoves();
    if (m_bodyOrderDirty) {
        // A parent has to be written before its children, or its later write would carry along a
        // child that was already placed. The stable sort keeps bodies of equal depth in their
        // previous order, so the write order is repeatable.
        std::stable_sort(
            m_bodies.begin(), m_bodies.end(),
            [](const Rigidbody2D* x, const Rigidbody2D* y) { return x->m_depth < y->m_depth; });
        m_bodyOrderDirty = false;
    }
    for (Rigidbody2D* b : m_bodies) b->WriteToTransform();
    // Everything physics reads from transforms is in sync now. A collider's
    // transform changed either before the sync (recorded there) or by a
    // body's write-back above, and then the collider sits on that body or on
    // a body below it: no need to visit every collider of the world.
    for (Rigidbody2D* b : m_bodies) {
        b->transform()->hasChanged = false;
        for (Collider2D* c : b->m_colliders) c->transform()->hasChanged = false;
    }
    for (Transform* t : m_changedColliderTransforms) t->hasChanged = false;
    m_changedColliderTransforms.clear();
}

// ---------------------------------------------------------------- callbacks

void PhysicsWorld::CollectPairs(std::vector<Pair>& out) const {
    out.clear();
    for (b2Contact* contact = m_world->GetContactList(); contact; contact = contact->GetNext()) {
        if (!contact->IsTouching()) continue;
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (!a || !b || a == b) continue;
        // The lower id goes first, so two colliders give the same pair whichever fixture Box2D
        // calls A: ids 7 and 3 become (3, 7) either way.
        if (b->m_id < a->m_id) std::swap(a, b);
        Pair p;
        p.idA = a->m_id;
        p.idB = b->m_id;
        p.a = a;
        p.b = b;
        p.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        out.push_back(p);
    }
    std::sort(out.begin(), out.end());
    // Two colliders can share several contacts, one for each touching pair of fixtures or shape
    // children. The sort brings these together and they shrink to one entry, so handlers hear of
    // the pair once.
    out.erase(std::unique(out.begin(), out.end(),
                          [](const Pair& x, const Pair& y) { return x.SameAs(y); }),
              out.end());
}

// Tells whether the pair still overlaps by a binary search, which works because CollectPairs sorts
// the set and RemoveCollider erases from it in order.
bool PhysicsWorld::PairLive(const Pair& pair) const {
    auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), pair);
    return it != m_pairs.end() && it->SameAs(pair);
}

void PhysicsWorld::DispatchCallbacks() {
    CollectPairs(m_scratchPairs);
    m_pendingExits.clear();
    m_pendingEnters.clear();
    std::vector<Pair>& stays = m_stays;
    stays.clear();
    size_t i = 0, j = 0;
    const std::vector<Pair>& before = m_pairs;
    const std::vector<Pair>& after = m_scratchPairs;
    // Merges two sorted lists: a pair in the old one alone is an exit, in the new one alone an
    // enter, in both a stay. Old (1,2), (1,5) and new (1,5), (2,3) give exit (1,2), stay (1,5) and
    // enter (2,3).
    while (i < before.size() || j < after.size()) {
        if (j == after.size() || (i < before.size() && before[i] < after[j])) {
            m_pendingExits.push_back(before[i++]);
        } else if (i == before.size() || after[j] < before[i]) {
            m_pendingEnters.push_back(after[j++]);
        } else {
            // Taken from the new list, so the trigger flag is the one that holds now, even if it
            // differed a step ago.
            stays.push_back(after[j]);
            ++i;
            ++j;
        }
    }
    // Must happen before the first handler runs, because PairLive and RemoveCollider work on
    // m_pairs. The old set becomes the scratch buffer and keeps its memory for the next step. From
    // here on the names before and after refer to exchanged contents, so neither may be read
    // again.
    m_pairs.swap(m_scratchPairs);
    if (m_pendingExits.empty() && m_pendingEnters.empty() && stays.empty()) return;

    // Handlers may enable, disable, create or destroy anything: each delivery
    // re-checks that its pair still overlaps (or, for exits, still exists).
    m_dispatching = true;
    for (size_t k = 0; k < m_pendingExits.size(); ++k) {
        // A copy, because the stored entry is set to null on the next lines and handlers may reach
        // it through RemoveCollider.
        const Pair p = m_pendingExits[k];
        if (!p.a) continue;
        // Marked before delivery, so that a handler removing one of these colliders does not make
        // RemoveCollider send the same Exit a second time.
        m_pendingExits[k].a = m_pendingExits[k].b = nullptr;
        Deliver(Kind::Exit, p, {p.a, p.a->attachedRigidbody()}, {p.b, p.b->attachedRigidbody()});
    }
    for (size_t k = 0; k < m_pendingEnters.size(); ++k) {
        const Pair p = m_pendingEnters[k];
        if (!p.a || !PairLive(p)) continue;
        // Marked as sent before the handlers run: if one of them removes a collider of this pair,
        // RemoveCollider then sees an Enter already delivered and sends the Exit that belongs to
        // it.
        m_pendingEnters[k].a = m_pendingEnters[k].b = nullptr;
        Deliver(Kind::Enter, p, {p.a, p.a->attachedRigidbody()}, {p.b, p.b->attachedRigidbody()});
    }
    for (const Pair& p : stays) {
        // Stays carry no null marks, so PairLive alone drops pairs that an earlier handler ended.
        // It has to come first, because StayHasReceivers reads through the collider pointers.
        if (!PairLive(p) || !StayHasReceivers(p)) continue;
        Deliver(Kind::Stay, p, {p.a, p.a->attachedRigidbody()}, {p.b, p.b->attachedRigidbody()});
    }
    m_pendingExits.clear();
    m_pendingEnters.clear();
    m_begins.clear();
    // Lowered last: until then StartAfreshIfEmpty refuses to run, as it would empty the lists
    // walked above.
    m_dispatching = false;
}

void PhysicsWorld::Deliver(Kind kind, const Pair& pair, Side a, Side b) {
    // Handles are taken before any handler runs, since the raw pointers in Side cannot tell that
    // their collider has been destroyed.
    Handle<Collider2D> ha(a.collider), hb(b.collider);
    DeliverSide(kind, pair.trigger, a, b);
    // The first side's handlers may have destroyed either collider.
    if (!ha || !hb) return;
    // The pair of an Exit has already left m_pairs, so the check applies to Enter and Stay only.
    // If the first side's handler ended the overlap, the second side is not told of a contact that
    // is over.
    if (kind != Kind::Exit && !PairLive(pair)) return;
    DeliverSide(kind, pair.trigger, b, a);
}

// Spares resting pairs the building of a Collision2D at each step when nobody listens. It looks at
// the same objects as DeliverSide, the collider's own and its body's, and one enabled component
// with a Stay handler on either side is enough.
bool PhysicsWorld::StayHasReceivers(const Pair& pair) {
    for (const Collider2D* collider : {pair.a, pair.b}) {
        const Rigidbody2D* body = collider->attachedRigidbody();
        GameObject* objects[2] = {collider->gameObject(), body ? body->gameObject() : nullptr};
        if (objects[1] == objects[0]) objects[1] = nullptr;
        for (GameObject* go : objects) {
            if (!go) continue;
            for (const auto& c : go->components())
                if ((pair.trigger ? c->wantsTriggerStay() : c->wantsCollisionStay()) &&
                    c->isActiveAndEnabled())
                    return true;
        }
    }
    return false;
}

void PhysicsWorld::DeliverSide(Kind kind, bool trigger, Side own, Side other) {
    GameObject* objects[2] = {own.collider->gameObject(),
                              own.body ? own.body->gameObject() : nullptr};
    // When collider and body sit on the same object, both entries are equal; dropping one keeps
    // its components from being called twice.
    if (objects[1] == objects[0]) objects[1] = nullptr;
    // One buffer per nesting level. A handler that removes a collider starts an Exit delivery
    // inside this one, which must not overwrite the targets and collision still in use here. The
    // unique_ptr keeps the outer reference valid when the vector grows.
    if (m_deliveryDepth == m_deliveries.size())
        m_deliveries.push_back(std::make_unique<Delivery>());
    Delivery& delivery = *m_deliveries[m_deliveryDepth];
    // Lowers the depth again on each way out, including the early return for no targets and an
    // exception from a handler.
    struct Depth {
        size_t& depth;
        explicit Depth(size_t& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_deliveryDepth);
    std::vector<Handle<Component>>& targets = delivery.targets;
    targets.clear();
    // Stays come every step: they reach only the types that override them.
    const bool stay = kind == Kind::Stay;
    // All targets are gathered before the first call, because a handler may add or remove
    // components and so upset a walk over the component list.
    for (GameObject* go : objects) {
        if (!go) continue;
        for (const auto& c : go->components())
            if ((!stay || (trigger ? c->wantsTriggerStay() : c->wantsCollisionStay())) &&
                c->isActiveAndEnabled())
                targets.emplace_back(c.get());
    }
    if (targets.empty()) return;
    Handle<Collider2D> otherHandle(other.collider);
    Collision2D& collision = delivery.collision;
    // Filled once and shared by all targets of this side. Trigger handlers receive just the other
    // collider, so the walk over contacts is spared for them.
    if (!trigger) MakeCollision(own, other, kind != Kind::Exit, collision);
    for (const Handle<Component>& h : targets) {
        Component* c = h.get();
        // Checked again before each call: an earlier target may have disabled or destroyed this
        // component, or destroyed the other collider, which ends the delivery for all the
        // remaining targets.
        if (!c || !c->isActiveAndEnabled() || !otherHandle) continue;
        if (trigger) {
            switch (kind) {
                case Kind::Enter:
                    c->OnTriggerEnter2D(*other.collider);
                    break;
                case Kind::Stay:
                    c->OnTriggerStay2D(*other.collider);
                    break;
                case Kind::Exit:
                    c->OnTriggerExit2D(*other.collider);
                    break;
            }
        } else if (kind == Kind::Enter) {
            c->OnCollisionEnter2D(collision);
        } else if (kind == Kind::Stay) {
            c->OnCollisionStay2D(collision);
        } else {
            c->OnCollisionExit2D(collision);
        }
    }
}

// Looks up the velocity stored under (lower id, higher id). If collider 3 stands still and 7 moves
// at (0, -5), the record holds (0, -5): collider 3 is given (0, -5), and 7 is given (0, 5).
Vec2 PhysicsWorld::RecordedImpact(uint32_t ownId, uint32_t otherId, bool& found) const {
    const uint32_t lo = std::min(ownId, otherId), hi = std::max(ownId, otherId);
    for (const BeginRecord& r : m_begins)
        if (r.idA == lo && r.idB == hi) {
            found = true;
            // Recorded as hi minus lo; the receiver wants other minus own.
            return ownId == lo ? r.relativeVelocity : -r.relativeVelocity;
        }
    found = false;
    return Vec2(0.f);
}

// Fills the collision as the receiver sees it: collider, rigidbody and gameObject are those of the
// other side, while otherCollider and otherRigidbody are its own. The object is a reused buffer,
// so old contacts are cleared first.
void PhysicsWorld::MakeCollision(Side own, Side other, bool withContacts, Collision2D& c) const {
    c.contacts.clear();
    c.relativeVelocity = Vec2(0.f);
    c.collider = other.collider;
    c.otherCollider = own.collider;
    c.rigidbody = other.body;
    c.otherRigidbody = own.body;
    c.gameObject = other.collider->gameObject();

    // A collider without fixtures has no host body. Then no contacts are gathered, and the world
    // origin stands in as the point where velocities are compared.
    b2Body* ownHost =
        own.collider->m_fixtures.empty() ? nullptr : own.collider->m_fixtures.front()->GetBody();
    b2Vec2 at = ownHost ? ownHost->GetWorldCenter() : b2Vec2(0.f, 0.f);
    if (withContacts && ownHost) {
        // Walks the contacts of the receiver's body rather than those of the whole world. That
        // body may carry several colliders and touch many others, so both fixtures have to match
        // this pair.
        for (b2ContactEdge* e = ownHost->GetContactList(); e; e = e->next) {
            b2Contact* contact = e->contact;
            if (!contact->IsTouching()) continue;
            const Collider2D* ca = ColliderOf(contact->GetFixtureA());
            const Collider2D* cb = ColliderOf(contact->GetFixtureB());
            const bool ownIsA = ca == own.collider && cb == other.collider;
            const bool ownIsB = cb == own.collider && ca == other.collider;
            if (!ownIsA && !ownIsB) continue;
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            const b2Manifold* m = contact->GetManifold();
            // Box2D's normal points from A to B; ours points at the receiver.
            const b2Vec2 n = ownIsA ? -wm.normal : wm.normal;
            // Box2D fills only the first pointCount entries of the world manifold; the rest of its
            // arrays must not be read.
            for (int32 k = 0; k < m->pointCount; ++k) {
                ContactPoint2D p;
                p.point = FromB2(wm.points[k]);
                p.normal = FromB2(n);
                p.separation = wm.separations[k];
                p.normalImpulse = m->points[k].normalImpulse;
                p.tangentImpulse = m->points[k].tangentImpulse;
                c.contacts.push_back(p);
            }
        }
        if (!c.contacts.empty()) at = ToB2(c.contacts.front().point);
    }
    bool found = false;
    const Vec2 recorded = RecordedImpact(own.collider->m_id, other.collider->m_id, found);
    // A record made during this step is preferred, because the solver has changed the velocities
    // by now and a fresh reading could show the rebound instead of the impact. Exits, and pairs
    // without a record, use current velocities.
    if (withContacts && found) {
        c.relativeVelocity = recorded;
    } else {
        auto velocityAt = [&](const Side& s) {
            // The velocity at the point includes the body's spin, not just the motion of its
            // centre. A side without a body counts as standing still.
            if (s.body && s.body->body())
                return FromB2(s.body->body()->GetLinearVelocityFromWorldPoint(at));
            return Vec2(0.f);
        };
        c.relativeVelocity = velocityAt(other) - velocityAt(own);
    }
}

// ---------------------------------------------------------------- queries

namespace {

// A ray's answer when it starts inside `collider`.
RaycastHit2D InsideHit(Collider2D* collider, Vec2 origin, Vec2 dir) {
    RaycastHit2D out;
    out.collider = collider;
    out.point = origin;
    // No surface was crossed, so the normal simply faces back along the ray.
    out.normal = -dir;
    out.distance = 0.f;
    out.fraction = 0.f;
    return out;
}

// A ray's answer for the closest hit at `fraction` of the cast segment; the
// fraction reported is of the distance asked for.
RaycastHit2D SegmentHit(Collider2D* collider, Vec2 origin, Vec2 dir, float castLength,
                        float distance, float fraction, b2Vec2 normal) {
    RaycastHit2D out;
    out.collider = collider;
    out.fraction = fraction;
    out.distance = fraction * castLength;
    out.point = origin + dir * out.distance;
    out.normal = FromB2(normal);
    // Example: for a distance of 200000 the cast stops at 100000, so a hit at 0.5 lies 50000 away
    // and is reported as 50000 / 200000 = 0.25. An infinite distance keeps the fraction of the
    // cast, as dividing by it would always give 0.
    if (distance > castLength && std::isfinite(distance)) out.fraction = out.distance / distance;
    return out;
}

}  // namespace

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance,
                                   int layerMask) const {
    RaycastHit2D out;
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(distance)) {
        LogOnce(LogLevel::Error,
                "Physics2D::Raycast got a NaN or infinite origin or direction; it reports a miss");
        return out;
    }
    const float len = glm::length(direction);
    // A direction too short to normalise and a negative distance both count as a miss.
    if (!(len > 1e-12f) || !(distance >= 0.f)) return out;
    const Vec2 dir = direction / len;
    const float castLength = std::min(distance, kMaxRayLength);

    if (castLength <= 0.f) {
        // No ray to walk: only the start point can be inside something.
        if (!queriesStartInColliders) return out;
        PointQuery inside(ToB2(origin), layerMask, queriesHitTriggers);
        // The tree is searched with a tiny box around the point; TestPoint then decides for the
        // exact point, so the box's size does not widen the answer.
        b2AABB box;
        box.lowerBound = ToB2(origin - Vec2(1e-4f));
        box.upperBound = ToB2(origin + Vec2(1e-4f));
        m_world->QueryAABB(&inside, box);
        return inside.found ? InsideHit(inside.found, origin, dir) : out;
    }
    const b2BroadPhase& broadPhase = m_world->GetContactManager().m_broadPhase;
    RayWalk ray(broadPhase, ToB2(origin), layerMask, queriesHitTriggers, queriesStartInColliders);
    b2RayCastInput input;
    input.p1 = ToB2(origin);
    input.p2 = ToB2(origin + dir * castLength);
    input.maxFraction = 1.f;
    broadPhase.RayCast(&ray, input);
    // A start inside a collider wins over a surface hit further along. The field stays null when
    // queriesStartInColliders is off, because the walk then skips that test.
    if (ray.inside) return InsideHit(ray.inside, origin, dir);
    if (!ray.hit) return out;
    return SegmentHit(ray.collider, origin, dir, castLength, distance, ray.fraction, ray.normal);
}

namespace {

// Boxes that merely touch count as overlapping, so a shape on the border of a batch is kept. This
// also lets a perfectly horizontal or vertical ray, whose box has no height or width, meet shapes.
bool Overlaps(const b2AABB& box, float lowerX, float lowerY, float upperX, float upperY) {
    return !(lowerX > box.upperBound.x || upperX < box.lowerBound.x || lowerY > box.upperBound.y ||
             upperY < box.lowerBound.y);
}

bool Inside(const b2AABB& inner, float lowerX, float lowerY, float upperX, float upperY) {
    return inner.lowerBound.x >= lowerX && inner.lowerBound.y >= lowerY &&
           inner.upperBound.x <= upperX && inner.upperBound.y <= upperY;
}

// Batches whose box is larger than this walk the tree once per ray.
constexpr float kCachedRayBoxLimit = 50.f;
// How far the cached box reaches beyond the batch that built it.
constexpr float kRayCacheMargin = 4.f;

}  // namespace

// Fills m_rayCandidates with the shapes whose boxes meet the given box: static ones from the
// cache, moving ones looked up anew. Both buffers belong to the world and are written from a const
// method, so two threads must not run ray batches on one world at once.
void PhysicsWorld::GatherRayCandidates(const b2AABB& box, int layerMask) const {
    m_rayCandidates.clear();
    const b2BroadPhase& broadPhase = m_world->GetContactManager().m_broadPhase;
    // Fixture children of static bodies in a box that the mask and the
    // trigger rule let through.
    struct Collect {
        const b2BroadPhase& broadPhase;
        std::vector<RayCandidate>& out;
        int mask;
        bool hitTriggers;
        bool QueryCallback(int32 proxyId) {
            const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase.GetUserData(proxyId));
            // Other bodies are gathered from m_bodies further down. Taking them here as well would
            // list them twice, and their boxes would go stale in the cache as they move.
            if (proxy->fixture->GetBody()->GetType() != b2_staticBody) return true;
            if (!PassesFilter(proxy->fixture, mask, hitTriggers)) return true;
            // The fat box encloses the shape's real one, so a test against it can let in a
            // needless candidate but does not lose a shape the ray would hit.
            const b2AABB& fat = broadPhase.GetFatAABB(proxyId);
            out.push_back({proxy->fixture, proxy->childIndex, ColliderOf(proxy->fixture),
                           fat.lowerBound.x, fat.lowerBound.y, fat.upperBound.x, fat.upperBound.y});
            return true;
        }
    };
    // Static shapes only change through colliders and bodies (which count
    // their changes in m_shapesVersion) or through layers: the ones around
    // the last batches are kept, in a box a little larger than those batches.
    RayCache& cache = m_rayCache;
    const uint64_t layerChanges = GameObject::layerChangeCount();
    // One difference is enough for a rebuild. With a margin of 4, a batch spanning x from 0 to 10
    // caches -4 to 14: a later batch from 3 to 13 reuses it, while one from 5 to 15 does not fit
    // and rebuilds.
    if (!cache.valid || cache.mask != layerMask || cache.hitTriggers != queriesHitTriggers ||
        cache.layerChanges != layerChanges || cache.shapesVersion != m_shapesVersion ||
        !Inside(box, cache.lowerX, cache.lowerY, cache.upperX, cache.upperY)) {
        cache.valid = true;
        cache.mask = layerMask;
        cache.hitTriggers = queriesHitTriggers;
        cache.layerChanges = layerChanges;
        cache.shapesVersion = m_shapesVersion;
        b2AABB around;
        around.lowerBound = box.lowerBound - b2Vec2(kRayCacheMargin, kRayCacheMargin);
        around.upperBound = box.upperBound + b2Vec2(kRayCacheMargin, kRayCacheMargin);
        cache.lowerX = around.lowerBound.x;
        cache.lowerY = around.lowerBound.y;
        cache.upperX = around.upperBound.x;
        cache.upperY = around.upperBound.y;
        cache.statics.clear();
        Collect collect{broadPhase, cache.statics, layerMask, queriesHitTriggers};
        broadPhase.Query(&collect, around);
    }
    for (const RayCandidate& c : cache.statics)
        if (Overlaps(box, c.lowerX, c.lowerY, c.upperX, c.upperY)) m_rayCandidates.push_back(c);
    // Moving bodies are looked at directly: every one belongs to a Rigidbody2D.
    for (const Rigidbody2D* rb : m_bodies) {
        const b2Body* body = rb->body();
        // Static bodies came from the cache. A disabled body has no proxies in the broad phase, so
        // GetAABB would have no box to return, and a tree walk would not find it either.
        if (!body || body->GetType() == b2_staticBody || !body->IsEnabled()) continue;
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (!PassesFilter(f, layerMask, queriesHitTriggers)) continue;
            for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                const b2AABB& aabb = f->GetAABB(child);
                if (!Overlaps(box, aabb.lowerBound.x, aabb.lowerBound.y, aabb.upperBound.x,
                              aabb.upperBound.y))
                    continue;
                m_rayCandidates.push_back({f, child, ColliderOf(f), aabb.lowerBound.x,
                                           aabb.lowerBound.y, aabb.upperBound.x,
                                           aabb.upperBound.y});
            }
        }
    }
}

// Answers up to 8 rays that lie close together with a single gathering of shapes; larger batches
// and wide ones fall back to Raycast for each ray. If hits is shorter than rays, the surplus rays
// get no answer, and surplus entries of hits are left untouched.
void PhysicsWorld::Raycasts(std::span<const Ray2D> rays, std::span<RaycastHit2D> hits,
                            int layerMask) const {
    ENG_ASSERT(hits.size() >= rays.size(), "Physics2D::Raycasts needs a hit for every ray");
    const size_t count = std::min(rays.size(), hits.size());
    // Each ray as Raycast takes it; the box around all their segments.
    struct Prepared {
        b2RayCastInput input;
        Vec2 dir;
        float castLength;
        float distance;
        b2AABB box;
    };
    constexpr size_t kMaxBatch = 8;
    if (count > kMaxBatch) {
        for (size_t i = 0; i < count; ++i)
            hits[i] = Raycast(rays[i].origin, rays[i].direction, rays[i].distance, layerMask);
        return;
    }
    std::array<Prepared, kMaxBatch> prepared;
    // True for a ray whose prepared entry has been filled. The others already have their answer,
    // and their prepared entries must not be read.
    std::array<bool, kMaxBatch> walks{};
    b2AABB all;
    all.lowerBound = all.upperBound = b2Vec2(0.f, 0.f);
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        const Ray2D& ray = rays[i];
        hits[i] = RaycastHit2D{};
        const float len = glm::length(ray.direction);
        if (!IsFinite(ray.origin) || !IsFinite(ray.direction) || std::isnan(ray.distance) ||
            !(len > 1e-12f) || !(ray.distance >= 0.f) ||
            !(std::min(ray.distance, kMaxRayLength) > 0.f)) {
            // Misses, and rays too short to walk, as the one-ray query says.
            hits[i] = Raycast(ray.origin, ray.direction, ray.distance, layerMask);
            continue;
        }
        Prepared& p = prepared[i];
        p.dir = ray.direction / len;
        p.castLength = std::min(ray.distance, kMaxRayLength);
        p.distance = ray.distance;
        p.input.p1 = ToB2(ray.origin);
        p.input.p2 = ToB2(ray.origin + p.dir * p.castLength);
        p.input.maxFraction = 1.f;
        p.box.lowerBound = b2Min(p.input.p1, p.input.p2);
        p.box.upperBound = b2Max(p.input.p1, p.input.p2);
        // The first ray sets the box outright. Merging it with the zero box would draw the world
        // origin in and make a small batch far from it look too wide for the cache.
        all = any ? b2AABB{b2Min(all.lowerBound, p.box.lowerBound),
                           b2Max(all.upperBound, p.box.upperBound)}
                  : p.box;
        any = true;
        walks[i] = true;
    }
    if (!any) return;
    const b2Vec2 extent = all.upperBound - all.lowerBound;
    // One ray of infinite distance is enough to get here, since its segment is 100000 long and
    // even a diagonal one spans far more than 50 on an axis.
    if (extent.x > kCachedRayBoxLimit || extent.y > kCachedRayBoxLimit) {
        // Too far apart or too long to keep the shapes around them: a tree
        // walk per ray.
        for (size_t i = 0; i < count; ++i)
            if (walks[i])
                hits[i] = Raycast(rays[i].origin, rays[i].direction, rays[i].distance, layerMask);
        return;
    }
    GatherRayCandidates(all, layerMask);

    // Each ray against the candidates its own box meets: the same closest
    // hit, the same start-inside rule and the same lowest-id tie-break as
    // Raycast.
    for (size_t i = 0; i < count; ++i) {
        if (!walks[i]) continue;
        const Prepared& p = prepared[i];
        Collider2D* inside = nullptr;
        Collider2D* closest = nullptr;
        b2Vec2 normal(0.f, 0.f);
        float fraction = 1.f;
        for (const RayCandidate& c : m_rayCandidates) {
            if (c.lowerX > p.box.upperBound.x || c.upperX < p.box.lowerBound.x ||
                c.lowerY > p.box.upperBound.y || c.upperY < p.box.lowerBound.y)
                continue;
            if (queriesStartInColliders && c.fixture->TestPoint(p.input.p1) &&
                (!inside || c.collider->id() < inside->id()))
                inside = c.collider;
            b2RayCastOutput output;
            if (!c.fixture->RayCast(&output, p.input, c.child)) continue;
            // Unlike in RayWalk, the input is not clipped after a hit, so hits farther away than
            // the best one still turn up and have to be turned down here.
            if (closest && (output.fraction > fraction ||
                            (output.fraction == fraction && c.collider->id() > closest->id())))
                continue;
            closest = c.collider;
            normal = output.normal;
            fraction = output.fraction;
        }
        if (inside)
            hits[i] = InsideHit(inside, rays[i].origin, p.dir);
        else if (closest)
            hits[i] = SegmentHit(closest, rays[i].origin, p.dir, p.castLength, p.distance, fraction,
                                 normal);
    }
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, int layerMask) const {
    // A NaN or infinite point finds nothing and is not logged, unlike in Raycast.
    if (!IsFinite(point)) return nullptr;
    PointQuery query(ToB2(point), layerMask, queriesHitTriggers);
    b2AABB box;
    box.lowerBound = ToB2(point - Vec2(1e-4f));
    box.upperBound = ToB2(point + Vec2(1e-4f));
    m_world->QueryAABB(&query, box);
    return query.found;
}

}  // namespace eng

namespace eng {

uint64_t PhysicsWorld::StateHash() const {
    uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        // The bytes are taken by shifting, lowest first, so the result does not depend on the byte
        // order of the machine.
        for (int i = 0; i < 4; ++i) hash = (hash ^ ((bits >> (8 * i)) & 0xffu)) * 1099511628211ull;
    };
    for (const b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        const b2Vec2& p = body->GetPosition();
        const b2Vec2& v = body->GetLinearVelocity();
        for (float value : {p.x, p.y, body->GetAngle(), v.x, v.y, body->GetAngularVelocity()})
            add(value);
    }
    return hash;
}

}  // namespace eng
