#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "physics_test_util.h"

namespace {

using namespace eng;
using physics_test::PhysicsTest;

// Records every trigger and contact callback as "Kind:other[/own]" with the
// physics step it arrived in.
class Recorder : public Component {
public:
    struct Event {
        std::string kind;
        std::string other;
        int64_t step;
    };
    void OnTriggerEnter2D(Collider2D& other) override { Add("TriggerEnter", other.name()); }
    void OnTriggerStay2D(Collider2D& other) override { Add("TriggerStay", other.name()); }
    void OnTriggerExit2D(Collider2D& other) override { Add("TriggerExit", other.name()); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        Add("CollisionEnter", c.gameObject->name);
        lastCollision = c;
    }
    void OnCollisionExit2D(const Collision2D& c) override {
        Add("CollisionExit", c.gameObject->name);
        lastCollision = c;
    }

    int Count(const std::string& kind) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.kind == kind; }));
    }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (const Event& e : events) out.push_back(e.kind + ":" + e.other);
        return out;
    }

    std::vector<Event> events;
    Collision2D lastCollision;
    std::function<void(const std::string&, const std::string&)> onEvent;

private:
    void Add(const std::string& kind, const std::string& other) {
        events.push_back({kind, other, Physics2D::ActiveWorld().stepCount()});
        if (onEvent) onEvent(kind, other);
    }
};

using Kinds = std::vector<std::string>;

class CallbackTest : public PhysicsTest {
protected:
    // A 2 × 2 static trigger at the origin.
    GameObject* MakeTrigger(const std::string& name = "Trigger") {
        GameObject* go = MakeBox(name, {0.f, 0.f}, {2.f, 2.f}, RigidbodyType2D::Static, false);
        go->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
        return go;
    }
    // A weightless 0.5 m box on a straight line at `speed` m/s along x.
    GameObject* MakeMover(const std::string& name, Vec2 pos, float speed) {
        GameObject* go = MakeBox(name, pos, {0.5f, 0.5f});
        auto* rb = go->GetComponent<Rigidbody2D>();
        rb->SetGravityScale(0.f);
        rb->SetVelocity({speed, 0.f});
        return go;
    }
};

TEST_F(CallbackTest, TriggerEnterOnceStayEveryStepExitOnce) {
    auto* trigger = MakeTrigger()->AddComponent<Recorder>();
    auto* mover = MakeMover("Mover", {-3.f, 0.f}, 9.f)->AddComponent<Recorder>();
    Step(90);  // 6 m at 0.1 m per step: through the 2 m box and out again

    for (Recorder* r : {trigger, mover}) {
        ASSERT_EQ(r->Count("TriggerEnter"), 1);
        ASSERT_EQ(r->Count("TriggerExit"), 1);
        const auto enter = std::find_if(r->events.begin(), r->events.end(),
                                        [](const auto& e) { return e.kind == "TriggerEnter"; });
        const auto exit = std::find_if(r->events.begin(), r->events.end(),
                                       [](const auto& e) { return e.kind == "TriggerExit"; });
        // Stay comes once in every step after the one of Enter, up to Exit.
        std::vector<int64_t> stays;
        for (const auto& e : r->events)
            if (e.kind == "TriggerStay") stays.push_back(e.step);
        ASSERT_EQ(static_cast<int64_t>(stays.size()), exit->step - enter->step - 1);
        for (size_t i = 0; i < stays.size(); ++i) EXPECT_EQ(stays[i], enter->step + 1 + static_cast<int64_t>(i));
        // 2 m trigger + 0.5 m box at 0.1 m/step: about 25 overlapping steps.
        EXPECT_NEAR(static_cast<double>(exit->step - enter->step), 25.0, 1.0);
        EXPECT_EQ(r->Count("CollisionEnter"), 0);
    }
    EXPECT_EQ(trigger->events.front().other, "Mover");
    EXPECT_EQ(mover->events.front().other, "Trigger");
}

