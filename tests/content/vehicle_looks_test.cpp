// The vehicle looks the shipped catalogue names: every car, wheel, flag and
// trail-effect item, the tire trail and every body paint resolves after
// RegisterVehicleLooks (a new catalogue entry without a look fails here);
// the car models fit the chassis and carry a CarBody with its flag anchor;
// and the player's car dresses itself with each catalogue car headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "content/content.h"
#include "content/vehicle_looks.h"
#include "engine/core/core.h"
#include "engine/input/fake_input.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/physics/physics.h"
#include "engine/platform/data_folder.h"
#include "engine/render/material.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/tween/tween_module.h"
#include "vehicle/car_body.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_host.h"
#include "vehicle/car_template.h"
#include "vehicle/flag.h"
#include "vehicle/trail.h"

namespace {

namespace fs = std::filesystem;
using game::UnlockableContentType;

// Simulated time is counted in frames of this length: 10 frames are about 0.17 s and 90 frames are
// 1.5 s.
constexpr float kFrame = 1.f / 60.f;
constexpr int kGroundLayer = 9;

// A failed load is recorded with EXPECT because ASSERT cannot be used in a function that returns a
// value. The test then goes on with whatever was loaded, so later failures may only be
// consequences of this one. Each fixture loads its own copy through a member initialiser.
game::AuthoredContent ShippedContent() {
    game::AuthoredContent content;
    const game::ContentLoadResult result = game::LoadContentInto(CRESTLINE_DATA_DIR, content);
    EXPECT_TRUE(result.ok) << result.error;
    return content;
}

// Null when the item holds something other than a template name, as an effect item may. The
// pointer leads into the item and lasts no longer than it does. Most callers dereference the
// result directly, so car, wheel and flag items must hold a template name.
const game::NamedTemplate* TemplateOf(const game::UnlockableContentPtr& item) {
    return std::get_if<game::NamedTemplate>(&item->contentToLoad);
}

// Counts lines of exactly the Error level; warnings do not fail the tests that expect zero.
int ErrorLines(const eng::LogCapture& log) {
    return static_cast<int>(
        std::count_if(log.lines().begin(), log.lines().end(),
                      [](const eng::LogLine& l) { return l.level == eng::LogLevel::Error; }));
}

// Used as the message of a failed expectation, so that the captured lines show what went wrong.
// The text is built only when the expectation fails.
std::string Joined(const eng::LogCapture& log) {
    std::string text;
    for (const eng::LogLine& l : log.lines()) text += l.text + "\n";
    return text;
}

/// A headless engine with a freshly emptied template library.
class VehicleLooksTest : public ::testing::Test {
  protected:
    // The library is static and outlives a test. Since registering keeps what is already there, a
    // template left by an earlier test would hide one that no longer gets registered.
    VehicleLooksTest() { eng::TemplateLibrary::Clear(); }
    // Runs before the members are destroyed, so the engine still exists while the materials are
    // dropped.
    ~VehicleLooksTest() override { eng::MaterialLibrary::Clear(); }

    // Places the object at the origin without rotation, so its world coordinates are also model
    // coordinates, which the geometry tests rely on. An unknown name is recorded as a failure and
    // gives null, and the caller must stop on that before using the object.
    eng::GameObject* Instantiate(const std::string& name) {
        eng::TemplateRef t = eng::TemplateLibrary::Find(name);
        EXPECT_NE(t, nullptr) << name;
        return t ? t->Instantiate(eng::Vec3(0.f), eng::Quat(1.f, 0.f, 0.f, 0.f)) : nullptr;
    }

