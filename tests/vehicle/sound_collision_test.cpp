// Contact and trigger sounds: which rule plays by tag and layer, the up
// colliders rule that ends a contact's pass, speed-scaled volume, and a
// real contact through the physics world.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "sound_test_support.h"
#include "vehicle/sfx_on_collision.h"

namespace {

using game::SfxTrigger;
using game::SFXOnCollision;

// Checks which contact and trigger rules make a sound by passing hand-built contacts to one rock
// object and reading back its audio source. The rock carries a top and a bottom collider on one
// body, so the collider given to Contact decides whether an up-only rule is met. A test installs
// rules with SetTriggers, calls the enter handler directly, then reads the main clip for once
// rules or the one-shot count for the others. Cases that share the source must stop it first,
// since a once rule is dropped while it is busy. The last test lets the physics world produce the
// contact instead.
class SfxOnCollisionTest : public sound_test::SoundTest {
protected:
    SfxOnCollisionTest() {
        // Layer names are static state, so they are reset here and again in the destructor to keep
        // one test from affecting the next.
        eng::LayerMask::ResetToDefaults();
        CreateManager();
        eng::GameObject* rock = eng::GameObject::Create("Rock");
        body = rock->AddComponent<eng::Rigidbody2D>();
        // Without gravity the rock stays put while tests call the handlers themselves; the landing
        // test turns gravity back on.
        body->SetGravityScale(0.f);
        top = rock->AddComponent<eng::BoxCollider2D>();
        bottom = rock->AddComponent<eng::BoxCollider2D>();
        bottom->SetOffset({0.f, -1.f});
        source = rock->AddComponent<eng::AudioSource>();
        // The source must be silent until a rule plays, or a once rule would find it busy and
        // Playing() would not start out empty.
        source->SetPlayOnAwake(false);
        sfx = rock->AddComponent<SFXOnCollision>();
        sfx->SetSource(source);
        sfx->SetRigidBody2D(body);
        sfx->SetUpColliders({top});
        sfx->SetBottomColliders({bottom});
    }
    ~SfxOnCollisionTest() override { eng::LayerMask::ResetToDefaults(); }

    /// Another object with a collider, placed far away (no real contact).
    eng::GameObject* Other(const std::string& tag, int layer) {
        eng::GameObject* go = eng::GameObject::Create("Other " + tag);
        // The counter moves each new object 10 units further along x (100, 110, 120), so repeated
        // calls in one test do not stack colliders on the same spot.
        go->transform()->SetPosition({100.f + 10.f * static_cast<float>(others++), 0.f, 0.f});
        go->tag = tag;
        go->SetLayer(layer);
        go->AddComponent<eng::BoxCollider2D>();
        return go;
    }
    /// A contact of `own` with `other`, as the physics world hands it over.
    static eng::Collision2D Contact(eng::GameObject* other, eng::Collider2D* own) {
        eng::Collision2D c;
        // The naming is seen from the rock: `collider` is the foreign one and `otherCollider` the
        // rock's own, which is the one compared with the up colliders.
        c.collider = other->GetComponent<eng::Collider2D>();
        c.otherCollider = own;
        c.otherRigidbody = own->attachedRigidbody();
        c.gameObject = other;
        c.contacts.push_back({});
        return c;
    }
    // The mask is a set of layer bits, so layer 9 is passed as 1 << 9. With the default flags the
    // rule layers a one-shot and accepts a contact on either of the rock's colliders.
    static SfxTrigger Rule(std::string name, std::string tag, int layerMask, bool once = false,
                           bool localUpOnly = false) {
        SfxTrigger t;
        t.sfxNames = {std::move(name)};
        t.tag = std::move(tag);
        t.layerMask = layerMask;
        t.once = once;
        t.localUpOnly = localUpOnly;
        return t;
    }
    /// The main clip the source plays now ("" when silent).
    std::string Playing() const {
        // One-shots do not set the clip, so a source that has only played those gives "" here;
        // tests of rules without the once flag read oneShotCount() instead.
        return source->isPlaying() && source->clip() ? source->clip()->name() : std::string();
    }

