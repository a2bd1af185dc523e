// Contact dust (when and where it is spawned) and the screen effects
// (fade in and out with their callbacks, the coin burst).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cosmetics_test_support.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "engine/render/screen.h"
#include "engine/widgets/widgets.h"
#include "vehicle/fx_manager.h"
#include "vehicle/fx_on_collision.h"

namespace {

using cosmetics_test::CosmeticsTest;
using game::CollisionType;
using game::FXManager;
using game::FXOnCollision;
using game::TypeCollider;

// Checks contact dust by handing made-up contacts to an `FXOnCollision` and counting the objects
// it spawns, and checks the screen fade and coin burst of `FXManager` by running frames. Spawned
// dust carries its template's name, so this one string both registers the template and finds its
// copies. Collider type and tag decide who raises dust, the collision type decides at which
// contact event. A fade in covers the screen and runs a one-shot list of continuations; a fade out
// uncovers it and runs a list that is kept. Both lists are static, so the fixture empties them
// around each test.
constexpr const char* kDust = "Test_Dust";

class FxOnCollisionTest : public CosmeticsTest {
protected:
    FxOnCollisionTest() {
        // The template's own rotation: a quarter turn about x.
        dust = eng::TemplateLibrary::Register(kDust, [](eng::GameObject& root) {
            // The turn makes it visible whether a copy keeps the template's rotation, as the stay
            // pair does, or is spawned unrotated, as on enter.
            root.transform()->SetLocalRotation(eng::EulerToQuat({90.f, 0.f, 0.f}));
            root.AddComponent<eng::ParticleSystem>();
        });
        // This object has no body or collider, so its effect runs only when a test calls the
        // contact handlers itself.
        eng::GameObject* mud = eng::GameObject::Create("Mud");
        fx = mud->AddComponent<FXOnCollision>();
        fx->SetFX(dust);
    }
    // The template registry is static; clearing it keeps the test templates out of later tests.
    ~FxOnCollisionTest() override { eng::TemplateLibrary::Clear(); }

    /// A contact with an object tagged `tag` at `point`, the bodies closing at `speed`.
    eng::Collision2D Contact(const std::string& tag, float speed, eng::Vec2 point = {3.f, 1.5f}) {
        eng::GameObject* other = eng::GameObject::Create("Wheel");
        other->tag = tag;
        eng::Collision2D c;
        c.gameObject = other;
        // The bodies close straight down, so the length of this vector is exactly `speed`.
        c.relativeVelocity = {0.f, -speed};
        eng::ContactPoint2D p;
        p.point = point;
        // A second, default point follows the real one, so an effect placed at the last point or
        // at the average would miss the expected position.
        c.contacts = {p, eng::ContactPoint2D{}};
        return c;
    }
    /// Every dust effect in the scene.
    static std::vector<eng::GameObject*> Dust() {
        std::vector<eng::GameObject*> out;
        // Only root objects are searched, which suffices because effects are spawned without a
        // parent. Objects already marked for destruction are not counted.
        for (eng::GameObject* go : eng::SceneManager::ActiveScene().GetRootGameObjects())
            if (go->name == kDust && !go->isDestroying()) out.push_back(go);
        return out;
    }

