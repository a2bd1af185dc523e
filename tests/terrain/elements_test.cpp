// The environment elements in a headless scene with real physics: the
// bridge's length and cut rules, the breaker, buoyancy, the rock release,
// the swap trigger, the trap variants and the environment re-dressing.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "terrain/bridge.h"
#include "terrain/enviro_element.h"
#include "terrain/enviro_notifications.h"
#include "terrain/floating_object.h"
#include "terrain/track_triggers.h"
#include "terrain/water_element.h"

namespace game {
namespace {

constexpr float kStep = 1.f / 90.f;

// Holds the engine and the content set the tests share. SetUp publishes that content through
// static registries and a static pointer in EnviroElement, and TearDown withdraws it while the
// members still exist. Tests build their objects with MakeBridge and MakeCar and move time forward
// with Steps; no physics runs until they do.
class ElementsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::LayerMask::ResetToDefaults();
        // Material and template names are built from the environment's name, so the re-dressing
        // test can work out the expected name from ToString(type) alone.
        for (int i = 0; i < kEnviroTypeCount; ++i) {
            Enviro e;
            const std::string name(kEnviroTypeNames[static_cast<size_t>(i)]);
            e.rockMaterial = MaterialName{"Rock_" + name};
            e.waterMaterial = MaterialName{"Water_" + name};
            e.physicRockMaterial = MaterialName{"Loose_" + name};
            e.mudGO = NamedTemplate("Mud_" + name);
            for (const MaterialName* m : {&e.rockMaterial, &e.waterMaterial, &e.physicRockMaterial})
                eng::MaterialLibrary::Register(
                    m->name, std::make_shared<eng::Material>(eng::Shader::Lit(), m->name));
            // The builder adds nothing, so an object made from this template carries no
            // MudElement. The re-dressing test relies on that for its final name check.
            eng::TemplateLibrary::Register("Mud_" + name, [](eng::GameObject&) {});
            assets.listEnviroRealist.push_back(e);
        }
        // EnviroElement is given the address of a fixture member, so TearDown has to reset it to
        // null before the fixture goes away.
        EnviroElement::UseAssets(&assets);
    }
    void TearDown() override {
        EnviroElement::UseAssets(nullptr);
        // The query is static and would carry the trap test's last lambda into the tests that
        // follow.
        IOTrapSwapper::raceModeQuery = {};
        eng::MaterialLibrary::Clear();
        eng::TemplateLibrary::Clear();
    }

    /// A bridge of `count` planks 1.5 long from x 0 at height `y`, hinged in a chain.
    Bridge* MakeBridge(int count, float y = 0.f) {
        eng::GameObject* root = eng::GameObject::Create("Bridge");
        auto* bridge = root->AddComponent<Bridge>();
        std::vector<eng::Rigidbody2D*> planks;
        for (int i = 0; i < count; ++i) {
            eng::GameObject* go = eng::GameObject::Create("Plank", root->transform());
            // Plank i has its centre at 1.5 × (i + 0.5), that is 0.75, 2.25, 3.75 and so on. Six
            // planks cover x 0 to 9 without gaps.
            go->transform()->SetLocalPosition({1.5f * (static_cast<float>(i) + 0.5f), y, 0.f});
            auto* body = go->AddComponent<eng::Rigidbody2D>();
            go->AddComponent<eng::BoxCollider2D>()->SetSize({1.5f, 0.2f});
            auto* hinge = go->AddComponent<eng::HingeJoint2D>();
            // Half a plank to the left of the centre, which puts the hinge on the joint with the
            // plank before it.
            hinge->SetAnchor({-0.75f, 0.f});
            // The first plank has no predecessor, so its hinge gets no connected body; each later
            // one is tied to the plank added just before it.
            if (!planks.empty()) hinge->SetConnectedBody(planks.back());
            // Setting the angles does not switch the limits on. The cut test depends on this when
            // it expects useLimits to be false after a negative angle.
            hinge->SetLimits({-30.f, 30.f});
            planks.push_back(body);
        }
        // The planks are handed over from left to right, so an index into parts() is also the
        // plank's place in the chain, which is how the tests address them.
        bridge->SetParts(planks);
        return bridge;
    }

