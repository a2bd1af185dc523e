/*
 * Checks the triangles that images and text produce, first as raw meshes and then as the batch the
 * UI renderer builds. The image tests take vertices straight from PopulateMesh, positioned
 * relative to the element's pivot, and reduce them to a total area and a centroid, so a filled
 * shape can be judged without knowing how it was cut into triangles. The renderer tests draw the
 * element tree and read the batch by index, in draw order and screen pixels. A mesh or batch is
 * emptied before it is filled again, so sums and fixed indices refer to the latest output alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/render/ui_batch.h"
#include "ui_fixture.h"

namespace {

using eng::Image;
using eng::UiVertex;
using eng::Vec2;
using widgets_test::UiTest;

// Half the absolute cross product of two edges, so winding does not matter and a flipped triangle
// adds area instead of cancelling it.
float TriangleArea(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    return 0.5f * std::abs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                           (c.position.x - a.position.x) * (b.position.y - a.position.y));
}

// The defaults double as the result for an empty mesh: no area, centroid on the pivot.
struct MeshSummary {
    float area = 0.f;
    Vec2 centroid{0.f};  // area-weighted
};

// Reads the mesh as a plain triangle list, three vertices per triangle with no index buffer; an
// incomplete triangle at the end is ignored.
MeshSummary Summarise(const std::vector<UiVertex>& mesh) {
    MeshSummary s;
    for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
        const float a = TriangleArea(mesh[i], mesh[i + 1], mesh[i + 2]);
        s.area += a;
        // The mean of the three corners is the triangle's centroid; weighting it by area keeps
        // thin slivers from pulling the result.
        s.centroid += a * (mesh[i].position + mesh[i + 1].position + mesh[i + 2].position) / 3.f;
    }
    // An empty fill has zero area, and dividing by it would turn the centroid into NaN.
    if (s.area > 0.f) s.centroid /= s.area;
    return s;
}

using ImageFillTest = UiTest;

// A 200 × 100 filled image centred on its pivot: the drawn area is the fill
// fraction, on the side the origin and direction say.
TEST_F(ImageFillTest, FilledAreaMatchesAmountAndOrigin) {
    Image* image = Element("gauge", root, {200.f, 100.f})->AddComponent<Image>();
    image->type = Image::Type::Filled;
    struct Case {
        const char* name;
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        // Kept apart from amount because the two differ when the input is clamped: 1.5 must draw a
        // fraction of 1.
        float expectedFraction;
        Vec2 centroidSign;  // expected signs of the centroid (0 = on the axis)
    };
    using M = Image::FillMethod;
    // Example: 0.3 from the left covers x from -100 to -40, so the centroid lies at -70 and its
    // sign is negative. Three quarters clockwise from the right leaves out the top right quarter,
    // which puts the centroid at about (-16.7, -8.3).
    const std::vector<Case> cases = {
        {"horizontal from the left", M::Horizontal, Image::kOriginLeft, true, 0.3f, 0.3f, {-1.f, 0.f}},
        {"horizontal from the right", M::Horizontal, Image::kOriginRight, true, 0.3f, 0.3f, {1.f, 0.f}},
        {"vertical from the bottom", M::Vertical, Image::kOriginBottom, true, 0.25f, 0.25f, {0.f, -1.f}},
        {"vertical from the top", M::Vertical, Image::kOriginTop, true, 0.25f, 0.25f, {0.f, 1.f}},
        // Each eighth of a radial sweep is one triangle of an eighth of the rect.
        {"radial eighth from the bottom, clockwise", M::Radial360, Image::kOrigin360Bottom, true, 0.125f, 0.125f, {-1.f, -1.f}},
        {"radial quarter from the bottom, clockwise", M::Radial360, Image::kOrigin360Bottom, true, 0.25f, 0.25f, {-1.f, -1.f}},
        {"radial quarter from the bottom, counter-clockwise", M::Radial360, Image::kOrigin360Bottom, false, 0.25f, 0.25f, {1.f, -1.f}},
        {"radial half from the top, clockwise", M::Radial360, Image::kOrigin360Top, true, 0.5f, 0.5f, {1.f, 0.f}},
        {"radial three quarters from the right, clockwise: all but the top right", M::Radial360, Image::kOrigin360Right, true, 0.75f, 0.75f, {-1.f, -1.f}},
        {"empty", M::Radial360, Image::kOrigin360Bottom, true, 0.f, 0.f, {0.f, 0.f}},
        {"full", M::Radial360, Image::kOrigin360Bottom, true, 1.f, 1.f, {0.f, 0.f}},
        {"amounts above one are clamped", M::Horizontal, Image::kOriginLeft, true, 1.5f, 1.f, {0.f, 0.f}},
    };
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->SetFillAmount(c.amount);
        std::vector<UiVertex> mesh;
        image->PopulateMesh(mesh);
        const MeshSummary s = Summarise(mesh);
        EXPECT_NEAR(s.area / (200.f * 100.f), c.expectedFraction, 1e-4f) << c.name;
        for (int axis = 0; axis < 2; ++axis) {
            const float v = s.centroid[axis];
            if (c.centroidSign[axis] == 0.f) {
                EXPECT_NEAR(v, 0.f, 1e-3f) << c.name << " axis " << axis;
            } else {
                // Multiplying by the expected sign lets one check serve both sides; the centroid
                // must lie more than one unit off the axis, so rounding noise cannot pass.
                EXPECT_GT(v * c.centroidSign[axis], 1.f) << c.name << " axis " << axis;
            }
        }
        // UVs follow the positions: the fill shows the matching part of the sprite.
        for (const UiVertex& v : mesh) {
            // Maps x from -100..100 to u from 0..1. The edge of a 0.3 fill from the left is at x =
            // -40, which gives u = 0.3.
            EXPECT_NEAR(v.uv.x, v.position.x / 200.f + 0.5f, 1e-5f) << c.name;
            EXPECT_NEAR(v.uv.y, v.position.y / 100.f + 0.5f, 1e-5f) << c.name;
        }
    }
}

TEST_F(ImageFillTest, SlicedKeepsBordersAtTexelSize) {
    auto texture = eng::Texture::Create(64, 64);
    Image* image = Element("button", root, {400.f, 120.f})->AddComponent<Image>();
    // A border of 16 texels on a 64-texel texture is a quarter of the sprite, hence the u of 0.25
    // checked below.
    image->sprite = eng::Sprite::Create(texture, {0.f, 0.f, 1.f, 1.f}, eng::Vec4(16.f));
    image->type = Image::Type::Sliced;
    std::vector<UiVertex> mesh;
    image->PopulateMesh(mesh);
    // Three columns by three rows, two triangles each. This must hold before the fixed indices
    // below are read.
    ASSERT_EQ(mesh.size(), 9u * 6u);
    // The bottom-left corner piece: 16 reference px showing the sprite's 16 texels.
    EXPECT_EQ(mesh[0].position, Vec2(-200.f, -60.f));
    // Vertex 2 is the corner of the first quad diagonally opposite vertex 0: -200 + 16 and -60 +
    // 16.
    EXPECT_EQ(mesh[2].position, Vec2(-184.f, -44.f));
    EXPECT_NEAR(mesh[2].uv.x, 0.25f, 1e-6f);
    EXPECT_NEAR(Summarise(mesh).area, 400.f * 120.f, 1e-2f);

    // Too small for its borders: they shrink evenly and nothing overlaps.
    image->GetComponent<eng::RectTransform>()->SetSizeDelta({20.f, 20.f});
    mesh.clear();
    image->PopulateMesh(mesh);
    // Two 16-unit borders need 32 units but only 20 are there. Unshrunk, the columns would measure
    // 16, -12 and 16, and because areas are absolute the sum would be 44 × 44 = 1936 instead of
    // 400.
    EXPECT_NEAR(Summarise(mesh).area, 400.f, 1e-3f);
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own batch.
class UiRendererTest : public UiTest {
protected:
    eng::UiBatch batch;
};

TEST_F(UiRendererTest, DrawsInSiblingOrderWithGroupAlphaInScreenPixels) {
    eng::Screen::SetSize(540, 960);
    eng::GameObject* panel = Element("panel", root, {400.f, 400.f});
    auto* group = panel->AddComponent<eng::AlphaGroup>();
    group->alpha = 0.5f;
    Image* back = Element("back", panel, {400.f, 400.f})->AddComponent<Image>();
    back->color = eng::Color(1.f, 0.f, 0.f, 1.f);
    Image* front = Element("front", panel, {100.f, 100.f})->AddComponent<Image>();
    front->color = eng::Color(0.f, 0.f, 1.f, 0.8f);
    // Alpha 0 on the image itself and an inactive object are two separate reasons to be skipped;
    // the count of 2 below covers both.
    Image* invisible = Element("catcher", panel, {50.f, 50.f})->AddComponent<Image>();
    invisible->color.a = 0.f;
    Element("hidden", panel, {50.f, 50.f})->AddComponent<Image>()->gameObject()->SetActive(false);

    const eng::UiRenderer::Stats stats = eng::UiRenderer::Draw(batch);
    EXPECT_EQ(stats.graphics, 2) << "transparent and hidden graphics are skipped";
    // Two images of six vertices each, so the second image starts at index 6.
    ASSERT_EQ(batch.vertices().size(), 12u);
    // back first (drawn under), in screen px at canvas scale 0.5, alpha halved by the group.
    const UiVertex& b0 = batch.vertices()[0];
    EXPECT_EQ(b0.position, Vec2(270.f - 100.f, 480.f - 100.f));
    EXPECT_EQ(b0.color, eng::Color(1.f, 0.f, 0.f, 0.5f));
    const UiVertex& f0 = batch.vertices()[6];
    EXPECT_EQ(f0.position, Vec2(270.f - 25.f, 480.f - 25.f));
    // The image's own 0.8 times the group's 0.5.
    EXPECT_NEAR(f0.color.a, 0.4f, 1e-6f);

    front->transform()->SetAsFirstSibling();
    batch.Clear();
    eng::UiRenderer::Draw(batch);
    // Blue tells the two images apart: front has b = 1 and back has b = 0.
    EXPECT_EQ(batch.vertices()[0].color.b, 1.f) << "after reordering the front image draws first";

    // With the group at 0 the product is 0 for each child, so none of them counts as drawn.
    group->alpha = 0.f;
    batch.Clear();
    EXPECT_EQ(eng::UiRenderer::Draw(batch).graphics, 0);
}

TEST_F(UiRendererTest, TextGlyphQuadsLandOnWholePixels) {
    // The odd size and fractional offset put the rect's edges between pixels: on a 1080-wide
    // screen the left edge is 540.3 - 150.5 = 389.8. Glyphs placed without rounding would inherit
    // that fraction.
    eng::Text* label = Element("label", root, {301.f, 81.f}, {0.3f, 0.7f})->AddComponent<eng::Text>();
    label->text = "关卡 12";
    label->alignment = eng::TextAnchor::MiddleCenter;
    eng::UiRenderer::Draw(batch);
    // A single command means the Chinese characters and the digits are drawn from one texture
    // without a break in the batch.
    ASSERT_EQ(batch.commands().size(), 1u);
    EXPECT_EQ(batch.commands()[0].texture, label->mainTexture());
    for (const UiVertex& v : batch.vertices()) {
        // Compared exactly, with no tolerance, since a rounded float holds a whole number.
        EXPECT_EQ(v.position.x, std::round(v.position.x));
        EXPECT_EQ(v.position.y, std::round(v.position.y));
    }
}

}  // namespace