TEST_F(CallbackTest, TwoCollidersOfOneBodyEnterOneTrigger) {
    auto* trigger = MakeTrigger()->AddComponent<Recorder>();
    GameObject* car = MakeMover("Car", {-3.f, 0.f}, 9.f);
    GameObject* nose = GameObject::Create("Nose", car->transform());
    nose->transform()->SetLocalPosition({0.4f, 0.f, 0.f});
    nose->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
    auto* carRecorder = car->AddComponent<Recorder>();
    auto* noseRecorder = nose->AddComponent<Recorder>();
    Step(25);

    // Each collider pair is its own overlap: the trigger hears both.
    std::vector<std::string> others;
    for (const auto& e : trigger->events)
        if (e.kind == "TriggerEnter") others.push_back(e.other);
    std::sort(others.begin(), others.end());
    EXPECT_EQ(others, (std::vector<std::string>{"Car", "Nose"}));
    // The body's object hears both of its colliders; the child only its own.
    EXPECT_EQ(carRecorder->Count("TriggerEnter"), 2);
    EXPECT_EQ(noseRecorder->Count("TriggerEnter"), 1);
}

TEST_F(CallbackTest, ExitOnDisableAndOnDestroy) {
    GameObject* triggerGo = MakeTrigger();
    auto* trigger = triggerGo->AddComponent<Recorder>();
    GameObject* a = MakeMover("A", {0.f, 0.f}, 0.f);
    GameObject* b = MakeMover("B", {0.5f, 0.f}, 0.f);
    auto* ra = a->AddComponent<Recorder>();
    Step(2);
    ASSERT_EQ(trigger->Count("TriggerEnter"), 2);

    // Disabling a collider ends its overlaps at once, both sides told.
    a->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(trigger->Count("TriggerExit"), 1);
    EXPECT_EQ(ra->Count("TriggerExit"), 1);
    Step(3);
    EXPECT_EQ(trigger->Count("TriggerExit"), 1);
    a->GetComponent<BoxCollider2D>()->SetEnabled(true);
    Step();
    EXPECT_EQ(trigger->Count("TriggerEnter"), 3);

    // Destroying an object (deferred to the end of the frame) sends its exit.
    Destroy(b);
    Step();
    EXPECT_EQ(trigger->Count("TriggerExit"), 2);
    EXPECT_EQ(trigger->events.back().kind, "TriggerExit");
    EXPECT_EQ(trigger->events.back().other, "B");

    // Deactivating the trigger's own object ends the remaining overlap.
    triggerGo->SetActive(false);
    EXPECT_EQ(ra->Count("TriggerExit"), 2);
    Step(2);
    EXPECT_EQ(World().pairCount(), 0);
}

TEST_F(CallbackTest, BodyTypeChangesDoNotEndOverlaps) {
    // Kinematic bodies meet only dynamic ones in Box2D, so the floor and the
    // trigger are dynamic bodies pinned in place.
    GameObject* floor = MakeBox("Floor", {0.f, -0.5f}, {10.f, 1.f});
    floor->GetComponent<Rigidbody2D>()->SetMass(1000.f);
    floor->GetComponent<Rigidbody2D>()->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    GameObject* triggerGo = MakeTrigger();
    triggerGo->transform()->SetPosition({0.f, 1.05f, 0.f});  // above the floor, around the box
    auto* triggerBody = triggerGo->AddComponent<Rigidbody2D>();
    triggerBody->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    triggerBody->SetGravityScale(0.f);
    auto* trigger = triggerGo->AddComponent<Recorder>();
    GameObject* box = MakeBox("Box", {0.f, 0.25f}, {0.5f, 0.5f});
    auto* rec = box->AddComponent<Recorder>();
    auto* rb = box->GetComponent<Rigidbody2D>();
    Step(10);
    ASSERT_EQ(trigger->Count("TriggerEnter"), 1);
    ASSERT_EQ(rec->Count("CollisionEnter"), 1);
    const size_t before = rec->events.size();

    // Box2D drops the contacts of a body whose type changes and makes them
    // again in the next step: the pair set must hide that.
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    Step();
    rb->SetBodyType(RigidbodyType2D::Dynamic);
    Step();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetBodyType(RigidbodyType2D::Dynamic);
    Step(3);
    // Only the stays, one per step.
    ASSERT_EQ(rec->events.size() - before, 5u);
    for (size_t i = before; i < rec->events.size(); ++i) EXPECT_EQ(rec->events[i].kind, "TriggerStay");
    EXPECT_EQ(trigger->Count("TriggerExit"), 0);
    EXPECT_EQ(trigger->Count("TriggerEnter"), 1);

    // Taking the body out of the simulation does end them.
    rb->SetSimulated(false);
    Step();
    EXPECT_EQ(trigger->Count("TriggerExit"), 1);
    EXPECT_EQ(rec->Count("CollisionExit"), 1);
}