    // Declared before the engine, so it is destroyed after it.
    game::AuthoredContent content = ShippedContent();
    eng::Engine engine;
};

TEST_F(VehicleLooksTest, EveryLookTheCatalogueNamesResolves) {
    // Must exist before the looks are registered, or the errors logged while the meshes are built
    // would be missed.
    eng::LogCapture log;
    game::RegisterVehicleLooks();
    EXPECT_EQ(ErrorLines(log), 0) << Joined(log);  // e.g. an outline the mesh builder refuses

    const game::GameAssets& assets = content.assets;
    for (UnlockableContentType kind : {UnlockableContentType::CAR, UnlockableContentType::WHEEL,
                                       UnlockableContentType::FLAG, UnlockableContentType::FX}) {
        for (const game::UnlockableContentPtr& item : assets.ItemsOf(kind)) {
            const game::NamedTemplate* name = TemplateOf(item);
            // Only an effect may lack a template; a car, wheel or flag without one goes on to the
            // assertion below and fails.
            if (kind == UnlockableContentType::FX && !name) continue;  // "no trail effect"
            ASSERT_NE(name, nullptr) << item->name;
            EXPECT_TRUE(name->IsRegistered()) << item->name << " names '" << name->name() << "'";
        }
    }
    // Bodies name a material instead of a template, so they are looked up through BodyPaint rather
    // than in the template library.
    for (const game::UnlockableContentPtr& body : assets.unlockableRealistBodyScriptableArray) {
        const game::MaterialName* paint = body->contentToLoadMat();
        ASSERT_NE(paint, nullptr) << body->name;
        EXPECT_NE(game::BodyPaint(paint->name), nullptr)
            << body->name << " names '" << paint->name << "'";
    }
    EXPECT_TRUE(assets.wheelTrailPrefab.IsRegistered()) << assets.wheelTrailPrefab.name();
    // Checks the list of names that the looks code itself reports, which need not match the names
    // used by the catalogue items above.
    for (const std::string& name : game::VehicleLookTemplateNames())
        EXPECT_TRUE(eng::TemplateLibrary::Has(name)) << name;
}

TEST_F(VehicleLooksTest, EachLookCarriesTheComponentsItsUserFinds) {
    game::RegisterVehicleLooks();
    const game::GameAssets& assets = content.assets;

    for (const game::UnlockableContentPtr& car : assets.unlockableRealistCarScriptableArray) {
        SCOPED_TRACE(car->name);
        eng::GameObject* model = Instantiate(TemplateOf(car)->name());
        ASSERT_NE(model, nullptr);
        auto* body = model->GetComponentInChildren<game::CarBody>(true);
        ASSERT_NE(body, nullptr);
        ASSERT_NE(body->renderer(), nullptr);
        ASSERT_TRUE(body->flagTransform);
        EXPECT_TRUE(body->flagTransform->IsChildOf(model->transform()));
        // An opponent tints the first renderer of the model: the painted shell.
        EXPECT_EQ(static_cast<eng::RendererComponent*>(
                      model->GetComponentInChildren<eng::MeshRenderer>(true)),
                  body->renderer());
        // No frame runs in this test, so each object is removed at once before the next is made.
        eng::DestroyImmediate(model);
    }
    for (const game::UnlockableContentPtr& flagItem : assets.unlockableRealistFlagScriptableArray) {
        SCOPED_TRACE(flagItem->name);
        eng::GameObject* go = Instantiate(TemplateOf(flagItem)->name());
        ASSERT_NE(go, nullptr);
        auto* flag = go->GetComponent<game::Flag>();
        ASSERT_NE(flag, nullptr);
        ASSERT_NE(flag->flagRenderer(), nullptr);
        ASSERT_NE(flag->flagBarRenderer(), nullptr);
        EXPECT_EQ(flag->flagRenderer()->sharedMaterial()->shader()->kind(), eng::ShaderKind::Flag);
        EXPECT_NE(flag->flagRenderer()->sharedMaterial()->mainTexture(), nullptr);
        // The cloth hangs behind the pole (u = 0, where the shader pins it, at x = 0).
        const eng::Mesh& cloth =
            *flag->flagRenderer()->GetComponent<eng::MeshFilter>()->sharedMesh();
        // Every vertex must lie at x ≤ 0, and one with u = 0 must lie at x = 0, both within
        // 0.00001. A vertex at x = −0.5 with u = 1 passes, while one at x = 0.2 fails whatever its
        // u is.
        for (int i = 0; i < cloth.vertexCount(); ++i) {
            const float x = cloth.vertices()[static_cast<size_t>(i)].x,
                        u = cloth.uv()[static_cast<size_t>(i)].x;
            EXPECT_LE(x, 1e-5f);
            if (u < 1e-5f) {
                EXPECT_NEAR(x, 0.f, 1e-5f);
            }
        }
        eng::DestroyImmediate(go);
    }
    for (const game::UnlockableContentPtr& wheel : assets.unlockableRealistWheelScriptableArray) {
        eng::GameObject* go = Instantiate(TemplateOf(wheel)->name());
        ASSERT_NE(go, nullptr);
        EXPECT_NE(go->GetComponentInChildren<eng::MeshFilter>(true), nullptr) << wheel->name;
        eng::DestroyImmediate(go);
    }
    for (const game::UnlockableContentPtr& fx : assets.unlockableRealistFxScriptableArray) {
        // The "no trail effect" entry has nothing to instantiate.
        if (!TemplateOf(fx)) continue;
        eng::GameObject* go = Instantiate(TemplateOf(fx)->name());
        ASSERT_NE(go, nullptr);
        EXPECT_NE(go->GetComponentInChildren<eng::ParticleSystem>(true), nullptr) << fx->name;
        eng::DestroyImmediate(go);
    }
    eng::GameObject* trailObject = Instantiate(assets.wheelTrailPrefab.name());
    ASSERT_NE(trailObject, nullptr);
    auto* trail = trailObject->GetComponent<game::Trail>();
    ASSERT_NE(trail, nullptr);
    EXPECT_NE(trail->trailRenderer.get(), nullptr);
    EXPECT_FALSE(trail->isEmitting()) << "a new trail waits for the car to say the wheel grips";
}

/// Whether the triangle (a, b, c) projected on xy comes closer than `radius` to `centre`.
bool TriangleTouchesDisc(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c, eng::Vec2 centre, float radius) {
    // Distance from the centre to the segment pq. The centre is projected on the line and t is
    // clamped to stay between the ends: for p (0, 0), q (2, 0) and centre (3, 1), t is 6 / 4 =
    // 1.5, clamped to 1, so the nearest point is q and the distance about 1.41. When p and q
    // coincide, t is 0, which avoids a division by zero.
    const auto closest = [&](eng::Vec2 p, eng::Vec2 q) {
        const eng::Vec2 e = q - p;
        const float len2 = glm::dot(e, e);
        const float t = len2 > 0.f ? eng::Clamp01(glm::dot(centre - p, e) / len2) : 0.f;
        return glm::length(p + t * e - centre);
    };
    // An edge at exactly `radius` does not count as touching.
    if (closest(a, b) < radius || closest(b, c) < radius || closest(c, a) < radius) return true;
    // The sign tells on which side of the line pq the centre lies: for p (0, 0), q (2, 0) and
    // centre (1, 1) the value is 2, so the centre is on the left.
    const auto side = [&](eng::Vec2 p, eng::Vec2 q) {
        return (q.x - p.x) * (centre.y - p.y) - (q.y - p.y) * (centre.x - p.x);
    };
    // Catches a disc that lies wholly inside a large triangle, far from all its edges. Both signs
    // are accepted because the winding on xy depends on which way the triangle faces. The three
    // values add up to twice the signed area, which is zero for a triangle seen edge-on, so they
    // cannot all share a sign and the edge distances alone decide.
    const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    return (s1 > 0.f && s2 > 0.f && s3 > 0.f) || (s1 < 0.f && s2 < 0.f && s3 < 0.f);
}

TEST_F(VehicleLooksTest, CarModelsSitOnTheChassisAndClearTheWheels) {
    game::RegisterVehicleLooks();
    const game::CarLayout chassis = game::PlayerCarLayout();
    // The largest radius and the largest half width may come from different wheels. Together they
    // bound every catalogue wheel, so a body that clears this one clears any wheel the player
    // combines with it.
    float wheelRadius = 0.f, wheelHalfWidth = 0.f;
    for (const game::WheelModelLayout& w : game::CatalogueWheelModels()) {
        wheelRadius = std::max(wheelRadius, w.shape.radius);
        wheelHalfWidth = std::max(wheelHalfWidth, w.shape.width * 0.5f);
    }
    // The chassis is taken as centred on x = 0. With a chassis 2 units long, the shell has to end
    // within 0.15 of −1 and of 1.
    const float halfLength = chassis.chassisSize.x * 0.5f;

    for (const game::UnlockableContentPtr& car :
         content.assets.unlockableRealistCarScriptableArray) {
        SCOPED_TRACE(car->name);
        eng::GameObject* model = Instantiate(TemplateOf(car)->name());
        ASSERT_NE(model, nullptr);
        auto* body = model->GetComponent<game::CarBody>();
        ASSERT_NE(body, nullptr);
        // Starting from the infinities lets the first point set both ends. If no renderer is the
        // body's own, they stay infinite and the length checks fail.
        float shellMin = eng::kInfinity, shellMax = -eng::kInfinity;
        // All renderers are tested against the wheels, but only the painted shell counts for the
        // length, so other parts may stick out without changing it.
        for (eng::MeshRenderer* renderer :
             model->GetComponentsInChildren<eng::MeshRenderer>(true)) {
            const eng::Mesh& mesh = *renderer->GetComponent<eng::MeshFilter>()->sharedMesh();
            const eng::Mat4& toModel =
                renderer->transform()->localToWorldMatrix();  // the model sits at the origin
            std::vector<eng::Vec3> points;
            // The fourth component is 1 so that the translation of a child part is applied as well
            // as its rotation and scale.
            for (const eng::Vec3& v : mesh.vertices())
                points.emplace_back(toModel * eng::Vec4(v, 1.f));
            if (static_cast<eng::RendererComponent*>(renderer) == body->renderer())
                for (const eng::Vec3& p : points) {
                    shellMin = std::min(shellMin, p.x);
                    shellMax = std::max(shellMax, p.x);
                }
            // Nothing drawn in the wheels' depth may cut into a wheel at rest.
            const std::vector<int> triangles = mesh.triangles();
            for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
                const eng::Vec3 a = points[static_cast<size_t>(triangles[t])];
                const eng::Vec3 b = points[static_cast<size_t>(triangles[t + 1])];
                const eng::Vec3 c = points[static_cast<size_t>(triangles[t + 2])];
                const float zMin = std::min({a.z, b.z, c.z}), zMax = std::max({a.z, b.z, c.z});
                // Skips a triangle that lies entirely to one side of the wheel. With a half width
                // of 0.1, one from z 0.12 to 0.3 is skipped, but one from 0.05 to 0.3 is tested
                // with its whole outline, including the part beyond the wheel. This makes the
                // check stricter than a true intersection.
                if (zMax < -wheelHalfWidth || zMin > wheelHalfWidth) continue;
                // The radius is reduced by 0.005 so that a part which just grazes the wheel
                // passes. ASSERT ends the test at the first cut instead of reporting every
                // triangle of a bad part.
                for (eng::Vec2 wheel : {chassis.frontWheel.position, chassis.backWheel.position})
                    ASSERT_FALSE(TriangleTouchesDisc(eng::ToVec2(a), eng::ToVec2(b), eng::ToVec2(c),
                                                     wheel, wheelRadius - 0.005f))
                        << renderer->gameObject()->name << " cuts into the wheel at x " << wheel.x;
            }
        }
        // The shell covers the chassis box, give or take a bumper.
        EXPECT_NEAR(shellMin, -halfLength, 0.15f);
        EXPECT_NEAR(shellMax, halfLength, 0.15f);
        eng::DestroyImmediate(model);
    }
}