    /// A dynamic body tagged like a car, with a box collider.
    eng::Rigidbody2D* MakeCar(eng::Vec2 at, const char* tag = "Player") {
        // The body falls under normal gravity unless the caller sets its gravity scale to 0, as
        // the trigger tests do to hold a car where it was put.
        eng::GameObject* go = eng::GameObject::Create("Car");
        go->tag = tag;
        go->transform()->SetPosition({at.x, at.y, 0.f});
        auto* body = go->AddComponent<eng::Rigidbody2D>();
        go->AddComponent<eng::BoxCollider2D>()->SetSize({2.f, 0.8f});
        return body;
    }

    static eng::HingeJoint2D* Hinge(eng::Rigidbody2D* plank) {
        return plank->gameObject()->GetComponent<eng::HingeJoint2D>();
    }

    void Steps(int n) { engine.RunFrames(n, kStep); }

    eng::Engine engine;
    GameAssets assets;
};

TEST_F(ElementsTest, TheBridgeLengthActivatesThePlanksThatSpanItBetweenTwoStaticAnchors) {
    struct Case {
        float length;
        int count;  // the far anchor's index
    };
    // The far anchor's index is the length divided by 1.5, rounded up and held to the last plank.
    // Length 4 gives 2.67, so index 3, and planks 4 and 5 are switched off; 7.6 gives 5.07, which
    // would be 6 and is held to 5. Length 0 leaves plank 0 alone as both anchors.
    for (const Case c :
         {Case{4.f, 3}, Case{1.5f, 1}, Case{0.f, 0}, Case{100.f, 5}, Case{7.6f, 5}}) {
        Bridge* bridge = MakeBridge(6);
        bridge->SetLength(c.length);
        const auto planks = bridge->parts();
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(::testing::Message() << "length " << c.length << ", plank " << i);
            EXPECT_EQ(planks[static_cast<size_t>(i)]->gameObject()->activeSelf(), i <= c.count);
            // Body types are checked on active planks alone; nothing is promised here about the
            // ones switched off.
            if (i > c.count) continue;
            const bool anchor = i == 0 || i == c.count;
            EXPECT_EQ(planks[static_cast<size_t>(i)]->bodyType(),
                      anchor ? eng::RigidbodyType2D::Static : eng::RigidbodyType2D::Dynamic);
        }
        // The stored length is the requested one, not a clamped one: 100 stays 100 although six
        // planks cover just 9.
        EXPECT_EQ(bridge->lengthInternal(), c.length);
    }
}

TEST_F(ElementsTest, CutBreaksTheChainAtItsPlankAndLimitsOnlyTheHingesItNames) {
    // numCut 0: the first plank's hinge goes; past the end: the last one's.
    for (const auto [numCut, broken] : {std::pair{0, 0}, std::pair{3, 3}, std::pair{99, 5}}) {
        Bridge* bridge = MakeBridge(6);
        // A length past the end keeps all six planks active, with planks 0 and 5 as the static
        // anchors, before the cut is made.
        bridge->SetLength(100.f);
        bridge->Cut(numCut, 40.f);
        const auto planks = bridge->parts();
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(::testing::Message() << "numCut " << numCut << ", plank " << i);
            EXPECT_EQ(Hinge(planks[static_cast<size_t>(i)])->enabled(), i != broken);
            // The limited hinges run from 1 up to the one before the break. numCut 3 gives hinges
            // 1 and 2, 99 is held to 5 and gives 1 to 4, and 0 gives an empty range, so no hinge
            // is limited.
            const bool limited = i >= 1 && i <= std::min(numCut, 5) - 1;
            EXPECT_EQ(Hinge(planks[static_cast<size_t>(i)])->useLimits(), limited);
            if (limited) EXPECT_EQ(Hinge(planks[static_cast<size_t>(i)])->limits().max, 40.f);
        }
    }
    // angleLimit 0 switches the limits on and keeps the authored angles; a
    // negative one leaves them alone.
    Bridge* zero = MakeBridge(6);
    zero->Cut(4, 0.f);
    // Hinge 2 stands for the limited range, which is 1 to 3 for a cut at 4. Its maximum stays at
    // the 30 that MakeBridge set.
    EXPECT_TRUE(Hinge(zero->parts()[2])->useLimits());
    EXPECT_EQ(Hinge(zero->parts()[2])->limits().max, 30.f);
    Bridge* negative = MakeBridge(6);
    negative->Cut(4, -5.f);
    EXPECT_FALSE(Hinge(negative->parts()[2])->useLimits());
    // The sign of the angle affects the limits alone; the chain still breaks at hinge 4.
    EXPECT_FALSE(Hinge(negative->parts()[4])->enabled());
}