TEST_F(CallbackTest, CollisionCarriesPointsNormalAndImpactVelocity) {
    GameObject* ground = MakeGround();
    auto* groundRec = ground->AddComponent<Recorder>();
    GameObject* box = MakeBox("Box", {0.f, 2.f}, {1.f, 1.f});
    auto* rec = box->AddComponent<Recorder>();
    // Falls 1.5 m: hits at about sqrt(2·9.81·1.5) = 5.4 m/s.
    Step(60);
    ASSERT_EQ(rec->Count("CollisionEnter"), 1);
    const Collision2D& c = rec->lastCollision;
    EXPECT_EQ(c.gameObject, ground);
    EXPECT_EQ(c.collider, ground->GetComponent<BoxCollider2D>());
    EXPECT_EQ(c.otherCollider, box->GetComponent<BoxCollider2D>());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.otherRigidbody, box->GetComponent<Rigidbody2D>());
    ASSERT_EQ(c.contactCount(), 2);
    for (const ContactPoint2D& p : c.contacts) {
        EXPECT_NEAR(p.normal.y, 1.f, 1e-4f);  // from the ground towards the box
        EXPECT_NEAR(p.point.y, 0.f, 0.05f);
    }
    EXPECT_NEAR(c.relativeVelocity.y, 5.4f, 0.3f);  // other (ground) minus own (falling box)

    ASSERT_EQ(groundRec->Count("CollisionEnter"), 1);
    EXPECT_NEAR(groundRec->lastCollision.contacts.front().normal.y, -1.f, 1e-4f);
    EXPECT_NEAR(groundRec->lastCollision.relativeVelocity.y, -5.4f, 0.3f);

    // Lifted off by code: the contact ends, with no contact points.
    box->transform()->SetPosition({0.f, 5.f, 0.f});
    Step();
    EXPECT_EQ(rec->Kinds().back(), "CollisionExit:Ground");
    EXPECT_EQ(rec->lastCollision.contactCount(), 0);
    EXPECT_EQ(groundRec->Count("CollisionExit"), 1);
}

TEST_F(CallbackTest, HandlersMayCreateAndDestroyBodies) {
    auto* trigger = MakeTrigger()->AddComponent<Recorder>();
    GameObject* a = MakeMover("A", {0.f, 0.f}, 0.f);
    MakeMover("B", {0.5f, 0.f}, 0.f);
    GameObject* spawned = nullptr;
    trigger->onEvent = [&](const std::string& kind, const std::string& other) {
        if (kind != "TriggerEnter") return;
        if (other == "A") DestroyImmediate(a);  // the collider of a pair being dispatched
        if (!spawned) spawned = MakeMover("Spawned", {0.f, 0.5f}, 0.f);
    };
    Step();
    // A died inside its own Enter: its exit followed at once; B's enter still came.
    EXPECT_EQ(trigger->Count("TriggerEnter"), 2);
    EXPECT_EQ(trigger->Count("TriggerExit"), 1);
    ASSERT_NE(spawned, nullptr);
    Step();
    const Kinds kinds = trigger->Kinds();
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "TriggerEnter:Spawned"), kinds.end());
    EXPECT_EQ(trigger->Count("TriggerEnter"), 3);
}

// Our own listener never runs game code inside Box2D's step; should anything
// else try to change the world there, it is refused with a message.
TEST_F(CallbackTest, WorldChangesInsideTheStepAreRefused) {
    struct Intruder : b2ContactListener {
        void BeginContact(b2Contact*) override {
            if (!made) made = GameObject::Create("Late")->AddComponent<BoxCollider2D>();
        }
        BoxCollider2D* made = nullptr;
    } intruder;
    MakeTrigger();
    MakeMover("A", {0.f, 0.f}, 0.f);
    LogCapture log;
    World().b2world()->SetContactListener(&intruder);
    Step();
    World().b2world()->SetContactListener(nullptr);  // the intruder dies first
    ASSERT_NE(intruder.made, nullptr);
    EXPECT_TRUE(log.Contains("refused: Box2D is inside its step"));
    EXPECT_EQ(intruder.made->shapeCount(), 0);
}

TEST_F(CallbackTest, DisabledComponentsHearNothing) {
    GameObject* go = MakeTrigger();
    auto* on = go->AddComponent<Recorder>();
    auto* off = go->AddComponent<Recorder>();
    off->SetEnabled(false);
    MakeMover("A", {0.f, 0.f}, 0.f);
    Step(3);
    EXPECT_EQ(on->Count("TriggerEnter"), 1);
    EXPECT_TRUE(off->events.empty());
}

