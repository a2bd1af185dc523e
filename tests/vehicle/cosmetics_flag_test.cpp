// The waving flag: the speed threshold of the wave rate, following the
// chassis, and the opponent's faded cloth and pole.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cosmetics_test_support.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "vehicle/flag.h"

namespace {

using cosmetics_test::CosmeticsTest;
using game::Flag;

// Checks how a flag turns speed into a wave rate of 5 + 5 × speed, written to "_Speed" on the
// cloth renderer's own material. A new speed is applied only when it differs by more than 1 from
// the last applied one, which is 0 for a new flag. Tests either call `SetSpeed` directly or give
// `Init` a body whose x velocity is read each frame. `Init` also fades an opponent's flag, the
// cloth through shader floats and the pole through its blend setup.
class FlagTest : public CosmeticsTest {
protected:
    /// A flag with a cloth (flag shader, wave rate `initialRate`) and a pole,
    /// found by the flag itself.
    Flag* MakeFlag(float initialRate = 5.f) {
        eng::GameObject* root = eng::GameObject::Create("Flag");
        // The root stays inactive until pole, cloth and flag are in place, so the flag meets a
        // complete hierarchy when it is switched on.
        root->SetActive(false);
        // The pole comes before the cloth, so a flag that simply took the first renderer as its
        // cloth would be caught.
        eng::GameObject* pole = eng::GameObject::Create("Pole", root->transform());
        poleShared = std::make_shared<eng::Material>();
        pole->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(poleShared);
        eng::GameObject* cloth = eng::GameObject::Create("Cloth", root->transform());
        clothShared = std::make_shared<eng::Material>(eng::Shader::Flag());
        clothShared->SetFloat("_Speed", initialRate);
        cloth->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(clothShared);
        Flag* flag = root->AddComponent<Flag>();
        root->SetActive(true);
        return flag;
    }
    // Reads the renderer's own material; the shared one keeps the authored rate and would hide any
    // change.
    static float WaveRate(Flag* flag) { return flag->flagRenderer()->material()->GetFloat("_Speed"); }

