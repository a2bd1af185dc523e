#pragma once
// Shared fixture of the vehicle tests: a headless engine with tweens and
// fake input, an application manager over a small catalogue built in code
// (one car, one wheel, body and flag, the trail template), a game host whose
// input gate and play state the test sets, and ground strips on layer 9.
// One frame is 1/60 s; the physics step is the game's 1/90 s.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/application_manager.h"
#include "app/game_assets.h"
#include "app/game_config.h"
#include "engine/core/core.h"
#include "engine/input/fake_input.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/physics/physics.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/haptics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/tween/tween_module.h"
#include "vehicle/car_body.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_host.h"
#include "vehicle/car_template.h"
#include "vehicle/flag.h"
#include "vehicle/tire.h"
#include "vehicle/trail.h"

namespace vehicle_test {

inline constexpr int kGroundLayer = 9;
inline constexpr float kFrame = 1.f / 60.f;

/// The game around the car, as the test sets it.
class TestHost : public game::ICarHost {
  public:
    bool canInput() const override { return input; }
    bool isInGame() const override { return inGame; }
    bool isInTournament() const override { return tournament; }
    void ReportLevelFailed() override {
        ++failures;
        failedAt = eng::Time::time();
    }
    void SetDefaultAudioListenerEnabled(bool enabled) override { listenerEnabled = enabled; }

    bool input = true;
    bool inGame = true;
    bool tournament = false;
    bool listenerEnabled = true;
    int failures = 0;
    float failedAt = -1.f;
};

/// A private data folder for the player data of one test.
class TempDataFolder {
  public:
    TempDataFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crestline-vehicle-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
        eng::DataFolder::SetRoot(m_root);
    }
    ~TempDataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
        eng::DataFolder::SetRoot("/dev/null/no-data-folder");
    }

  private:
    std::filesystem::path m_root;
};

inline game::UnlockableContentPtr Item(game::UnlockableContentType type, std::string name,
                                       std::string templ) {
    auto item = std::make_shared<game::UnlockableContentScriptable>();
    item->name = std::move(name);
    item->contentType = type;
    if (!templ.empty()) item->contentToLoad = game::NamedTemplate(std::move(templ));
    return item;
}

/// The catalogue's first car as authored in data/catalogue.json.
inline game::CarDatas BuggyDatas() {
    game::CarDatas d;
    d.listCarStats = {{100.f, 250.f, 10.f, {0.3f, 0.35f, 0.4f}},
                      {140.f, 340.f, 12.f, {0.55f, 0.6f, 0.65f}}};
    d.tryCarStas = {140.f, 340.f, 12.f, {0.55f, 0.6f, 0.65f}};
    d.maxSpeed = 2200.f;
    return d;
}

/// Car model, flag and trail templates of the test catalogue.
inline void RegisterCosmeticTemplates() {
    eng::TemplateLibrary::Register("Test_CarModel", [](eng::GameObject& root) {
        eng::GameObject* shell = eng::GameObject::Create("Shell", root.transform());
        shell->AddComponent<eng::MeshFilter>()->SetSharedMesh(
            eng::MeshBuilder::Box({2.2f, 0.5f, 1.f}));
        auto* renderer = shell->AddComponent<eng::MeshRenderer>();
        renderer->SetSharedMaterial(std::make_shared<eng::Material>());
        auto* body = root.AddComponent<game::CarBody>();
        body->SetRenderer(renderer);
        eng::GameObject* anchor = eng::GameObject::Create("FlagAnchor", root.transform());
        anchor->transform()->SetLocalPosition({-0.8f, 0.6f, 0.f});
        body->flagTransform = anchor->transform();
    });
    eng::TemplateLibrary::Register("Test_Flag", [](eng::GameObject& root) {
        eng::GameObject* cloth = eng::GameObject::Create("Cloth", root.transform());
        cloth->AddComponent<eng::MeshFilter>()->SetSharedMesh(eng::MeshBuilder::Quad(0.4f, 0.25f));
        auto* clothRenderer = cloth->AddComponent<eng::MeshRenderer>();
        clothRenderer->SetSharedMaterial(std::make_shared<eng::Material>(eng::Shader::Flag()));
        eng::GameObject* pole = eng::GameObject::Create("Pole", root.transform());
        pole->AddComponent<eng::MeshFilter>()->SetSharedMesh(
            eng::MeshBuilder::Cylinder(0.02f, 0.6f));
        auto* poleRenderer = pole->AddComponent<eng::MeshRenderer>();
        poleRenderer->SetSharedMaterial(std::make_shared<eng::Material>());
        root.AddComponent<game::Flag>()->SetRenderers(clothRenderer, poleRenderer);
    });
    eng::TemplateLibrary::Register("Test_Trail", [](eng::GameObject& root) {
        auto* renderer = root.AddComponent<eng::TrailRenderer>();
        renderer->emitting = false;
        root.AddComponent<game::Trail>()->trailRenderer = renderer;
    });
}