TEST_F(VehicleLooksTest, OpponentsShowEveryCarModelDrawnForTheStandardBuild) {
    // Opponents drive every car model on the standard build; a model drawn
    // for its own (longer or shorter) build would leave its wheels behind.
    game::RegisterVehicleLooks();
    const float halfLength = game::PlayerCarLayout().chassisSize.x * 0.5f;
    for (const game::UnlockableContentPtr& car :
         content.assets.unlockableRealistCarScriptableArray) {
        SCOPED_TRACE(car->name);
        // The catalogue's template name is first turned into the name of the standard build's
        // model, which must be registered too.
        eng::GameObject* model = Instantiate(game::StandardBuildModelName(TemplateOf(car)->name()));
        ASSERT_NE(model, nullptr);
        auto* body = model->GetComponent<game::CarBody>();
        ASSERT_NE(body, nullptr);
        const eng::MeshRenderer* shell = nullptr;
        // Finds the body's renderer among the model's mesh renderers by comparing pointers through
        // their common base type. It stays null if the body points at a renderer outside this
        // model.
        for (eng::MeshRenderer* r : model->GetComponentsInChildren<eng::MeshRenderer>(true))
            if (static_cast<eng::RendererComponent*>(r) == body->renderer()) shell = r;
        ASSERT_NE(shell, nullptr);
        float shellMin = eng::kInfinity, shellMax = -eng::kInfinity;
        const eng::Mat4& toModel = shell->transform()->localToWorldMatrix();
        for (const eng::Vec3& v :
             shell->GetComponent<eng::MeshFilter>()->sharedMesh()->vertices()) {
            const eng::Vec3 p(toModel * eng::Vec4(v, 1.f));
            shellMin = std::min(shellMin, p.x);
            shellMax = std::max(shellMax, p.x);
        }
        EXPECT_NEAR(shellMin, -halfLength, 0.15f);
        EXPECT_NEAR(shellMax, halfLength, 0.15f);
        eng::DestroyImmediate(model);
    }
}