    eng::TemplateRef dust;
    FXOnCollision* fx = nullptr;
};

TEST_F(FxOnCollisionTest, ContactBeginSpawnsByTypeTagAndSpeed) {
    const eng::Quat templateRotation = eng::EulerToQuat({90.f, 0.f, 0.f});
    const eng::Quat none(1.f, 0.f, 0.f, 0.f);
    struct Case {
        const char* what;
        TypeCollider type;
        CollisionType when;
        std::string tag;
        float speed;
        std::vector<float> z;  ///< depth of each spawned effect
        eng::Quat rotation;
    };
    // The threshold is 5 and must be exceeded: 5.5 spawns, 5 does not. An empty depth list means
    // no effect at all, and its rotation is then unused.
    const std::vector<Case> cases = {
        {"enter, fast enough", TypeCollider::Tire, CollisionType::Enter, "Untagged", 5.5f, {0.f}, none},
        {"enter, exactly the threshold", TypeCollider::Tire, CollisionType::Enter, "Untagged", 5.f, {}, none},
        {"enter, slow", TypeCollider::Tire, CollisionType::Enter, "Player", 1.f, {}, none},
        {"mud answers the player", TypeCollider::Mud, CollisionType::Enter, "Player", 9.f, {0.f}, none},
        {"mud ignores an opponent", TypeCollider::Mud, CollisionType::Enter, "Enemy", 9.f, {}, none},
        {"stay type: a pair at once, whatever the speed", TypeCollider::Tire, CollisionType::Stay, "Untagged", 0.f,
         {1.f, -1.f}, templateRotation},
        {"stay type in mud, the player", TypeCollider::Mud, CollisionType::Stay, "Player", 0.f, {1.f, -1.f},
         templateRotation},
        {"stay type in mud, an opponent", TypeCollider::Mud, CollisionType::Stay, "Enemy", 20.f, {}, none},
        {"exit type: never", TypeCollider::Tire, CollisionType::Exit, "Player", 20.f, {}, none},
    };
    for (const Case& c : cases) {
        // Removed at once instead of at the end of a frame, since no frame runs between the cases
        // and leftovers would be counted.
        for (eng::GameObject* go : Dust()) eng::DestroyImmediate(go);
        fx->SetType(c.type);
        fx->SetCollisionType(c.when);
        fx->OnCollisionEnter2D(Contact(c.tag, c.speed));
        const std::vector<eng::GameObject*> spawned = Dust();
        // Stops on a mismatch, because the loop below indexes `c.z` by the spawned objects.
        ASSERT_EQ(spawned.size(), c.z.size()) << c.what;
        for (size_t i = 0; i < spawned.size(); ++i) {
            const eng::Transform* t = spawned[i]->transform();
            EXPECT_EQ(t->position(), eng::Vec3(3.f, 1.5f, c.z[i])) << c.what << ": at the first contact point";
            // A quaternion and its negative are the same rotation, so the absolute dot product is
            // compared with 1.
            EXPECT_NEAR(std::fabs(glm::dot(t->rotation(), c.rotation)), 1.f, 1e-5f) << c.what;
            EXPECT_EQ(t->parent(), nullptr) << c.what;
        }
    }
}

TEST_F(FxOnCollisionTest, ALastingContactIsCheckedAtMostEveryTenthOfASecondOfGameTime) {
    fx->SetType(TypeCollider::Tire);
    fx->SetCollisionType(CollisionType::Stay);
    const eng::Collision2D fast = Contact("Untagged", 8.f);
    const eng::Collision2D slow = Contact("Untagged", 2.f);
    // Frames of 1/16 s keep the game clock exact.
    auto stayAfter = [&](int frames, const eng::Collision2D& c) {
        // The clock advances before the contact is reported. The returned count is the running
        // total, so each successful check adds a pair to it.
        engine.RunFrames(frames, 1.f / 16.f);
        fx->OnCollisionStay2D(c);
        return Dust().size();
    };
    // −1 marks that no check has been made yet, so the first one need not wait.
    EXPECT_EQ(fx->lastTime, -1.f);
    EXPECT_EQ(stayAfter(1, fast), 2u) << "the first check";
    EXPECT_FLOAT_EQ(fx->lastTime, eng::Time::time());
    // A rejected call must leave `lastTime` alone: two frames of 0.0625 s then add up to 0.125 s
    // and pass the 0.1 s interval on the next line.
    EXPECT_EQ(stayAfter(1, fast), 2u) << "0.0625 s later: too soon";
    EXPECT_EQ(stayAfter(1, fast), 4u) << "0.125 s after the last check";
    // Two frames are long enough for a check, and speed 2 fails it. The check still moves
    // `lastTime`, so the fast contact one frame later is too early and only the one after that
    // spawns.
    EXPECT_EQ(stayAfter(2, slow), 4u) << "a slow check spawns nothing";
    EXPECT_EQ(stayAfter(1, fast), 4u) << "but restarts the interval";
    EXPECT_EQ(stayAfter(1, fast), 6u);

    // Ten frames of wall time add nothing to the game clock, so the interval cannot run out.
    eng::Time::SetTimeScale(0.f);  // a paused game: the game clock stands
    EXPECT_EQ(stayAfter(10, fast), 6u);
    eng::Time::SetTimeScale(1.f);

    fx->SetCollisionType(CollisionType::Enter);
    // Four frames are 0.25 s, well past the interval, so only the collision type can be holding
    // the dust back. The mud check below waits as long for the same reason.
    EXPECT_EQ(stayAfter(4, fast), 6u) << "only the stay type checks lasting contacts";
    fx->SetCollisionType(CollisionType::Stay);
    fx->SetType(TypeCollider::Mud);
    EXPECT_EQ(stayAfter(4, fast), 6u) << "mud: only the player";
}

TEST_F(FxOnCollisionTest, SetFXReplacesTheSpawnedTemplate) {
    // The template builds nothing, so the spawned object can be recognised only by its name.
    eng::TemplateRef splash = eng::TemplateLibrary::Register("Test_Splash", [](eng::GameObject&) {});
    fx->SetType(TypeCollider::Tire);
    fx->SetFX(splash);
    fx->OnCollisionEnter2D(Contact("Untagged", 10.f));
    EXPECT_TRUE(Dust().empty());
    EXPECT_NE(eng::SceneManager::ActiveScene().Find("Test_Splash"), nullptr);
}

TEST_F(FxOnCollisionTest, ARealImpactRaisesDustWhereTheBoxLands) {
    eng::GameObject* ground = eng::GameObject::Create("Ground");
    // Half the collider's height of 1 above the centre at −0.5 puts the ground's top at y = 0.
    ground->transform()->SetPosition({0.f, -0.5f, 0.f});
    ground->AddComponent<eng::BoxCollider2D>()->SetSize({40.f, 1.f});
    eng::GameObject* box = eng::GameObject::Create("Crate");
    box->transform()->SetPosition({2.f, 3.f, 0.f});
    box->AddComponent<eng::Rigidbody2D>();
    box->AddComponent<eng::BoxCollider2D>();
    auto* crateFx = box->AddComponent<FXOnCollision>();
    crateFx->SetType(TypeCollider::Tire);
    crateFx->SetMagnitudeForFX(5.f);  // it lands at about 7 units/s
    crateFx->SetFX(dust);
    fx->SetType(TypeCollider::Mud);  // the mud's own effect ignores a crate
    // One second in all: the fall of about 2.5 units takes about 0.7 s, and the rest lets the
    // crate settle, which must not raise a second effect.
    engine.RunFrames(90, 1.f / 90.f);
    const std::vector<eng::GameObject*> spawned = Dust();
    ASSERT_EQ(spawned.size(), 1u);
    const eng::Vec3 at = spawned[0]->transform()->position();
    EXPECT_NEAR(at.y, 0.f, 0.05f) << "on the ground's top";
    // The first contact point may be either lower corner, half a unit to the side of the centre,
    // hence the wide tolerance.
    EXPECT_NEAR(at.x, 2.f, 0.6f) << "under the crate";
    EXPECT_EQ(at.z, 0.f);
}

// --- the screen fade and the coins -------------------------------------------------------

class FxManagerTest : public CosmeticsTest {
protected:
    FxManagerTest() {
        // A fixed size makes (540, 960) the middle of the screen for `TouchTarget`.
        eng::Screen::SetSize(1080, 1920);
        FXManager::onFadeInFinishedAction.Clear();
        FXManager::onFadeOutFinishedAction.Clear();
    }
    // Callbacks left in the static lists would hold references to locals of a finished test.
    ~FxManagerTest() override {
        FXManager::onFadeInFinishedAction.Clear();
        FXManager::onFadeOutFinishedAction.Clear();
        eng::Screen::ResetToDefault();
    }
    FXManager* Create() { return eng::GameObject::Create("FXManager")->AddComponent<FXManager>(); }
    static bool Shown(FXManager* m) { return m->fadeImage()->gameObject()->activeInHierarchy(); }
    static eng::Color ColorOf(FXManager* m) { return m->fadeImage()->color; }
    /// What a touch in the middle of the screen would hit.
    static eng::GameObject* TouchTarget() { return eng::PointerEventSystem::RaycastTop({540.f, 960.f}); }
};

TEST_F(FxManagerTest, FadeInCoversTheScreenThenRunsTheContinuationOnce) {
    StartApplication();  // fadeTransitionDuration 0.5 s by default
    FXManager* fader = Create();
    EXPECT_EQ(FXManager::Instance(), fader);
    EXPECT_FALSE(Shown(fader)) << "hidden and clear on creation";
    EXPECT_EQ(ColorOf(fader), eng::Color::Clear());
    EXPECT_EQ(TouchTarget(), nullptr);

    int continued = 0;
    FXManager::onFadeInFinishedAction.Add([&] { ++continued; });
    fader->FadeIn();
    EXPECT_TRUE(Shown(fader));
    EXPECT_EQ(TouchTarget(), fader->fadeImage()->gameObject()) << "the fade swallows touches";
    // 15 frames are 0.25 s, half of the fade, so the alpha must be clearly between its ends.
    Frames(15);
    EXPECT_GT(ColorOf(fader).a, 0.3f);
    EXPECT_LT(ColorOf(fader).a, 1.f);
    EXPECT_EQ(continued, 0);
    // 30 frames make the 0.5 s; the 31st leaves room for rounding in the summed frame times.
    Frames(16);
    EXPECT_EQ(ColorOf(fader), eng::Color::Black());
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(FXManager::onFadeInFinishedAction.empty()) << "a one-shot";

    fader->FadeIn();  // already covered: completes again without the old continuation
    Frames(31);
    EXPECT_EQ(continued, 1);
}

TEST_F(FxManagerTest, FadeOutHidesTheImageAndRunsItsKeptCallbackEveryTime) {
    // No application is started here, and the fade still completes within the same 31 frames.
    FXManager* fader = Create();
    int faded = 0;
    // Added once and never again: the count reaches `round` each time only because this list
    // survives its run, unlike the fade-in list.
    FXManager::onFadeOutFinishedAction.Add([&] { ++faded; });
    for (int round = 1; round <= 2; ++round) {
        fader->FadeIn();
        Frames(31);
        fader->FadeOut();
        Frames(15);
        EXPECT_TRUE(Shown(fader)) << round;
        EXPECT_EQ(faded, round - 1);
        Frames(16);
        EXPECT_FALSE(Shown(fader)) << round;
        EXPECT_EQ(ColorOf(fader), eng::Color::Clear());
        EXPECT_EQ(faded, round);
    }
    EXPECT_EQ(TouchTarget(), nullptr);
}

TEST_F(FxManagerTest, AScreenChangeUnderTheFade) {
    // The usual caller: switch screens when black, then fade back.
    FXManager* fader = Create();
    std::vector<std::string> calls;
    FXManager::onFadeOutFinishedAction.Add([&] { calls.push_back("faded out"); });
    // The fade out is started from inside the fade-in callback, so the finished fade in must not
    // overwrite or stop it afterwards.
    FXManager::onFadeInFinishedAction.Add([&] {
        calls.push_back("covered: switch screens");
        FXManager::Instance()->FadeOut();
    });
    fader->FadeIn();
    // Two fades of 30 frames each, with ten to spare for the handover between them.
    Frames(70);
    EXPECT_EQ(calls, (std::vector<std::string>{"covered: switch screens", "faded out"}));
    EXPECT_FALSE(Shown(fader));
}

TEST_F(FxManagerTest, FadesTakeTheConfiguredDurationOfScaledGameTime) {
    config.game.fadeTransitionDuration = 1.f;
    StartApplication();
    FXManager* fader = Create();
    // The first colour is the uncovered state, the second the covered one, which is expected at
    // the end instead of black.
    fader->SetFadeColors(eng::Color(1.f, 1.f, 1.f, 0.f), eng::Color::White());
    int covered = 0;
    FXManager::onFadeInFinishedAction.Add([&] { ++covered; });
    fader->FadeIn();
    Frames(45);
    EXPECT_EQ(covered, 0) << "0.75 s of 1 s";
    eng::Time::SetTimeScale(0.f);
    // These 120 frames would be 2 s at normal speed, more than enough to finish the fade if it
    // ignored the time scale.
    Frames(120);
    EXPECT_EQ(covered, 0) << "a paused game holds the fade";
    eng::Time::SetTimeScale(1.f);
    // 45 + 16 = 61 running frames, just past the configured second.
    Frames(16);
    EXPECT_EQ(covered, 1);
    EXPECT_EQ(ColorOf(fader), eng::Color::White());
}

TEST_F(FxManagerTest, ASecondManagerDestroysItsOwnObject) {
    FXManager* first = Create();
    FXManager* second = Create();
    // The handle turns false once the object is gone, whereas a raw pointer would dangle.
    const eng::Handle<eng::GameObject> secondObject(second->gameObject());
    Frames(1);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(FXManager::Instance(), first);
    // Destroying the manager in charge must also clear the static instance, so that nobody gets a
    // dead object.
    eng::Destroy(first->gameObject());
    Frames(1);
    EXPECT_EQ(FXManager::Instance(), nullptr);
}

TEST_F(FxManagerTest, CoinBursts) {
    FXManager* fx = Create();
    eng::GameObject* coinsObject = eng::GameObject::Create("Coins", fx->transform());
    auto* coins = coinsObject->AddComponent<eng::ParticleSystem>();
    // No looping and no steady rate: whatever is emitted comes from the bursts set by `PlayMoney`.
    coins->playOnAwake = false;
    coins->looping = false;
    coins->duration = 1.f;
    coins->rateOverTime = 0.f;
    coins->startLifetime = 5.f;
    fx->SetMoneyParticles(coins);
    struct Case {
        bool rewarded;
        size_t bursts;
        int64_t coins;  ///< emitted within 0.6 s
    };
    // Coins are bursts × count × cycles: 1 × 10 × 8 = 80 and 2 × 20 × 8 = 320.
    for (const Case& c : {Case{false, 1, 80}, Case{true, 2, 320}}) {
        coins->Stop(true, true);
        // Only the difference to this value is checked, so coins of the earlier case do not count.
        const int64_t before = coins->totalEmitted();
        fx->PlayMoney(c.rewarded);
        // The second case expects 2 bursts and not 3: `PlayMoney` replaces the earlier list
        // instead of adding to it.
        ASSERT_EQ(coins->bursts.size(), c.bursts);
        for (const eng::ParticleBurst& b : coins->bursts) {
            EXPECT_EQ(b.count, c.rewarded ? 20 : 10);
            EXPECT_EQ(b.cycleCount, 8);
            EXPECT_FLOAT_EQ(b.repeatInterval, 0.05f);
        }
        EXPECT_FLOAT_EQ(coins->bursts.back().time, c.rewarded ? 0.25f : 0.f);
        // The later burst starts at 0.25 s and its eighth cycle comes 7 × 0.05 s after that, at
        // 0.6 s, which is exactly 36 frames.
        Frames(36);
        EXPECT_EQ(coins->totalEmitted() - before, c.coins) << (c.rewarded ? "rewarded" : "plain");
    }
}

}  // namespace
