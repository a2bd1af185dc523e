#include <cmath>
#include <vector>

#include "physics_test_util.h"

namespace {

using namespace eng;
using physics_test::PhysicsTest;

class JointTest : public PhysicsTest {
protected:
    GameObject* MakeBody(const std::string& name, Vec2 pos, Vec2 size, RigidbodyType2D type, float mass = 1.f) {
        GameObject* go = MakeBox(name, pos, size, type);
        if (type == RigidbodyType2D::Dynamic) go->GetComponent<Rigidbody2D>()->SetMass(mass);
        return go;
    }
};

// A bridge of ten 1 m planks between two posts, each plank hinged to the one
// before it at its left end, the last one also to the right post.
TEST_F(JointTest, PlankBridgeHoldsABoxUntilAJointBreaks) {
    GameObject* left = MakeBody("LeftPost", {-5.5f, 0.f}, {1.f, 1.f}, RigidbodyType2D::Static);
    GameObject* right = MakeBody("RightPost", {5.5f, 0.f}, {1.f, 1.f}, RigidbodyType2D::Static);
    std::vector<HingeJoint2D*> hinges;
    Rigidbody2D* previous = left->GetComponent<Rigidbody2D>();
    for (int i = 0; i < 10; ++i) {
        GameObject* plank = MakeBody("Plank" + std::to_string(i), {-4.5f + static_cast<float>(i), 0.f},
                                     {1.f, 0.2f}, RigidbodyType2D::Dynamic, 2.f);
        auto* hinge = plank->AddComponent<HingeJoint2D>();
        hinge->SetAnchor({-0.5f, 0.f});
        hinge->SetConnectedBody(previous);
        hinges.push_back(hinge);
        previous = plank->GetComponent<Rigidbody2D>();
    }
    auto* last = previous->gameObject()->AddComponent<HingeJoint2D>();
    last->SetAnchor({0.5f, 0.f});
    last->SetConnectedBody(right->GetComponent<Rigidbody2D>());
    for (HingeJoint2D* h : hinges) EXPECT_TRUE(h->isJoined());
    // Auto-configured: the connected anchor is the same point on the other body.
    EXPECT_NEAR(hinges[3]->connectedAnchor().x, 0.5f, 1e-5f);

    GameObject* box = MakeBody("Box", {0.2f, 3.f}, {1.f, 1.f}, RigidbodyType2D::Dynamic, 5.f);
    Step(270);  // 3 s
    const float held = box->transform()->position().y;
    EXPECT_GT(held, -1.f);
    EXPECT_LT(held, 0.8f);  // it landed and the bridge sagged a little
    EXPECT_NEAR(box->GetComponent<Rigidbody2D>()->velocity().y, 0.f, 0.25f);

    // Disabling a joint breaks the chain there; the box goes down.
    hinges[5]->SetEnabled(false);
    EXPECT_FALSE(hinges[5]->isJoined());
    Step(270);
    EXPECT_LT(box->transform()->position().y, -4.f);

    // Enabling it again joins the planks where they are now.
    hinges[5]->SetEnabled(true);
    EXPECT_TRUE(hinges[5]->isJoined());
}

TEST_F(JointTest, HingeLimitsHoldTheAngle) {
    // A plank hinged to the world at its left end wants to swing down to −90°.
    GameObject* plank = MakeBody("Plank", {1.f, 0.f}, {2.f, 0.2f}, RigidbodyType2D::Dynamic, 1.f);
    auto* hinge = plank->AddComponent<HingeJoint2D>();
    hinge->SetAnchor({-1.f, 0.f});
    hinge->SetLimits({-20.f, 20.f});
    hinge->SetUseLimits(true);
    Step(180);
    // The joint angle is the connected side (the world) relative to the plank.
    EXPECT_NEAR(std::abs(hinge->jointAngle()), 20.f, 1.f);
    EXPECT_NEAR(plank->GetComponent<Rigidbody2D>()->rotation(), -20.f, 1.f);
    EXPECT_NEAR(hinge->connectedAnchor().x, 0.f, 1e-5f);  // world point without a connected body

    hinge->SetUseLimits(false);
    Step(180);
    EXPECT_LT(plank->GetComponent<Rigidbody2D>()->rotation(), -45.f);

    LogCapture log;
    hinge->SetLimits({30.f, -30.f});
    EXPECT_EQ(hinge->limits().min, -30.f);
    EXPECT_TRUE(log.Contains("swapped"));
}

TEST_F(JointTest, WheelSuspensionSagsByGravityOverSpringRate) {
    // A static chassis holds a 1 kg wheel on a 2 Hz spring: the wheel sinks
    // g / (2π·2)² ≈ 6.2 cm, whatever its mass.
    GameObject* chassis = MakeBody("Chassis", {0.f, 2.f}, {2.f, 0.5f}, RigidbodyType2D::Static);
    GameObject* wheel = GameObject::Create("Wheel");
    wheel->transform()->SetPosition({0.5f, 1.f, 0.f});
    auto* wheelBody = wheel->AddComponent<Rigidbody2D>();
    wheel->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    wheelBody->SetMass(7.f);
    auto* joint = chassis->AddComponent<WheelJoint2D>();
    joint->SetAnchor({0.5f, -1.f});
    joint->SetConnectedBody(wheelBody);
    joint->SetSuspension({2.f, 1.f});
    Step(360);
    const float omega = 2.f * kPi * 2.f;
    EXPECT_NEAR(joint->jointTranslation(), -9.81f / (omega * omega), 0.004f);
    EXPECT_NEAR(wheel->transform()->position().x, 0.5f, 1e-3f);  // stays on its axis

    // The motor spins the wheel (relative to the chassis) at its speed.
    joint->SetMotor({-360.f, 1000.f});
    joint->SetUseMotor(true);
    Step(30);
    EXPECT_NEAR(wheelBody->angularVelocity(), -360.f, 1.f);
    EXPECT_NEAR(joint->jointSpeed(), -360.f, 1.f);
}

TEST_F(JointTest, FixedJointHoldsBodiesTogether) {
    GameObject* a = MakeBody("A", {0.f, 5.f}, {1.f, 1.f}, RigidbodyType2D::Dynamic, 1.f);
    GameObject* b = MakeBody("B", {1.f, 5.f}, {1.f, 1.f}, RigidbodyType2D::Dynamic, 1.f);
    auto* weld = a->AddComponent<FixedJoint2D>();
    weld->SetConnectedBody(b->GetComponent<Rigidbody2D>());
    a->GetComponent<Rigidbody2D>()->AddTorque(5.f, ForceMode2D::Impulse);
    Step(60);
    const Vec2 d = b->GetComponent<Rigidbody2D>()->position() - a->GetComponent<Rigidbody2D>()->position();
    EXPECT_NEAR(glm::length(d), 1.f, 1e-3f);
    EXPECT_NEAR(a->GetComponent<Rigidbody2D>()->rotation(), b->GetComponent<Rigidbody2D>()->rotation(), 0.1f);
    EXPECT_LT(a->transform()->position().y, 4.f);  // they fell together
}

TEST_F(JointTest, JointsWaitForTheirBodiesAndSurviveTheirReturn) {
    GameObject* anchor = MakeBody("Anchor", {0.f, 0.f}, {1.f, 1.f}, RigidbodyType2D::Static);
    anchor->SetActive(false);
    GameObject* plank = MakeBody("Plank", {1.f, 0.f}, {1.f, 0.2f}, RigidbodyType2D::Dynamic);
    auto* hinge = plank->AddComponent<HingeJoint2D>();
    hinge->SetConnectedBody(anchor->GetComponent<Rigidbody2D>());
    EXPECT_TRUE(hinge->isJoined());  // the inactive body exists, asleep
    // Destroying the connected body breaks the joint and leaves it broken.
    LogCapture log;
    DestroyImmediate(anchor);
    EXPECT_FALSE(hinge->isJoined());
    Step(3);
    EXPECT_FALSE(hinge->isJoined());
    EXPECT_EQ(log.CountContaining("connected body was destroyed"), 1);
    // A joint with no body on its own object says so and waits.
    GameObject* loose = GameObject::Create("Loose");
    loose->AddComponent<HingeJoint2D>();
    EXPECT_TRUE(log.Contains("needs a Rigidbody2D"));
    loose->AddComponent<Rigidbody2D>();
    Step();
    EXPECT_TRUE(loose->GetComponent<HingeJoint2D>()->isJoined());
}

}  // namespace
