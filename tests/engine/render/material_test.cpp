/*
 * Follows material parameters from the setters to the render state they produce, and then who owns
 * a material. Parameters are set by name, fall back to shader defaults, and are turned into blend,
 * depth and alpha settings when renderState() is read. MeshRenderer shares a material until
 * material() or materials() is called, which gives that renderer its own clone. The library at the
 * end is static, so its test has to empty it.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/internal/gl_enums.h"
#include "engine/render/material.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"

namespace eng {
namespace {

// What the game does to an opponent's tyre, pole and flag material.
void SwitchToFade(Material& m, Color color) {
    m.SetFloat("_Mode", 2);
    // 5 and 10 are the numbers for source alpha and one minus source alpha, the usual pair for
    // see-through surfaces. Depth writes go off with them, so that a faded surface does not hide
    // what is drawn behind it later.
    m.SetInt("_SrcBlend", 5);
    m.SetInt("_DstBlend", 10);
    m.SetInt("_ZWrite", 0);
    m.DisableKeyword("_ALPHATEST_ON");
    m.DisableKeyword("_ALPHAPREMULTIPLY_ON");
    m.EnableKeyword("_ALPHABLEND_ON");
    m.SetRenderQueue(3000);
    m.SetColor("_Color", color);
}

TEST(Material, FadeModeMapsToAlphaBlendingInTheTransparentPass) {
    Material m(Shader::Lit(), "Tyre");
    EXPECT_EQ(m.renderState(), RenderState{});  // opaque: One/Zero, depth writes
    EXPECT_FALSE(m.isTransparent());
    SwitchToFade(m, {0.5f, 0.5f, 0.5f, 0.4f});
    // A snapshot taken after the switch; the state is worked out from the current parameters and
    // keywords.
    const RenderState s = m.renderState();
    EXPECT_TRUE(s.blend);
    EXPECT_EQ(s.srcBlend, BlendFactor::SrcAlpha);
    EXPECT_EQ(s.dstBlend, BlendFactor::OneMinusSrcAlpha);
    EXPECT_FALSE(s.zWrite);
    EXPECT_FALSE(s.alphaTest);
    EXPECT_FALSE(s.premultiply);
    EXPECT_TRUE(m.isTransparent());
    EXPECT_EQ(m.renderQueue(), 3000);
    EXPECT_EQ(m.GetFloat("_SrcBlend"), 5.f);  // ints are stored as floats
    EXPECT_EQ(m.color(), Color(0.5f, 0.5f, 0.5f, 0.4f));
}

TEST(Material, BlendNumbersUseTheUsualEngineNumbering) {
    // Parameters carry these as plain numbers, and the cast below turns them straight into
    // BlendFactor. The numeric values of the enumerators are therefore fixed: reordering them
    // would change how existing materials blend.
    const std::pair<int, GLenum> table[] = {
        {0, GL_ZERO},           {1, GL_ONE},           {2, GL_DST_COLOR},
        {3, GL_SRC_COLOR},      {4, GL_ONE_MINUS_DST_COLOR}, {5, GL_SRC_ALPHA},
        {6, GL_ONE_MINUS_SRC_COLOR}, {7, GL_DST_ALPHA}, {8, GL_ONE_MINUS_DST_ALPHA},
        {9, GL_SRC_ALPHA_SATURATE}, {10, GL_ONE_MINUS_SRC_ALPHA},
    };
    for (auto [number, gl] : table) EXPECT_EQ(internal::ToGlBlend(static_cast<BlendFactor>(number)), gl) << number;
}

TEST(Material, ABlendNumberOutOfRangeLogsOnceAndReadsAsOpaque) {
    Material m(Shader::Lit(), "Broken");
    m.SetInt("_SrcBlend", 42);
    // Capturing starts after SetInt, so the one message counted comes from reading the state. The
    // second read must give the same fallback without logging again.
    LogCapture log;
    EXPECT_EQ(m.renderState().srcBlend, BlendFactor::One);
    EXPECT_EQ(m.renderState().srcBlend, BlendFactor::One);
    EXPECT_EQ(log.CountContaining("_SrcBlend = 42"), 1);
}

TEST(Material, UnsetParametersReadTheShaderDefaults) {
    auto flag = Material::Create("Crestline/Flag");
    EXPECT_EQ(flag->GetFloat("_Speed"), 5.f);
    EXPECT_EQ(flag->GetFloat("_Saturation"), 1.f);
    EXPECT_EQ(flag->GetFloat("_Opacity"), 1.f);
    EXPECT_TRUE(flag->isTransparent());
    // A name the shader does not know is no failure: floats read as 0, colours as white and
    // textures as null.
    EXPECT_EQ(flag->GetFloat("_NoSuchThing"), 0.f);
    EXPECT_EQ(flag->GetColor("_NoSuchColour"), Color::White());
    EXPECT_EQ(flag->GetTexture("_MainTex"), nullptr);
    LogCapture log;
    // An unknown shader name still yields a usable material, with the lit shader and one log
    // message.
    EXPECT_EQ(Material::Create("NoSuchShader")->shader(), Shader::Lit());
    EXPECT_EQ(log.CountContaining("NoSuchShader"), 1);
}

TEST(Material, CloneCopiesParametersKeywordsAndQueue) {
    Material m(Shader::Lit(), "Body");
    m.SetColor({1, 0, 0, 1});
    m.EnableKeyword("_EMISSION");
    m.SetRenderQueue(2100);
    auto copy = m.Clone();
    EXPECT_EQ(copy->name, "Body (Instance)");
    EXPECT_EQ(copy->color(), Color(1, 0, 0, 1));
    EXPECT_TRUE(copy->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(copy->renderQueue(), 2100);
    // Changing the copy must leave the source red, which shows that the parameters themselves are
    // copied and not shared.
    copy->SetColor({0, 1, 0, 1});
    EXPECT_EQ(m.color(), Color(1, 0, 0, 1));
}

class SharingTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(SharingTest, MaterialClonesOnFirstAccessSharedMaterialIsShared) {
    auto shared = std::make_shared<Material>(Shader::Lit(), "Wheel");
    MeshRenderer* a = GameObject::Create("A")->AddComponent<MeshRenderer>();
    MeshRenderer* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    shared->SetColor({0, 0, 1, 1});  // through the shared material: both see it
    EXPECT_EQ(a->sharedMaterial()->color(), Color(0, 0, 1, 1));
    EXPECT_EQ(b->sharedMaterial()->color(), Color(0, 0, 1, 1));

    // This call makes the clone and puts it in the renderer's slot, so sharedMaterial() returns
    // the clone as well from here on. Code that wants to go on sharing must not call material().
    auto own = a->material();  // a's own copy from now on
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own);  // cloned once only
    EXPECT_EQ(a->sharedMaterial(), own);
    EXPECT_TRUE(a->HasOwnMaterial(0));
    own->SetColor({1, 1, 1, 0.5f});
    EXPECT_EQ(shared->color(), Color(0, 0, 1, 1));
    EXPECT_EQ(b->sharedMaterial(), shared);

    shared->SetColor({1, 0, 0, 1});  // no longer reaches a
    EXPECT_EQ(a->material()->color(), Color(1, 1, 1, 0.5f));

    // Assigning a shared material is the way back: it replaces the clone in the slot and clears
    // the own-material mark. The local pointer keeps the old clone alive.
    a->SetSharedMaterial(shared);  // back to the shared one; the copy is dropped
    EXPECT_FALSE(a->HasOwnMaterial(0));
    EXPECT_EQ(a->sharedMaterial(), shared);
}

TEST_F(SharingTest, MaterialsClonesEverySlotOnce) {
    auto m0 = std::make_shared<Material>(Shader::Lit(), "Top");
    auto m1 = std::make_shared<Material>(Shader::Lit(), "Side");
    MeshRenderer* r = GameObject::Create("Road")->AddComponent<MeshRenderer>();
    r->SetSharedMaterials({m0, m1});
    const auto own = r->materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NE(own[0], m0);
    EXPECT_NE(own[1], m1);
    // Compares pointers, so equality means that the second call returned the same clones and made
    // no new ones.
    EXPECT_EQ(r->materials(), own);
    EXPECT_EQ(own[1]->name, "Side (Instance)");
}

TEST(MaterialLibraryTest, NamesFindTheirMaterialAndRegisteringAgainReplaces) {
    auto red = std::make_shared<Material>(Shader::Unlit(), "Body_Red");
    // A second object under the same name, so the lookups below can tell which of the two was
    // registered last.
    auto other = std::make_shared<Material>(Shader::Unlit(), "Body_Red");
    MaterialLibrary::Register("Body_Red", red);
    EXPECT_EQ(MaterialLibrary::Find("Body_Red"), red);
    EXPECT_EQ(MaterialLibrary::Find("Body_Blue"), nullptr);
    MaterialLibrary::Register("Body_Red", other);
    EXPECT_EQ(MaterialLibrary::Find("Body_Red"), other);
    {
        LogCapture log;  // no name or no material: refused with a warning
        MaterialLibrary::Register("", red);
        MaterialLibrary::Register("Empty", nullptr);
        EXPECT_TRUE(log.Contains("needs a name and a value"));
    }
    EXPECT_FALSE(MaterialLibrary::Has("Empty"));
    // The library lives as long as the process, so entries left here would be visible to later
    // tests.
    MaterialLibrary::Clear();
    EXPECT_FALSE(MaterialLibrary::Has("Body_Red"));
}

}  // namespace
}  // namespace eng