// Compares the template references and not just the names, since a rebuilt template would be found
// under the same name.
TEST_F(VehicleLooksTest, RegistersOnlyWhatIsMissingAndKeepsOneMaterialPerPaint) {
    // A look registered before (another content source, a test) is kept.
    eng::TemplateRef own = eng::TemplateLibrary::Register("Car_Jeep", [](eng::GameObject&) {});
    game::RegisterVehicleLooks();
    const eng::TemplateRef buggy = eng::TemplateLibrary::Find("Car_Buggy");
    EXPECT_EQ(eng::TemplateLibrary::Find("Car_Jeep"), own);

    game::RegisterVehicleLooks();  // again: nothing is rebuilt
    EXPECT_EQ(eng::TemplateLibrary::Find("Car_Buggy"), buggy);

    eng::TemplateLibrary::Clear();  // gone: registered anew
    game::RegisterVehicleLooks();
    for (const std::string& name : game::VehicleLookTemplateNames())
        EXPECT_TRUE(eng::TemplateLibrary::Has(name)) << name;
    EXPECT_NE(eng::TemplateLibrary::Find("Car_Jeep"), own);

    const auto red = game::BodyPaint("Body_Red"), blue = game::BodyPaint("Body_Blue");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(game::BodyPaint("Body_Red"), red) << "one shared material per paint";
    EXPECT_NE(red->color(), blue->color());
    // An unknown or empty name gives null rather than a default paint. The catalogue test depends
    // on this to notice a body whose paint does not exist.
    EXPECT_EQ(game::BodyPaint("Body_Green"), nullptr);
    EXPECT_EQ(game::BodyPaint(""), nullptr);
}