class VehicleTest : public ::testing::Test {
  protected:
    VehicleTest() : input(eng::InputModuleConfig{false}) {
        engine.AddModule(&tweens);
        engine.AddModule(&input);
        eng::Input::Reset();
        eng::LayerMask::ResetToDefaults();
        game::ApplicationManager::ResetStatics();
        eng::Haptics::SetEnabled(true);
        eng::Haptics::ClearRecorded();

        config.game.groundLayerMask = 1u << kGroundLayer;
        config.game.aIGroundLayerMask = 1u << kGroundLayer;
        config.game.carUpgradeCount = 2;
        config.game.upgradePricesArray = {500, 1500};

        game::BuildCarTemplate(game::PlayerCarLayout());
        for (const game::WheelModelLayout& w : game::CatalogueWheelModels())
            game::BuildWheelModelTemplate(w);
        RegisterCosmeticTemplates();

        car = Item(game::UnlockableContentType::CAR, "Buggy", "Test_CarModel");
        std::const_pointer_cast<game::UnlockableContentScriptable>(car)->carDatas = BuggyDatas();
        body = Item(game::UnlockableContentType::BODY, "Red", "");
        wheel = Item(game::UnlockableContentType::WHEEL, "Standard", "Wheel_Standard");
        offroad = Item(game::UnlockableContentType::WHEEL, "Offroad", "Wheel_Offroad");
        flag = Item(game::UnlockableContentType::FLAG, "Flag", "Test_Flag");
        assets.unlockableRealistCarScriptableArray = {car};
        assets.unlockableRealistBodyScriptableArray = {body};
        assets.unlockableRealistWheelScriptableArray = {wheel, offroad};
        assets.unlockableRealistFlagScriptableArray = {flag};
        assets.unlockableRealistFxScriptableArray = {
            Item(game::UnlockableContentType::FX, "None", "")};
        assets.baseCarController = game::NamedTemplate("PlayerCar");
        assets.wheelTrailPrefab = game::NamedTemplate("Test_Trail");

        eng::GameObject::Create("ApplicationManager")
            ->AddComponent<game::ApplicationManager>(config, assets);
        engine.RunFrames(3, kFrame);  // the manager loads the player data and sets the physics step
        game::CarHost::Set(&host);
    }
    ~VehicleTest() override {
        game::CarHost::Clear(&host);
        eng::Input::Reset();
        engine.RemoveModule(&input);
        engine.RemoveModule(&tweens);
    }

    /// A static strip of ground on the ground layer whose top is at y = top.
    eng::GameObject* FlatGround(float fromX = -20.f, float toX = 200.f, float top = 0.f) {
        return Outline({{fromX, top}, {toX, top}}, top - 10.f);
    }
    /// A closed ground outline below the given top points (left to right).
    eng::GameObject* Outline(const std::vector<eng::Vec2>& top, float bottom) {
        std::vector<eng::Vec2> loop{{top.back().x, bottom}, {top.front().x, bottom}};
        loop.insert(loop.end(), top.begin(), top.end());
        eng::GameObject* ground = eng::GameObject::Create("Ground");
        ground->SetLayer(kGroundLayer);
        auto* edge = ground->AddComponent<eng::EdgeCollider2D>();
        edge->SetLoop(true);
        edge->SetPoints(loop);
        edge->SetSharedMaterial(eng::PhysicsMaterial2D::Create("Dirt", 0.8f, 0.f));
        return ground;
    }

    /// The player's car, dropped with its wheels just above `at` and set up.
    game::CarController* SpawnCar(eng::Vec2 at = {0.f, 0.f}, float degrees = 0.f) {
        const eng::Vec3 position{at.x, at.y + 0.85f, 0.f};
        eng::GameObject* go =
            eng::TemplateLibrary::Find("PlayerCar")->Instantiate(position, eng::RotationZ(degrees));
        auto* controller = go->GetComponent<game::CarController>();
        controller->Init(car, body, wheel, flag);
        return controller;
    }

    void Frames(int n) { engine.RunFrames(n, kFrame); }
    void Hold() { eng::FakeInput::TouchBegin(0, {400.f, 300.f}); }
    void Release() { eng::FakeInput::TouchEnd(0); }

    // Declared so that the engine (whose teardown reaches the application
    // manager and the cars) dies before the records and the folder.
    TempDataFolder folder;
    game::GameConfig config;
    game::GameAssets assets;
    TestHost host;
    eng::Engine engine;
    eng::TweenModule tweens;
    eng::InputModule input;
    game::UnlockableContentPtr car, body, wheel, offroad, flag;
};

}  // namespace vehicle_test