TEST_F(ElementsTest, CuttingWithMinusOneReleasesTheFarAnchorSoTheBridgeSwingsFromItsFirstPlank) {
    Bridge* bridge = MakeBridge(6, 5.f);
    // This makes plank 5 a static anchor, so finding it dynamic further down shows that the cut
    // released it.
    bridge->SetLength(100.f);
    bridge->Cut(-1, 20.f);
    const auto planks = bridge->parts();
    EXPECT_EQ(planks[0]->bodyType(), eng::RigidbodyType2D::Static);
    // No hinge breaks in this mode. The whole chain stays joined, hinges 1 to 5 are limited, and
    // plank 0 alone holds it up.
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(planks[static_cast<size_t>(i)]->bodyType(), eng::RigidbodyType2D::Dynamic);
        EXPECT_TRUE(Hinge(planks[static_cast<size_t>(i)])->useLimits());
        EXPECT_TRUE(Hinge(planks[static_cast<size_t>(i)])->enabled());
    }
    // The planks start at y 5. After 1.33 s of hanging from plank 0 the far one must have dropped
    // by more than 2.
    Steps(120);
    EXPECT_LT(planks[5]->position().y, 3.f) << "the far end did not swing down";
}

TEST_F(ElementsTest, LayerFromLayermaskIsTheHighestSetBit) {
    // An empty mask has no layer and gives -1. With two bits set the higher wins, and -1 has all
    // 32 bits set, so the sign bit counts as layer 31.
    const std::pair<int, int> cases[] = {
        {0, -1}, {1, 0}, {1 << 13, 13}, {(1 << 3) | (1 << 9), 9}, {-1, 31}};
    for (const auto [mask, layer] : cases)
        EXPECT_EQ(BridgeBreaker::LayerFromLayermask(mask), layer) << mask;
}

TEST_F(ElementsTest, TheBreakerCutsAtOnceForACarOnlyAndMovesThePlanksLater) {
    Bridge* bridge = MakeBridge(8);
    bridge->SetLength(100.f);
    eng::GameObject* area = eng::GameObject::Create("Breaker");
    area->transform()->SetPosition({3.f, 2.f, 0.f});
    auto* box = area->AddComponent<eng::BoxCollider2D>();
    // Centred on (3, 2), the trigger covers x 2.5 to 3.5 and y -1 to 5. Planks 1 and 2 lie inside
    // it from the start, so the untagged check covers them as well as the untagged car.
    box->SetSize({1.f, 6.f});
    box->SetIsTrigger(true);
    auto* breaker = area->AddComponent<BridgeBreaker>();
    breaker->m_bridge = bridge;
    breaker->m_numCut = 4;
    breaker->m_angleLimit = 60.f;
    // The breaker takes a mask, while an object has a layer number; bit 13 here becomes layer 13
    // on the planks at the end.
    breaker->planksLayerMask = 1 << 13;
    eng::GameObject* ai = eng::GameObject::Create("AI");
    auto* aiCollider = ai->AddComponent<eng::BoxCollider2D>();
    breaker->m_aiCollider = aiCollider;

    MakeCar({3.f, 3.f}, "Untagged")->SetGravityScale(0.f);
    Steps(3);
    EXPECT_FALSE(breaker->activated()) << "an untagged body broke the bridge";

    // An enemy counts as a car too. Its box covers y 1.6 to 2.4, clear of the untagged body above
    // it, which starts at 2.6.
    MakeCar({3.f, 2.f}, "Enemy")->SetGravityScale(0.f);
    Steps(2);
    ASSERT_TRUE(breaker->activated());
    EXPECT_FALSE(Hinge(bridge->parts()[4])->enabled());
    EXPECT_EQ(Hinge(bridge->parts()[2])->limits().max, 30.f);  // half the breaker's limit
    // The cut is immediate, but the AI collider and the planks' layers are still unchanged at this
    // point; both are checked again after the delay.
    EXPECT_TRUE(aiCollider->enabled());
    EXPECT_EQ(bridge->parts()[1]->gameObject()->layer(), 0);
    Steps(72);  // 0.8 s
    EXPECT_FALSE(aiCollider->enabled());
    // All eight planks change layer, those on both sides of the cut included.
    for (eng::Rigidbody2D* plank : bridge->parts()) EXPECT_EQ(plank->gameObject()->layer(), 13);
}

