/*
 * Covers two layers of viewing. Camera converts between world positions and screen pixels, and its
 * static main() picks one camera from those in the scene. CameraBrain chooses among VirtualCamera
 * objects by priority and writes the chosen view, blended over time, into the Camera on its own
 * object. Expected pixels assume the default screen, which the fixture restores because its size
 * is shared state.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/virtual_camera.h"

namespace eng {
namespace {

// Each axis is compared separately, so a failure names the component that is off.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::ResetToDefault(); }  // 540 × 960
    Engine engine;
};

// The default 540 × 960 screen, 60° vertical field of view: at 10 units the
// view is tan(30°)·10 = 5.7735 high (half) and 5.7735 · 0.5625 = 3.2476 wide.
struct ProjectionCase {
    const char* name;
    bool orthographic;
    Rect viewport;
    Vec3 cameraPosition;
    Vec3 cameraEuler;
    Vec3 world;
    Vec3 screen;  // px from the bottom-left, z = distance in front
};

// Worked rows: x = 1 at depth 10 lands at 270 + 270/3.2476 = 353.14. At depth 20 the view is twice
// as large, so the same offset moves only half as far, to 311.57. The right half viewport spans x
// from 270 to 540, with its centre at 405. Turned by 90° the camera looks along +x and its right
// is -z, so z = -3.2476 is the right edge. The orthographic half width is 5 · 0.5625 = 2.8125 at
// any depth.
const ProjectionCase kProjectionCases[] = {
    {"centre", false, {0, 0, 1, 1}, {0, 0, -10}, {0, 0, 0}, {0, 0, 0}, {270, 480, 10}},
    {"top edge", false, {0, 0, 1, 1}, {0, 0, -10}, {0, 0, 0}, {0, 5.7735f, 0}, {270, 960, 10}},
    {"right edge", false, {0, 0, 1, 1}, {0, 0, -10}, {0, 0, 0}, {3.2476f, 0, 0}, {540, 480, 10}},
    {"x grows to the right", false, {0, 0, 1, 1}, {0, 0, -10}, {0, 0, 0}, {1, 0, 0}, {353.14f, 480, 10}},
    {"farther is smaller", false, {0, 0, 1, 1}, {0, 0, -10}, {0, 0, 0}, {1, 1, 10}, {311.57f, 521.57f, 20}},
    {"camera moved", false, {0, 0, 1, 1}, {5, 2, -10}, {0, 0, 0}, {5, 2, 0}, {270, 480, 10}},
    {"right half viewport", false, {0.5f, 0, 0.5f, 1}, {0, 0, -10}, {0, 0, 0}, {0, 0, 0}, {405, 480, 10}},
    {"turned to look along +x", false, {0, 0, 1, 1}, {0, 0, 0}, {0, 90, 0}, {10, 0, -3.2476f}, {540, 480, 10}},
    {"ortho centre", true, {0, 0, 1, 1}, {0, 0, -10}, {0, 0, 0}, {0, 0, 0}, {270, 480, 10}},
    {"ortho top edge", true, {0, 0, 1, 1}, {0, 0, -10}, {0, 0, 0}, {0, 5, 0}, {270, 960, 10}},
    {"ortho ignores depth", true, {0, 0, 1, 1}, {0, 0, -10}, {0, 0, 0}, {2.8125f, 0, 3}, {540, 480, 13}},
};

TEST_F(CameraTest, WorldToScreenPointTableAndItsInverse) {
    GameObject* go = GameObject::Create("Camera");
    Camera* cam = go->AddComponent<Camera>();
    for (const ProjectionCase& c : kProjectionCases) {
        // One camera serves the whole table, so each row sets every field it depends on; otherwise
        // the orthographic or turned rows would leak into later ones.
        cam->orthographic = c.orthographic;
        cam->orthographicSize = 5.f;
        cam->fieldOfView = 60.f;
        cam->rect = c.viewport;
        go->transform()->SetPosition(c.cameraPosition);
        go->transform()->SetEulerAngles(c.cameraEuler);
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 0.05f, c.name);
        // The z of the screen point is the distance in front of the camera, and it is what makes
        // the inverse unique.
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, 1e-3f, c.name);
    }
}

TEST_F(CameraTest, PointsBehindTheCameraHaveNegativeDepth) {
    Camera* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    // The sign of z is how a caller tells such a point apart, since its x and y alone could still
    // lie on the screen.
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0.f);
}

TEST_F(CameraTest, ProjectionFollowsTheScreenSize) {
    Camera* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    Screen::SetSize(1080, 1920);
    // Doubling both sides keeps the aspect at 0.5625, so the same world point stays on the top
    // edge, now at pixel 1920.
    ExpectNear(cam->WorldToScreenPoint({0, 5.7735f, 0}), {540, 1920, 10}, 0.1f, "double size");
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5625f);
}

TEST_F(CameraTest, MainPrefersTheTaggedCamera) {
    Camera* first = GameObject::Create("A")->AddComponent<Camera>();
    // Without a tagged camera an untagged one is returned.
    EXPECT_EQ(Camera::main(), first);
    GameObject* tagged = GameObject::Create("B");
    tagged->tag = "MainCamera";
    Camera* second = tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), second);
    // An inactive camera does not count, even with the tag, so the choice goes back to the first.
    tagged->SetActive(false);
    EXPECT_EQ(Camera::main(), first);
}

class VirtualCameraTest : public CameraTest {
protected:
    void SetUp() override {
        // The base SetUp must run as well, or the screen could keep a size set by an earlier test.
        CameraTest::SetUp();
        GameObject* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        camera = go->AddComponent<Camera>();
        brain = go->AddComponent<CameraBrain>();
    }
    // The order of calls matters: on equal priority the view shown later wins.
    VirtualCamera* MakeView(const char* name, int priority, Vec3 position) {
        VirtualCamera* v = GameObject::Create(name)->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->transform()->SetPosition(position);
        return v;
    }
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(VirtualCameraTest, HighestPriorityDrivesTheCameraTiesGoToTheLatestShown) {
    VirtualCamera* game = MakeView("Game", 10, {0, 0, -10});
    VirtualCamera* podium = MakeView("Podium", 5, {100, 0, -10});
    // Runs one step of the brain by hand with no time passing, so the choice of view can be
    // checked apart from any blend.
    brain->ManualUpdate(0.f);
    EXPECT_EQ(brain->activeVirtualCamera(), game);
    ExpectNear(camera->transform()->position(), {0, 0, -10}, 1e-5f, "first choice cuts, no blend");

    podium->priority = 15;
    brain->ManualUpdate(0.f);
    EXPECT_EQ(brain->activeVirtualCamera(), podium);

    podium->priority = 10;  // a tie: the one shown later (podium) keeps it
    brain->ManualUpdate(0.f);
    EXPECT_EQ(brain->activeVirtualCamera(), podium);

    // Deactivating a view takes it out of the choice, so the one with the next highest priority
    // takes over.
    podium->gameObject()->SetActive(false);
    brain->ManualUpdate(0.f);
    EXPECT_EQ(brain->activeVirtualCamera(), game);

    game->priority = 0;  // alone it still drives the camera
    brain->ManualUpdate(0.f);
    EXPECT_EQ(brain->activeVirtualCamera(), game);
}

TEST_F(VirtualCameraTest, ASwitchBlendsWithAnEaseOverHalfASecond) {
    VirtualCamera* a = MakeView("A", 10, {0, 0, -10});
    a->fieldOfView = 40.f;
    VirtualCamera* b = MakeView("B", 1, {100, 0, -10});
    b->fieldOfView = 60.f;
    // Makes A the active view first. The first choice cuts straight to its view, so only the later
    // change to B starts a blend.
    brain->ManualUpdate(0.f);
    b->priority = 20;
    brain->ManualUpdate(0.f);  // the switch frame still shows A
    EXPECT_TRUE(brain->isBlending());
    EXPECT_NEAR(camera->transform()->position().x, 0.f, 1e-4f);
    // 0.125 s of the 0.5 s blend is t = 0.25, and 3t² - 2t³ = 0.1875 - 0.03125 = 0.15625. Across
    // the 100 units between the views that is x = 15.625.
    brain->ManualUpdate(0.125f);  // a quarter: ease-in-out gives 0.15625
    EXPECT_NEAR(camera->transform()->position().x, 15.625f, 1e-3f);
    brain->ManualUpdate(0.125f);  // half way
    EXPECT_NEAR(camera->transform()->position().x, 50.f, 1e-3f);
    // The field of view blends along with the position: half way from 40 to 60 is 50.
    EXPECT_NEAR(camera->fieldOfView, 50.f, 1e-3f);
    brain->ManualUpdate(0.25f);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_NEAR(camera->transform()->position().x, 100.f, 1e-4f);
    EXPECT_NEAR(camera->fieldOfView, 60.f, 1e-4f);
}

TEST_F(VirtualCameraTest, FollowOffsetAndLookAtRunInLateUpdate) {
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({20, 3, 0});
    VirtualCamera* v = MakeView("Follow", 10, {0, 0, 0});
    v->SetFollow(car->transform());
    v->followOffset = {0, 2, -12};
    v->SetLookAt(car->transform());
    // A whole engine frame is used here instead of ManualUpdate, so the view and the brain must
    // both run, in the right order, within a single tick. As this is the first view chosen, no
    // blend delays the result.
    engine.Tick(1.f / 60.f);
    ExpectNear(camera->transform()->position(), {20, 5, -12}, 1e-4f, "follow + offset");
    const Vec3 forward = camera->transform()->forward();
    // The direction from the camera to the car is (20, 3, 0) - (20, 5, -12) = (0, -2, 12). Its
    // length, about 12.17, is also the depth expected for the car on the screen.
    ExpectNear(forward, glm::normalize(Vec3(0, -2, 12)), 1e-4f, "looks at the car");
    // The car lands in the middle of the screen.
    ExpectNear(camera->WorldToScreenPoint({20, 3, 0}), {270, 480, glm::length(Vec3(0, 2, 12))}, 0.05f, "centred");
}

}  // namespace
}  // namespace eng
