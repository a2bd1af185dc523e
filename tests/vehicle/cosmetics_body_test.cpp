// The car body's skin and the tire trail.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/game_datas.h"
#include "cosmetics_test_support.h"
#include "engine/render/material_library.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "vehicle/car_body.h"
#include "vehicle/trail.h"

namespace {

using cosmetics_test::CosmeticsTest;
using cosmetics_test::Item;
using game::CarBody;
using game::UnlockableContentType;

// Checks that a car body is repainted by putting a library material into slot 0 of its renderer,
// and that a trail copies its target's world position while laying points only when told to emit.
// The body fixture registers three named materials and builds a two-slot shell for `Init` to
// repaint. `Init` takes an item, or with no argument reads the equipped one, for which the
// application must have been started. The trail test needs none of this and runs on the plain
// cosmetics fixture.
class CarBodyTest : public CosmeticsTest {
protected:
    CarBodyTest() {
        // Items refer to a material by name, so the names must be registered before any `Init`.
        // The map keeps the same pointers for comparison.
        for (const char* name : {"Paint_Red", "Paint_Blue", "Factory"}) {
            materials[name] = std::make_shared<eng::Material>(eng::Shader::Lit(), name);
            eng::MaterialLibrary::Register(name, materials[name]);
        }
        eng::GameObject* model = eng::GameObject::Create("CarModel");
        eng::GameObject* shell = eng::GameObject::Create("Shell", model->transform());
        renderer = shell->AddComponent<eng::MeshRenderer>();
        // Both slots start with the same material, so a write to the wrong slot shows up as a
        // difference.
        renderer->SetSharedMaterials({materials["Factory"], materials["Factory"]});  // body, windows
        body = model->AddComponent<CarBody>();
        body->SetRenderer(renderer);
    }
    // The library is static and outlives the fixture; clearing it keeps these names out of the
    // next test.
    ~CarBodyTest() override { eng::MaterialLibrary::Clear(); }

    std::map<std::string, std::shared_ptr<eng::Material>> materials;
    eng::MeshRenderer* renderer = nullptr;
    CarBody* body = nullptr;
};

TEST_F(CarBodyTest, ABodyItemPaintsTheBodyRenderersSharedMaterial) {
    body->Init(assets.unlockableRealistBodyScriptableArray[1]);
    EXPECT_EQ(renderer->sharedMaterial(), materials["Paint_Blue"]) << "shared, not a copy";
    EXPECT_EQ(renderer->sharedMaterials()[1], materials["Factory"]) << "only the body slot changes";
    EXPECT_FALSE(renderer->HasOwnMaterial(0));
}

TEST_F(CarBodyTest, AnItemWithoutAUsableMaterialLeavesTheSkinAndIsReportedOnce) {
    struct Case {
        const char* what;
        game::UnlockableContentPtr item;
        const char* logFragment;
    };
    // Two different items give the same "has no material" text, and each must still be reported.
    const std::vector<Case> cases = {
        {"a template as content", Item(UnlockableContentType::BODY, "Odd", game::NamedTemplate("Some_Template")),
         "has no material"},
        {"no content", Item(UnlockableContentType::BODY, "Empty"), "has no material"},
        {"an unknown material", Item(UnlockableContentType::BODY, "Lost", game::MaterialName{"Paint_Lost"}),
         "no material named 'Paint_Lost'"},
    };
    for (const Case& c : cases) {
        // A fresh capture per case starts the count at zero, so the two `Init` calls below must
        // add up to one line.
        eng::LogCapture log;
        body->Init(c.item);
        body->Init(c.item);
        EXPECT_EQ(renderer->sharedMaterial(), materials["Factory"]) << c.what;
        EXPECT_EQ(log.CountContaining(c.logFragment), 1) << c.what;
    }
}

TEST_F(CarBodyTest, InitWithoutArgumentAppliesTheEquippedBodyItem) {
    StartApplication();
    body->Init();
    EXPECT_EQ(renderer->sharedMaterial(), materials["Paint_Red"]) << "the first body is equipped at first";
    // Changing the equipped index alone paints nothing; the next `Init()` has to read it again.
    game::ApplicationManager::datas()->SetCurrentUnlockableContent(UnlockableContentType::BODY, 1);
    body->Init();
    EXPECT_EQ(renderer->sharedMaterial(), materials["Paint_Blue"]);
}

TEST_F(CosmeticsTest, ATrailFollowsItsTargetInTheWorldAndLaysPointsOnlyWhileEmitting) {
    eng::GameObject* car = eng::GameObject::Create("Car");
    eng::GameObject* anchor = eng::GameObject::Create("TrailAnchor", car->transform());
    // With the car at y = 2 the anchor sits at y = 2 − 0.4 = 1.6, the height expected of every
    // laid point below.
    anchor->transform()->SetLocalPosition({-1.f, -0.4f, 0.5f});

    eng::GameObject* trailObject = eng::GameObject::Create("Trail");
    auto* renderer = trailObject->AddComponent<eng::TrailRenderer>();
    renderer->time = 0.5f;
    renderer->minVertexDistance = 0.05f;
    auto* trail = trailObject->AddComponent<game::Trail>();  // finds the renderer on its object
    ASSERT_EQ(trail->trailRenderer.get(), renderer);
    trail->Emit(false);
    trail->LinkConstraints(anchor->transform());
    EXPECT_EQ(trail->target(), anchor);

    // Each frame moves 0.1, twice `minVertexDistance`, so a point would be laid if the trail were
    // emitting.
    for (int i = 0; i < 30; ++i) {
        car->transform()->SetPosition({0.1f * static_cast<float>(i), 2.f, 0.f});
        Frames(1);
    }
    EXPECT_EQ(trailObject->transform()->position(), anchor->transform()->position());
    EXPECT_EQ(trailObject->transform()->parent(), nullptr) << "the track stays in the world";
    EXPECT_EQ(renderer->positionCount(), 0) << "nothing is laid while not emitting";

    trail->Emit(true);
    EXPECT_TRUE(trail->isEmitting());
    for (int i = 30; i < 60; ++i) {
        car->transform()->SetPosition({0.1f * static_cast<float>(i), 2.f, 0.f});
        Frames(1);
    }
    const int laid = renderer->positionCount();
    // 30 frames last about as long as the 0.5 s lifetime, so the oldest points may already be
    // gone; hence a lower bound instead of an exact count.
    EXPECT_GE(laid, 20);
    for (int p = 0; p < laid; ++p) EXPECT_FLOAT_EQ(renderer->GetPosition(p).y, 1.6f);

    trail->Emit(false);
    Frames(10);
    EXPECT_LE(renderer->positionCount(), laid) << "no new points";
    // 10 + 30 frames are about 0.67 s since the last point was laid, beyond the 0.5 s lifetime.
    Frames(30);  // past the renderer's lifetime
    EXPECT_EQ(renderer->positionCount(), 0) << "the laid track fades out by itself";

    // A null target unlinks the trail: it stays where it is although the car then jumps to x = 50.
    trail->LinkConstraints(nullptr);
    const eng::Vec3 left = trailObject->transform()->position();
    car->transform()->SetPosition({50.f, 0.f, 0.f});
    Frames(1);
    EXPECT_EQ(trailObject->transform()->position(), left);
}

}  // namespace