TEST_F(ElementsTest, TheImmersedShareCountsTheBoxInsideTheWaterOnBothAxes) {
    // The water is given by its centre and half extents, so it covers x -5 to 5 and y -2 to 2,
    // while the body is given by its full size. A 2 × 2 body at (5, 2) covers x 4 to 6 and y 1 to
    // 3: half is inside on each axis, and 0.5 × 0.5 gives 0.25.
    const eng::Vec2 water{0.f, 0.f}, half{5.f, 2.f};
    struct Case {
        eng::Vec2 body;
        float share;
    };
    const Case cases[] = {
        {{0.f, 0.f}, 1.f},    // fully submerged
        {{0.f, 2.f}, 0.5f},   // half under the surface
        {{5.f, 0.f}, 0.5f},   // half outside the side wall
        {{5.f, 2.f}, 0.25f},  // both
        {{0.f, 3.f}, 0.f},    // resting on the surface
        {{12.f, 0.f}, 0.f},   // beside the water
    };
    for (const Case c : cases)
        EXPECT_FLOAT_EQ(ImmersedFraction(c.body, {2.f, 2.f}, water, half), c.share)
            << c.body.x << ", " << c.body.y;
}

TEST_F(ElementsTest, AFloatingBodyRestsImmersedByItsMassOverItsVolumeAndDensity) {
    // Water 20 × 10 with its surface at y 0; a 2 × 1 body of mass m floats
    // with m / (2 × 1 × density) of its height under the surface.
    eng::GameObject* water = eng::GameObject::Create("Water");
    water->tag = kWaterTag;
    // The box is 10 high, so a centre at y -5 puts the surface at y 0.
    water->transform()->SetPosition({0.f, -5.f, 0.f});
    auto* box = water->AddComponent<eng::BoxCollider2D>();
    box->SetSize({20.f, 10.f});
    box->SetIsTrigger(true);
    struct Case {
        float mass, density;
    };
    float x = -6.f;
    std::vector<std::pair<eng::Rigidbody2D*, float>> bodies;
    // The expected shares are 1 / 2 = 0.5, 0.5 / 2 = 0.25 and 3 / 4 = 0.75, so the centres should
    // settle at y 0, 0.25 and -0.25.
    for (const Case c : {Case{1.f, 1.f}, Case{0.5f, 1.f}, Case{3.f, 2.f}}) {
        eng::GameObject* go = eng::GameObject::Create("Float");
        go->transform()->SetPosition({x, 1.f, 0.f});
        // The bodies start at x -6, 0 and 6. Being 2 wide, they touch neither each other nor the
        // water's side walls at x -10 and 10.
        x += 6.f;
        auto* body = go->AddComponent<eng::Rigidbody2D>();
        body->SetMass(c.mass);
        // A tilted box would have a different height under the surface for the same immersed
        // volume, and the expected share would no longer hold.
        body->SetFreezeRotation(true);
        go->AddComponent<eng::BoxCollider2D>()->SetSize({2.f, 1.f});
        auto* floating = go->AddComponent<FloatingObject>();
        // The volume is set by hand and must match the collider's size, because the expected share
        // is worked out from 2 × 1.
        floating->m_volume = {2.f, 1.f};
        floating->m_waterDensityMultiplier = c.density;
        bodies.emplace_back(body, c.mass / (2.f * c.density));
    }
    Steps(900);  // 10 s: the wet drag has damped the bobbing
    for (const auto& [body, share] : bodies) {
        // Centre above the surface by half the height minus the immersed part.
        EXPECT_NEAR(body->position().y, 0.5f - share, 0.03f) << "share " << share;
        EXPECT_FLOAT_EQ(body->drag(), FloatingObject::kWetDrag);
        EXPECT_NEAR(body->velocity().y, 0.f, 0.05f);
    }
}