    eng::Rigidbody2D* body = nullptr;
    eng::BoxCollider2D* top = nullptr;
    eng::BoxCollider2D* bottom = nullptr;
    eng::AudioSource* source = nullptr;
    SFXOnCollision* sfx = nullptr;
    int others = 0;
};

TEST_F(SfxOnCollisionTest, AContactRulePlaysOnlyForItsTagAndTheHighestLayerOfItsMask) {
    struct Case {
        const char* what;
        std::string ruleTag;
        int ruleMask;
        std::string otherTag;
        int otherLayer;
        bool plays;
    };
    // A mask stands for one layer, its highest set bit: (1 << 4) | (1 << 9) is 528 and gives 9, so
    // an object on layer 4 fails although its bit is set. Bit 31 is shifted as unsigned because it
    // is the sign bit of an int.
    const std::vector<Case> cases = {
        {"tag and layer match", "Ground", 1 << 9, "Ground", 9, true},
        {"tags compare exactly", "Ground", 1 << 9, "ground", 9, false},
        {"another layer", "Ground", 1 << 9, "Ground", 8, false},
        {"a mask of two layers: the highest matches", "Ground", (1 << 4) | (1 << 9), "Ground", 9, true},
        {"a mask of two layers: the lower one does not", "Ground", (1 << 4) | (1 << 9), "Ground", 4, false},
        {"layer 0 is bit 0", "Untagged", 1, "Untagged", 0, true},
        {"an empty mask matches no layer", "Ground", 0, "Ground", 0, false},
        {"layer 31", "Ground", static_cast<int>(1u << 31), "Ground", 31, true},
    };
    for (const Case& c : cases) {
        source->Stop();
        // The once flag sends the sound to the main clip, where Playing() can read its name.
        sfx->SetTriggers({}, {Rule("Hit", c.ruleTag, c.ruleMask, true)});
        sfx->OnCollisionEnter2D(Contact(Other(c.otherTag, c.otherLayer), top));
        EXPECT_EQ(Playing(), c.plays ? "Hit" : "") << c.what;
    }
}

TEST_F(SfxOnCollisionTest, AnUpOnlyRuleMetByAnotherColliderEndsThePassForThatContact) {
    eng::GameObject* ground = Other("Ground", 9);
    struct Case {
        const char* what;
        std::vector<SfxTrigger> rules;
        eng::Collider2D* own;
        int oneShots;
    };
    // A rule is tested for tag, then layer, then up collider, and only failing the last ends the
    // pass. In the third case the bottom contact plays Quiet, stops at the up-only Hit and never
    // reaches Click, giving one one-shot.
    const std::vector<Case> cases = {
        {"up-only rule first, bottom contact: nothing after it plays",
         {Rule("Hit", "Ground", 1 << 9, false, true), Rule("Quiet", "Ground", 1 << 9)}, bottom, 0},
        {"up-only rule first, up contact: both play",
         {Rule("Hit", "Ground", 1 << 9, false, true), Rule("Quiet", "Ground", 1 << 9)}, top, 2},
        {"a plain rule before the up-only rule still plays",
         {Rule("Quiet", "Ground", 1 << 9), Rule("Hit", "Ground", 1 << 9, false, true), Rule("Click", "Ground", 1 << 9)},
         bottom, 1},
        {"an up-only rule of another tag is skipped before the up test",
         {Rule("Hit", "Rock", 1 << 9, false, true), Rule("Quiet", "Ground", 1 << 9)}, bottom, 1},
        {"an up-only rule of another layer is skipped before the up test",
         {Rule("Hit", "Ground", 1 << 3, false, true), Rule("Quiet", "Ground", 1 << 9)}, bottom, 1},
    };
    for (const Case& c : cases) {
        // Stopping also brings the one-shot count back to zero, so each case counts only its own
        // contact.
        source->Stop();
        sfx->SetTriggers({}, c.rules);
        sfx->OnCollisionEnter2D(Contact(ground, c.own));
        EXPECT_EQ(source->oneShotCount(), c.oneShots) << c.what;
    }
}

TEST_F(SfxOnCollisionTest, ContactRulesUseTheirOnceFlag) {
    eng::GameObject* ground = Other("Ground", 9);
    // The order matters: Hit has to occupy the source before the second once rule is tried. That
    // dropped rule does not end the pass, so Click is still reached.
    sfx->SetTriggers({}, {Rule("Hit", "Ground", 1 << 9, true), Rule("Quiet", "Ground", 1 << 9, true),
                          Rule("Click", "Ground", 1 << 9, false)});
    sfx->OnCollisionEnter2D(Contact(ground, top));
    EXPECT_EQ(Playing(), "Hit") << "the second once rule finds the source busy";
    EXPECT_EQ(source->oneShotCount(), 1) << "the third layers a one-shot";
}

TEST_F(SfxOnCollisionTest, TriggerAreaRulesMatchTheTagOnlyAndEachLayersAOneShot) {
    // Layer, up colliders and once take no part for bodies entering a trigger area.
    sfx->SetTriggers({Rule("Hit", "Player", 1 << 3, true, true), Rule("Quiet", "Player", 0, true),
                      Rule("Click", "Enemy", 1 << 9)},
                     {});
    // Layer 9 is outside both Player rules' masks (bit 3 and none), so as contact rules they would
    // stay silent; here both play.
    eng::GameObject* player = Other("Player", 9);
    sfx->OnTriggerEnter2D(*player->GetComponent<eng::Collider2D>());
    EXPECT_EQ(source->oneShotCount(), 2);
    EXPECT_EQ(source->clip(), nullptr) << "never as the main clip, whatever once says";
    // This object shares layer 9 with the Enemy rule's mask but has another tag, so the count
    // stays at 2.
    eng::GameObject* stranger = Other("Bridge", 9);
    sfx->OnTriggerEnter2D(*stranger->GetComponent<eng::Collider2D>());
    EXPECT_EQ(source->oneShotCount(), 2);
}

TEST_F(SfxOnCollisionTest, VelocityAffectedVolumeReachesFullAtTwentyUnitsPerSecond) {
    eng::GameObject* ground = Other("Ground", 9);
    SfxTrigger rule = Rule("Hit", "Ground", 1 << 9, true);
    rule.velocityAffected = true;
    sfx->SetTriggers({}, {rule});
    struct Case {
        eng::Vec2 velocity;
        float factor;
    };
    // The factor is the length of the velocity divided by 20 and capped at 1: (12, 16) has length
    // 20 and gives 1, (0, -5) gives 0.25, and (-30, 0) would give 1.5 but stops at 1.
    const std::vector<Case> cases = {
        {{0.f, 0.f}, 0.f}, {{10.f, 0.f}, 0.5f}, {{0.f, -5.f}, 0.25f}, {{12.f, 16.f}, 1.f}, {{-30.f, 0.f}, 1.f},
    };
    for (const Case& c : cases) {
        source->Stop();
        // The speed is read when the contact is handled, so it has to be set before the call.
        body->SetVelocity(c.velocity);
        EXPECT_FLOAT_EQ(sfx->VolumeFor(rule), c.factor) << c.velocity.x << ", " << c.velocity.y;
        sfx->OnCollisionEnter2D(Contact(ground, top));
        EXPECT_FLOAT_EQ(source->volume(), 0.6f * c.factor) << "the effect's volume × the factor";
    }
    rule.velocityAffected = false;
    EXPECT_FLOAT_EQ(sfx->VolumeFor(rule), 1.f);
}

TEST_F(SfxOnCollisionTest, TheNameIsPickedAmongTheRulesNames) {
    SfxTrigger rule = Rule("", "Player", 1, true);
    rule.sfxNames = {"Hit", "Quiet", "Click"};
    sfx->SetTriggers({}, {rule});
    eng::GameObject* player = Other("Player", 0);
    // A fixed seed makes the picks repeatable, and 60 draws leave ample room for all three names
    // to turn up.
    eng::Random::Seed(7);
    std::vector<std::string> heard;
    for (int i = 0; i < 60; ++i) {
        source->Stop();
        sfx->OnCollisionEnter2D(Contact(player, top));
        if (std::find(heard.begin(), heard.end(), Playing()) == heard.end()) heard.push_back(Playing());
    }
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"Click", "Hit", "Quiet"}));
}