// --- the player's car dressed with each catalogue car, headless ---------------------------

class OpenHost : public game::ICarHost {
  public:
    // These answers report a running game that accepts input, so the touch in the test can drive
    // the car. A failed level is ignored, and no tournament is involved.
    bool canInput() const override { return true; }
    bool isInGame() const override { return true; }
    bool isInTournament() const override { return false; }
    void ReportLevelFailed() override {}
    void SetDefaultAudioListenerEnabled(bool) override {}
};

// Sets up enough of the game to drive a car: modules, player data, templates, a host and a ground.
// Much of this is static state shared by the whole process, so the constructor resets it first and
// the destructor undoes what it set.
class DressedCarTest : public ::testing::Test {
  protected:
    DressedCarTest() : input(eng::InputModuleConfig{false}) {
        // mkdtemp replaces the X characters in place, so it needs a writable string. Each test
        // gets a folder of its own, and no player data is carried over from another run.
        std::string pattern = (fs::temp_directory_path() / "crestline-looks-XXXXXX").string();
        m_folder = ::mkdtemp(pattern.data());
        // Must come before the ApplicationManager is created and run, because the player data is
        // loaded from this folder.
        eng::DataFolder::SetRoot(m_folder);
        engine.AddModule(&tweens);
        engine.AddModule(&input);
        eng::Input::Reset();
        eng::LayerMask::ResetToDefaults();
        game::ApplicationManager::ResetStatics();
        eng::TemplateLibrary::Clear();

        // Has to follow the clearing of the library above, which would otherwise remove what is
        // registered here.
        game::BuildCarTemplate(game::PlayerCarLayout());
        game::RegisterVehicleLooks();
        eng::GameObject::Create("ApplicationManager")
            ->AddComponent<game::ApplicationManager>(content.config, content.assets);
        engine.RunFrames(3, kFrame);  // the manager loads the player data
        game::CarHost::Set(&host);

        eng::GameObject* ground = eng::GameObject::Create("Ground");
        ground->SetLayer(kGroundLayer);
        auto* edge = ground->AddComponent<eng::EdgeCollider2D>();
        edge->SetLoop(true);
        // With the loop closed, the points outline a slab 10 units deep whose top is at y = 0 from
        // x = −20 to 200. The car starts at x = 0 and so has 200 units of flat ground ahead.
        edge->SetPoints({{200.f, -10.f}, {-20.f, -10.f}, {-20.f, 0.f}, {200.f, 0.f}});
    }
    ~DressedCarTest() override {
        // The host is a member of this fixture, so the static pointer to it must be withdrawn
        // before it is destroyed.
        game::CarHost::Clear(&host);
        eng::Input::Reset();
        // The engine was given pointers to these members. They are declared after it and so
        // destroyed before it, which is why they are taken out here, in the reverse order of
        // adding.
        engine.RemoveModule(&input);
        engine.RemoveModule(&tweens);
        eng::MaterialLibrary::Clear();
        engine.Shutdown();
        // With an error code, a folder that cannot be removed is ignored. The throwing form could
        // end the whole test program, since this is a destructor.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
        // Nothing can be created below /dev/null, so later code that forgets to set its own data
        // folder cannot write into a real one.
        eng::DataFolder::SetRoot("/dev/null/no-data-folder");
    }

