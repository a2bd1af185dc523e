// The vehicle's built-in look: every vehicle template the shipped catalogue
// names exists, and a car dressed from them has its model, skin, flag,
// wheels and trails in place.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/material.h"
#include "engine/render/trail_renderer.h"
#include "vehicle/vehicle_content.h"
#include "vehicle_test_support.h"

namespace {

using vehicle_test::Item;
using vehicle_test::VehicleTest;

// Holds the shipped catalogue and the built-in templates and skins against each other. The fixture
// registers the real content beside the test templates of VehicleTest; one test looks up the
// template names read from the JSON, another swaps the fixture's records for real ones and spawns
// a car from them. The swap has to come before SpawnCar, which hands those records to the
// controller.
nlohmann::json Catalogue() {
    std::ifstream in(std::string(CRESTLINE_DATA_DIR) + "/catalogue.json");
    return nlohmann::json::parse(in);
}

class VehicleContentTest : public VehicleTest {
  protected:
    // The base constructor has already run here, so the engine and the application manager exist
    // when the content is registered.
    VehicleContentTest() { game::RegisterVehicleContent(); }
};

TEST_F(VehicleContentTest, EveryVehicleTemplateOfTheCatalogueExists) {
    const nlohmann::json j = Catalogue();
    std::vector<std::string> names = {j["templates"]["baseCarController"],
                                      j["templates"]["wheelTrailPrefab"]};
    for (const char* kind : {"cars", "wheels", "flags"})
        for (const auto& item : j[kind]) names.push_back(item["contentToLoad"]["template"]);
    // A missing template does not end the loop, so one run reports every absent name.
    for (const std::string& name : names) EXPECT_TRUE(eng::TemplateLibrary::Has(name)) << name;
}

TEST_F(VehicleContentTest, ACarDressedFromTheCatalogueLooks) {
    car = Item(game::UnlockableContentType::CAR, "Jeep", "Car_Jeep");
    // Item fills in no car stats, and the record is held through a pointer to const, hence the
    // cast to add them.
    std::const_pointer_cast<game::UnlockableContentScriptable>(car)->carDatas =
        vehicle_test::BuggyDatas();
    // Built by hand, because Item stores a template name while a body's content is a material
    // name.
    auto red = std::make_shared<game::UnlockableContentScriptable>();
    red->contentType = game::UnlockableContentType::BODY;
    red->contentToLoad = game::MaterialName{"Body_Red"};
    body = red;
    flag = Item(game::UnlockableContentType::FLAG, "Checker", "Flag_Checker");
    assets.wheelTrailPrefab = game::NamedTemplate("WheelTrail");

    FlatGround();
    game::CarController* c = SpawnCar();
    Frames(2);
    ASSERT_TRUE(c->carBody());
    // Comparing pointers works because the skin lookup returns the same instance for the same
    // name.
    EXPECT_EQ(c->carBody()->renderer()->sharedMaterial(), game::BodySkinMaterial("Body_Red"));
    ASSERT_TRUE(c->flag());
    EXPECT_EQ(c->flag()->transform()->parent(), c->carBody()->flagTransform.get());
    EXPECT_TRUE(c->flag()->flagRenderer());
    EXPECT_TRUE(c->flag()->flagBarRenderer());
    ASSERT_EQ(c->currentTrails().size(), 2u);
    EXPECT_TRUE(c->currentTrails()[0]->trailRenderer);
    // The wheels' outer faces stand in front of the body (the camera looks from −z).
    const eng::Bounds shell =
        c->carBody()->GetComponentInChildren<eng::MeshRenderer>()->worldBounds();
    const eng::Bounds wheelBounds =
        c->frontTire()->wheelModel()->GetComponentInChildren<eng::MeshRenderer>()->worldBounds();
    EXPECT_LT(wheelBounds.min().z, shell.min().z);
}

TEST(VehicleSkinTest, SkinsByName) {
    const auto red = game::BodySkinMaterial("Body_Red");
    // Without this check two null results would pass as equal below.
    ASSERT_TRUE(red);
    EXPECT_EQ(game::BodySkinMaterial("Body_Red"), red);  // one instance per name
    EXPECT_NE(game::BodySkinMaterial("Body_Blue"), red);
    EXPECT_FALSE(game::BodySkinMaterial("Body_Plaid"));
}

}  // namespace