TEST_F(SfxOnCollisionTest, ARuleWithoutNamesIsReportedOnceAndPlaysNothing) {
    SfxTrigger rule = Rule("", "Ground", 1 << 9);
    // Rule() always stores one name, even an empty one, so the list has to be cleared to get a
    // rule with none.
    rule.sfxNames.clear();
    sfx->SetTriggers({}, {rule});
    eng::GameObject* ground = Other("Ground", 9);
    eng::LogCapture log;
    sfx->OnCollisionEnter2D(Contact(ground, top));
    sfx->OnCollisionEnter2D(Contact(ground, top));
    EXPECT_EQ(log.CountContaining("has no sfxNames"), 1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SfxOnCollisionTest, ARealLandingPlaysTheGroundRule) {
    eng::GameObject* ground = eng::GameObject::Create("Ground");
    ground->tag = "Ground";
    ground->SetLayer(9);
    ground->transform()->SetPosition({0.f, -3.f, 0.f});
    // The slab is centred at y = -3 and 1 high, so its upper face lies at -2.5, below the rock's
    // bottom collider.
    ground->AddComponent<eng::BoxCollider2D>()->SetSize({50.f, 1.f});
    body->SetGravityScale(1.f);
    sfx->SetTriggers({}, {Rule("Quiet", "Ground", 1 << 3, true), Rule("Hit", "Ground", 1 << 9, true, true),
                          Rule("Click", "Ground", 1 << 9, true)});
    engine.RunFrames(120, 1.f / 90.f);  // about 1 s: the rock falls 1 m onto its bottom collider
    // The first rule is on another layer; the second wants the top collider,
    // which did not touch, and so ends the pass: nothing plays.
    EXPECT_EQ(source->clip(), nullptr);

    source->Stop();
    sfx->SetTriggers({}, {Rule("Quiet", "Ground", 1 << 3, true), Rule("Hit", "Ground", 1 << 9, true)});
    // Lifting the rock back to its start makes it fall again, which gives a new enter contact for
    // the new rules.
    body->transform()->SetPosition({0.f, 0.f, 0.f});
    engine.RunFrames(120, 1.f / 90.f);
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->name(), "Hit");
    // The rule does not scale with velocity, so the landing speed leaves the effect's own 0.6
    // unchanged.
    EXPECT_FLOAT_EQ(source->volume(), 0.6f);
}

}  // namespace