    // Both pointers belong to the latest `MakeFlag` call, which replaces them.
    std::shared_ptr<eng::Material> clothShared, poleShared;
};

TEST_F(FlagTest, TheWaveRateChangesOnlyWhenTheSpeedMovedByMoreThanOne) {
    struct Case {
        const char* what;
        std::vector<float> speeds;  ///< set one after the other, from a new flag
        float speed;                ///< Speed() afterwards
        float waveRate;             ///< "_Speed" afterwards
    };
    // For 3, 3.6, 4.2, 4.8: 3 is applied, 3.6 is only 0.6 away and skipped, 4.2 is 1.2 away and
    // applied (5 + 4.2 × 5 = 26), 4.8 is again only 0.6 away.
    const std::vector<Case> cases = {
        {"a new flag keeps its authored rate for small speeds", {0.9f}, 0.f, 7.f},
        {"3.0 then 3.9: unchanged", {3.f, 3.9f}, 3.f, 20.f},
        {"3.0 then 4.5: 5 + 4.5 × 5", {3.f, 4.5f}, 4.5f, 27.5f},
        {"a change of exactly 1 is not enough", {3.f, 4.f}, 3.f, 20.f},
        {"nor exactly −1", {3.f, 2.f}, 3.f, 20.f},
        {"slowing down by more than 1", {3.f, 1.5f}, 1.5f, 12.5f},
        {"driving backwards lowers the rate below the base", {3.f, -3.f}, -3.f, -10.f},
        {"small steps are measured from the last applied speed", {3.f, 3.6f, 4.2f, 4.8f}, 4.2f, 26.f},
        {"creeping up 0.9 at a time", {3.f, 3.9f, 4.8f, 5.7f}, 4.8f, 29.f},
    };
    for (const Case& c : cases) {
        // The authored 7 differs from the base of 5, so a rate that was never written can be told
        // from one computed for speed 0.
        Flag* flag = MakeFlag(7.f);
        for (float v : c.speeds) flag->SetSpeed(v);
        EXPECT_FLOAT_EQ(flag->Speed(), c.speed) << c.what;
        EXPECT_FLOAT_EQ(WaveRate(flag), c.waveRate) << c.what;
        EXPECT_FLOAT_EQ(clothShared->GetFloat("_Speed"), 7.f) << c.what << ": the shared cloth stays as authored";
    }
}

TEST_F(FlagTest, AFlagWithoutChassisKeepsItsInitialWaveRate) {
    Flag* flag = MakeFlag(9.f);
    flag->Init(false, nullptr);
    Frames(30);
    EXPECT_FLOAT_EQ(flag->flagRenderer()->material()->GetFloat("_Speed"), 9.f);
    EXPECT_FLOAT_EQ(flag->Speed(), 0.f);
}

TEST_F(FlagTest, EachFrameTheFlagFollowsTheChassisForwardSpeed) {
    eng::GameObject* chassis = eng::GameObject::Create("Chassis");
    auto* rb = chassis->AddComponent<eng::Rigidbody2D>();
    // Without gravity the body keeps the velocity it is given while the frames run.
    rb->SetGravityScale(0.f);
    Flag* flag = MakeFlag();
    flag->Init(false, rb);
    rb->SetVelocity({6.f, -30.f});  // only x counts
    Frames(1);
    EXPECT_FLOAT_EQ(flag->Speed(), 6.f);
    EXPECT_FLOAT_EQ(WaveRate(flag), 35.f);
    // Only 0.5 away from the applied 6, so the rate stays at 5 + 6 × 5 = 35.
    rb->SetVelocity({6.5f, 0.f});
    Frames(1);
    EXPECT_FLOAT_EQ(WaveRate(flag), 35.f);
    rb->SetVelocity({-2.f, 0.f});
    Frames(1);
    EXPECT_FLOAT_EQ(WaveRate(flag), -5.f);
    // Treating the missing body as speed 0 would be a change of 2 and set the rate to 5; staying
    // at −5 shows that nothing is applied.
    eng::Destroy(chassis);
    Frames(2);  // a chassis that is gone leaves the rate where it was
    EXPECT_FLOAT_EQ(WaveRate(flag), -5.f);
}

TEST_F(FlagTest, AnOpponentsClothIsDesaturatedAndItsPoleFadesLikeAnOpponentsTire) {
    // Both values are set before the application starts, so that it runs with them.
    config.game.opponentSaturation = 0.3f;
    config.game.opponentOpacity = 0.45f;
    StartApplication();
    Flag* opponent = MakeFlag();
    opponent->Init(true, nullptr);
    const std::shared_ptr<eng::Material> cloth = opponent->flagRenderer()->material();
    EXPECT_FLOAT_EQ(cloth->GetFloat("_Saturation"), 0.3f);
    EXPECT_FLOAT_EQ(cloth->GetFloat("_Opacity"), 0.45f);

    // The pole has its values in "_Color" instead of separate floats: the saturation 0.3 fills
    // red, green and blue, and the opacity 0.45 is the alpha. That alpha shows only with blending
    // on, so the whole blend setup is checked with it.
    const std::shared_ptr<eng::Material> pole = opponent->flagBarRenderer()->material();
    EXPECT_FLOAT_EQ(pole->GetFloat("_Mode"), 2.f);
    EXPECT_EQ(pole->GetInt("_SrcBlend"), 5);
    EXPECT_EQ(pole->GetInt("_DstBlend"), 10);
    EXPECT_EQ(pole->GetInt("_ZWrite"), 0);
    EXPECT_FALSE(pole->IsKeywordEnabled("_ALPHATEST_ON"));
    EXPECT_FALSE(pole->IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"));
    EXPECT_TRUE(pole->IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(pole->renderQueue(), 3000);
    EXPECT_EQ(pole->GetColor("_Color"), eng::Color(0.3f, 0.3f, 0.3f, 0.45f));
    // The render state must agree with the properties above.
    const eng::RenderState state = pole->renderState();
    EXPECT_TRUE(state.blend);
    EXPECT_FALSE(state.zWrite);
    EXPECT_TRUE(pole->isTransparent());

    // The shared materials and the player's flag stay as authored.
    EXPECT_FLOAT_EQ(poleShared->GetFloat("_Mode"), 0.f);
    // Made only after the check of `poleShared`, because `MakeFlag` replaces that pointer.
    Flag* player = MakeFlag();
    player->Init(false, nullptr);
    // The configured 0.3 and 0.45 are still in force here, so a value of 1 shows that they are
    // applied to opponents only.
    EXPECT_FLOAT_EQ(player->flagRenderer()->material()->GetFloat("_Saturation"), 1.f);
    EXPECT_FLOAT_EQ(player->flagRenderer()->material()->GetFloat("_Opacity"), 1.f);
    EXPECT_FALSE(player->flagBarRenderer()->material()->isTransparent());
}

TEST_F(FlagTest, TheFlagFindsItsClothByTheFlagShader) {
    Flag* flag = MakeFlag();
    ASSERT_NE(flag->flagRenderer(), nullptr);
    ASSERT_NE(flag->flagBarRenderer(), nullptr);
    EXPECT_EQ(flag->flagRenderer()->gameObject()->name, "Cloth");
    EXPECT_EQ(flag->flagBarRenderer()->gameObject()->name, "Pole");
}

}  // namespace