TEST_F(ElementsTest, ThePhysicsTriggerReleasesItsBodiesOnceACarEnters) {
    eng::GameObject* area = eng::GameObject::Create("Trigger");
    auto* box = area->AddComponent<eng::BoxCollider2D>();
    box->SetSize({1.f, 4.f});
    box->SetIsTrigger(true);
    auto* release = area->AddComponent<PhysicsTrigger>();
    eng::GameObject* rock = eng::GameObject::Create("Rock");
    rock->transform()->SetPosition({10.f, 8.f, 0.f});
    auto* body = rock->AddComponent<eng::Rigidbody2D>();
    // Kinematic bodies ignore gravity, which keeps the rock hanging at y 8 until the trigger
    // releases it.
    body->SetKinematic(true);
    rock->AddComponent<eng::CircleCollider2D>()->SetRadius(0.5f);
    release->m_rbs.emplace_back(body);

    // This car covers x -7 to -5 and the trigger x -0.5 to 0.5, so a player that exists but has
    // not entered must not set it off.
    MakeCar({-6.f, 0.f})->SetGravityScale(0.f);
    Steps(60);
    EXPECT_FALSE(release->activated());
    EXPECT_FLOAT_EQ(body->position().y, 8.f) << "the rock moved before a car passed";

    MakeCar({0.f, 0.f})->SetGravityScale(0.f);
    Steps(2);
    EXPECT_TRUE(release->activated());
    EXPECT_FALSE(body->isKinematic());
    // Sixty steps are two thirds of a second. At a gravity of 9.81 a free fall covers about 2.2 in
    // that time, which takes the rock from 8 to about 5.8.
    Steps(60);
    EXPECT_LT(body->position().y, 6.f) << "the released rock did not fall";
}

TEST_F(ElementsTest, TheSwapTriggerAnnouncesThePlayerOnceAndRemovesItself) {
    eng::GameObject* area = eng::GameObject::Create("Swap");
    auto* box = area->AddComponent<eng::BoxCollider2D>();
    box->SetSize({1.f, 4.f});
    box->SetIsTrigger(true);
    // The trigger destroys its own object, so a raw pointer could not be tested afterwards. The
    // handle turns false instead.
    eng::Handle<SwapVehicleTrigger> swap = area->AddComponent<SwapVehicleTrigger>();
    std::vector<eng::Vec2> heard;
    // The event is static and the lambda writes to a local vector. The connection is declared
    // after the vector, so it is cut before the vector is destroyed.
    eng::ScopedConnection listen =
        SwapVehicleTrigger::OnSwapVehicle.Add([&](eng::Vec2 p) { heard.push_back(p); });
    // An enemy inside the trigger is ignored. Its box covers y 0.6 to 1.4 and the player's 0.1 to
    // 0.9, so the two may push each other a little, hence the tolerance on the heard height.
    MakeCar({0.f, 1.f}, "Enemy")->SetGravityScale(0.f);
    Steps(3);
    EXPECT_TRUE(heard.empty());
    MakeCar({0.f, 0.5f})->SetGravityScale(0.f);
    Steps(3);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0].y, 0.5f, 0.1f);  // where the player's collider entered
    EXPECT_FALSE(swap) << "the trigger's object was not destroyed";
}