    fs::path m_folder;
    game::AuthoredContent content = ShippedContent();
    OpenHost host;
    eng::Engine engine;
    eng::TweenModule tweens;
    eng::InputModule input;
};

TEST_F(DressedCarTest, EachCatalogueCarDrivesWithItsModelFlagTrailsAndPaint) {
    const game::GameAssets& assets = content.assets;
    const auto& cars = assets.unlockableRealistCarScriptableArray;
    const auto& bodies = assets.unlockableRealistBodyScriptableArray;
    const auto& wheels = assets.unlockableRealistWheelScriptableArray;
    const auto& flags = assets.unlockableRealistFlagScriptableArray;
    // Without this, an empty catalogue would pass, as the loop would check nothing.
    ASSERT_FALSE(cars.empty());
    for (size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(cars[i]->name);
        // The shorter lists are repeated: with three bodies, the car at index 4 gets body 4 % 3 =
        // 1. Bodies, wheels and flags must each have at least one entry, or the remainder would
        // divide by zero.
        const auto& body = bodies[i % bodies.size()];
        eng::LogCapture log;
        eng::GameObject* go = assets.baseCarController.Get()->Instantiate(
            {0.f, 0.85f, 0.f}, eng::Quat(1.f, 0.f, 0.f, 0.f));
        auto* car = go->GetComponent<game::CarController>();
        ASSERT_NE(car, nullptr);
        car->Init(cars[i], body, wheels[i % wheels.size()], flags[i % flags.size()]);
        engine.RunFrames(10, kFrame);  // settle on the ground
        // The finger stays down for the next 1.5 s and during all the checks below, which need a
        // car that is driving with its wheels on the ground.
        eng::FakeInput::TouchBegin(0, {400.f, 300.f});
        engine.RunFrames(90, kFrame);

        // Looked for by its text, so a missing template is noticed at whatever level it is logged.
        EXPECT_EQ(log.CountContaining("No template named"), 0) << Joined(log);
        EXPECT_EQ(ErrorLines(log), 0) << Joined(log);
        game::CarBody* model = car->carBody();
        ASSERT_NE(model, nullptr);
        // The pointers must be equal: the car wears the shared paint itself, not a copy of it.
        EXPECT_EQ(model->renderer()->sharedMaterial(),
                  game::BodyPaint(body->contentToLoadMat()->name));
        game::Flag* flag = car->flag();
        ASSERT_NE(flag, nullptr);
        EXPECT_EQ(flag->transform()->parent(), model->flagTransform.get());
        // Moving at more than 1 unit/s, the cloth waves faster than at rest.
        EXPECT_GT(car->rigidBody.get()->velocity().x, 1.f);
        EXPECT_GT(flag->flagRenderer()->material()->GetFloat("_Speed"),
                  game::Flag::kBaseWaveRate + 1.f);
        // One trail for each of the two wheels.
        ASSERT_EQ(car->currentTrails().size(), 2u);
        for (const auto& trail : car->currentTrails()) {
            ASSERT_TRUE(trail);
            EXPECT_TRUE(trail->isEmitting());
            // A trail needs at least two points before it has any length to draw.
            EXPECT_GT(trail->trailRenderer->positionCount(), 1);
        }
        // The release gets a frame of its own before the car goes, and the removal another, so the
        // next car starts without a held finger or remains of this one.
        eng::FakeInput::TouchEnd(0);
        engine.RunFrames(1, kFrame);
        eng::DestroyImmediate(go);
        engine.RunFrames(1, kFrame);
    }
}

}  // namespace
