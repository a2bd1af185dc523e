// The small input and decoration components: the slide area's pointer count
// and deltas, the input manager singleton, the billboard turning to the
// camera, and the 3D coin pickup that pays nobody.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/platform/haptics.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "level/camera_controller.h"
#include "level/collectible_money.h"
#include "level/input_manager.h"

namespace game {
namespace {

// Runs input and decoration components on an engine whose frames the tests advance by hand, so a
// result can be read before or after a given frame. SetUp registers the input module and clears
// the static input and haptics state, which would otherwise carry over from the previous test. The
// tests then call pointer and trigger handlers directly, run a frame where the outcome needs one,
// and read the getters.
class InputHelpers : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.AddModule(&input);
        eng::Input::Reset();
        eng::Haptics::SetEnabled(true);
        eng::Haptics::ClearRecorded();
    }
    // input is declared after engine and so is destroyed before it; removing it here keeps the
    // engine from holding a pointer to a dead module.
    void TearDown() override { engine.RemoveModule(&input); }

    eng::Engine engine;
    eng::InputModule input{eng::InputModuleConfig{false}};
    eng::PointerEventData pointer;
};

TEST_F(InputHelpers, TheSlideAreaCountsPointersAndNeverGoesBelowZero) {
    SlideArea* area = eng::GameObject::Create("Slide")->AddComponent<SlideArea>();
    area->OnPointerUp(pointer);  // an up without a down
    EXPECT_EQ(area->touchCount(), 0);
    EXPECT_FALSE(area->isMoving());
    area->OnPointerDown(pointer);
    area->OnPointerDown(pointer);
    EXPECT_EQ(area->touchCount(), 2);
    area->OnApplicationPause(true);  // pausing forgets every pointer
    EXPECT_EQ(area->touchCount(), 0);
    // One up and two downs make 3: the up that found no pointer still counts, and the pause adds
    // nothing.
    EXPECT_EQ(eng::Haptics::Recorded().size(), 3u);  // each down and up is felt
}

TEST_F(InputHelpers, ADragBecomesOneFrameOfHorizontalDelta) {
    eng::GameObject* cameraObject = eng::GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<eng::Camera>();
    camera->orthographicSize = 5.f;
    SlideArea* area = eng::GameObject::Create("Slide")->AddComponent<SlideArea>();
    auto* manager = eng::GameObject::Create("Input")->AddComponent<InputManager>();
    manager->m_slideArea = area;
    InputManager::SetSensitivity(2.f);
    engine.RunFrames(1);

    area->OnPointerDown(pointer);
    pointer.delta = {96.f, 48.f};  // a tenth of the 960 px screen height across, a twentieth up
    area->OnDrag(pointer);
    engine.RunFrames(1);
    // orthographicSize is half the visible height, so the screen is 2 * 5 = 10 units tall and 96 /
    // 960 of it gives a delta of 1.
    EXPECT_NEAR(area->delta.x, 96.f / static_cast<float>(eng::Screen::height()) * 2.f * 5.f, 1e-5f);
    // Had the vertical part been kept, 48 px would have given 0.5 here.
    EXPECT_EQ(area->delta.y, 0.f);  // horizontal only
    EXPECT_TRUE(area->moved());
    // The area's delta is free of sensitivity; the manager multiplies it in, so 1 becomes 2.
    EXPECT_NEAR(InputManager::moveDelta().x, area->delta.x * 2.f, 1e-5f);
    EXPECT_TRUE(InputManager::isMoving());
    engine.RunFrames(1);  // no new drag: the delta is spent
    EXPECT_FALSE(area->moved());
}

TEST_F(InputHelpers, ASecondInputManagerDestroysItsOwnObject) {
    auto* first = eng::GameObject::Create("Input")->AddComponent<InputManager>();
    eng::GameObject* secondObject = eng::GameObject::Create("Input 2");
    secondObject->AddComponent<InputManager>();
    // A raw pointer could not tell that the object is gone, whereas the handle tests false once it
    // is destroyed.
    eng::Handle<eng::GameObject> second = secondObject;
    engine.RunFrames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(InputManager::singleton(), first);
}

TEST_F(InputHelpers, LookAtTurnsTowardsTheMainCamera) {
    eng::GameObject* cameraObject = eng::GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->AddComponent<eng::Camera>();
    cameraObject->transform()->SetPosition({0.f, 0.f, -10.f});
    eng::GameObject* plate = eng::GameObject::Create("Plate");
    plate->transform()->SetPosition({10.f, 0.f, 0.f});
    plate->AddComponent<LookAt>();
    engine.RunFrames(1);
    const eng::Vec3 forward = plate->transform()->forward();
    const eng::Vec3 toCamera =
        glm::normalize(cameraObject->transform()->position() - plate->transform()->position());
    // Both vectors have unit length, so the dot product is 1 only when they agree; a plate facing
    // away would give -1. Here the direction is about (-0.71, 0, -0.71).
    EXPECT_NEAR(glm::dot(forward, toCamera), 1.f, 1e-4f);
}

TEST_F(InputHelpers, TheCoinPaysItsAnnouncementOnceAndOnlyToTheCornbag) {
    eng::GameObject* coin = eng::GameObject::Create("Coin");
    eng::GameObject* mesh = eng::GameObject::Create("Mesh", coin->transform());
    auto* money = coin->AddComponent<CollectibleMoney>();
    money->m_mesh = mesh;
    money->m_value = 5.f;
    money->Awake();  // turned to a random angle about its vertical axis
    std::vector<float> earned;
    // The event is static and the listener captures earned by reference, so the connection is
    // declared after the vector and is dropped before it.
    eng::ScopedConnection listen =
        CollectibleMoney::OnMoneyEarned.Add([&](float v, eng::Vec3) { earned.push_back(v); });
    eng::GameObject* car = eng::GameObject::Create("Car");
    car->tag = "Player";
    // The wrong tag must neither pay nor use up the coin, since the bag still has to collect it
    // below.
    money->OnBodyEnter(*car);
    EXPECT_TRUE(earned.empty());
    eng::GameObject* bag = eng::GameObject::Create("Bag");
    bag->tag = CollectibleMoney::kCollectorTag;
    money->OnBodyEnter(*bag);
    money->OnBodyEnter(*bag);  // the trigger is off after the first
    EXPECT_EQ(earned, std::vector<float>{5.f});
    EXPECT_FALSE(money->colliderEnabled());
}

}  // namespace
}  // namespace game