TEST_F(ElementsTest, TheTrapShowsTheRaceVariantOnlyInRaces) {
    for (bool race : {false, true}) {
        // The lambda copies the flag because it is stored in a static and outlives this pass of
        // the loop.
        IOTrapSwapper::raceModeQuery = [race] { return race; };
        eng::GameObject* root = eng::GameObject::Create("Trap");
        // The root stays inactive until both lists are filled, so the swapper finds them complete
        // when activation wakes it.
        root->SetActive(false);
        auto* swapper = root->AddComponent<IOTrapSwapper>();
        eng::GameObject* single = eng::GameObject::Create("SeeSaw", root->transform());
        eng::GameObject* io = eng::GameObject::Create("Hump", root->transform());
        swapper->m_singleModeObjects.emplace_back(single);
        swapper->m_iOModeObjects.emplace_back(io);
        root->SetActive(true);
        EXPECT_EQ(single->activeSelf(), !race);
        EXPECT_EQ(io->activeSelf(), race);
    }
}

TEST_F(ElementsTest, ElementsRedressAtEveryEnvironmentSwitch) {
    eng::GameObject* rockGo = eng::GameObject::Create("Rock");
    auto* rockRenderer = rockGo->AddComponent<eng::MeshRenderer>();
    auto* rock = rockGo->AddComponent<RockElement>();
    rock->m_meshRendererList.emplace_back(rockRenderer);
    eng::GameObject* looseGo = eng::GameObject::Create("Loose");
    auto* looseRenderer = looseGo->AddComponent<eng::MeshRenderer>();
    looseGo->AddComponent<PhysicsRocksEnviroElement>()->m_rendererArray.emplace_back(looseRenderer);
    eng::GameObject* waterGo = eng::GameObject::Create("Water");
    auto* waterRenderer = waterGo->AddComponent<eng::MeshRenderer>();
    waterGo->AddComponent<WaterElement>()->m_waterRenderers.emplace_back(waterRenderer);
    eng::GameObject* parent = eng::GameObject::Create("Track");
    eng::GameObject* mudGo = eng::GameObject::Create("Mud", parent->transform());
    mudGo->AddComponent<MudElement>();
    // A handle is kept because the switch replaces this object, and the check after the loop has
    // to tell that it is gone.
    eng::Handle<eng::GameObject> mud = mudGo;

    // No frame runs between the two switches, so the renderers must be re-dressed within Raise
    // itself.
    for (EnviroType type : {EnviroType::Snow, EnviroType::Lava}) {
        const std::string name(ToString(type));
        EnviroNotifications::OnEnviroTypeUpdate.Raise(type);
        EXPECT_EQ(rock->enviroType(), type);
        // Rocks and water get their own copies; loose rocks share the set's.
        EXPECT_EQ(rockRenderer->sharedMaterial()->name, "Rock_" + name + " (Instance)");
        EXPECT_NE(rockRenderer->sharedMaterial(), eng::MaterialLibrary::Find("Rock_" + name));
        EXPECT_EQ(waterRenderer->sharedMaterial()->name, "Water_" + name + " (Instance)");
        EXPECT_EQ(looseRenderer->sharedMaterial(), eng::MaterialLibrary::Find("Loose_" + name));
    }
    // A frame has to pass before the replaced mud object is expected to be gone.
    Steps(1);
    EXPECT_FALSE(mud) << "the mud element was not replaced";
    ASSERT_EQ(parent->transform()->childCount(), 1);
    // The name is Snow's although Lava came last: the object that replaced the mud came from a
    // bare template without a MudElement, so the second switch did not replace it again.
    EXPECT_EQ(parent->transform()->GetChild(0)->gameObject()->name, "Mud_Snow");
}

}  // namespace
}  // namespace game