TEST_F(CallbackTest, LayerMatrixDecidesWhatCollides) {
    LayerMask::SetLayerName(8, "Car");
    LayerMask::SetLayerName(9, "Ground");
    GameObject* ground = MakeGround();
    ground->SetLayer(LayerMask::NameToLayer("Ground"));
    GameObject* box = MakeBox("Box", {0.f, 1.f}, {1.f, 1.f});
    box->SetLayer(LayerMask::NameToLayer("Car"));
    auto* rb = box->GetComponent<Rigidbody2D>();

    Physics2D::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 8));  // symmetric
    Step(60);
    EXPECT_LT(rb->position().y, -0.5f);  // fell through

    // The matrix changes at run time...
    box->transform()->SetPosition({0.f, 1.f, 0.f});
    rb->SetVelocity({0.f, 0.f});
    Physics2D::IgnoreLayerCollision(8, 9, false);
    Step(60);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.02f);

    // ...and so does an object's layer (re-read every step).
    Physics2D::IgnoreLayerCollision(10, 9);
    box->SetLayer(10);
    Step(60);
    EXPECT_LT(rb->position().y, -0.5f);

    EXPECT_EQ(Physics2D::GetLayerCollisionMask(10) & (1 << 9), 0);
    Physics2D::SetLayerCollisionMask(10, LayerMask::GetMask("Ground"));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(10, 9));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(10, 0));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(0, 10));
}

}  // namespace

namespace {

// Counts contact stays; only types that override the hook receive them.
class StayCounter : public eng::Component {
public:
    void OnCollisionStay2D(const eng::Collision2D& c) override {
        ++stays;
        lastContacts = c.contactCount();
    }
    int stays = 0;
    int lastContacts = 0;
};

class ContactStayTest : public physics_test::PhysicsTest {};

TEST_F(ContactStayTest, EveryStepWhileTouchingOnlyToComponentsThatAskForIt) {
    MakeGround();
    eng::GameObject* box = MakeBox("Box", {0.f, 0.6f}, {1.f, 1.f});
    auto* counter = box->AddComponent<StayCounter>();
    Step(60);  // falls 0.1 m, lands, rests
    EXPECT_GT(counter->stays, 40);
    EXPECT_GT(counter->lastContacts, 0) << "stays carry the contact points";
    const int before = counter->stays;
    box->GetComponent<eng::Rigidbody2D>()->SetBodyType(eng::RigidbodyType2D::Kinematic);
    box->GetComponent<eng::Rigidbody2D>()->SetVelocity({0.f, 5.f});
    Step(30);  // lifted away: no more stays
    const int lifted = counter->stays;
    Step(30);
    EXPECT_EQ(counter->stays, lifted);
    EXPECT_GE(lifted, before);
}

}  // namespace

namespace {

// A handler that switches another collider off delivers that collider's
// exits at once, inside the delivery that is running: both deliveries reach
// all their receivers.
TEST_F(CallbackTest, AHandlerThatEndsOtherPairsLetsTheRunningDeliveryFinish) {
    // A mover entering trigger A, whose first receiver switches off a
    // resting box that overlaps trigger B (so that B's receivers hear the
    // box leave in the middle of A's delivery).
    GameObject* a = MakeTrigger("A");
    auto* first = a->AddComponent<Recorder>();
    auto* second = a->AddComponent<Recorder>();
    GameObject* b = MakeBox("B", {20.f, 0.f}, {2.f, 2.f}, RigidbodyType2D::Static, false);
    b->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    auto* b1 = b->AddComponent<Recorder>();
    auto* b2 = b->AddComponent<Recorder>();
    auto* b3 = b->AddComponent<Recorder>();
    GameObject* resting = MakeMover("Resting", {20.f, 0.f}, 0.f);
    Step(2);
    ASSERT_EQ(b1->Count("TriggerEnter"), 1);
    first->onEvent = [&](const std::string& kind, const std::string&) {
        if (kind == "TriggerEnter") resting->GetComponent<BoxCollider2D>()->SetEnabled(false);
    };
    MakeMover("Mover", {-1.5f, 0.f}, 9.f);
    Step(10);
    EXPECT_EQ(first->Count("TriggerEnter"), 1);
    EXPECT_EQ(second->Count("TriggerEnter"), 1);
    for (Recorder* r : {b1, b2, b3}) EXPECT_EQ(r->Count("TriggerExit"), 1);
}

}  // namespace
