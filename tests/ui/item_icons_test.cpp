// The icons the game draws for the catalogue's items: every item of the
// shipped catalogue gets a picture of its own look (no two looks of a kind
// share a picture, none is blank), a flag's icon carries its design's
// colours, a flag drawn before the designs are read is drawn again once
// they are, and an icon or a nation's flag drawn only when first shown is
// the picture drawn at once.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/authored_content.h"
#include "content/content.h"
#include "engine/core/core.h"
#include "engine/render/texture.h"
#include "opponents/flag_pictures.h"
#include "ui/look/item_icons.h"

namespace {

using game::UnlockableContentType;

// Hands back a reference, not a copy, so the texture has to stay alive while the caller reads its
// pixels. The sprite is dereferenced straight away and must not be null.
const eng::Bitmap& Pixels(const eng::SpriteRef& sprite) {
    return sprite->texture->bitmap();
}

// Needs a bitmap that is not empty, since the count is divided by width times height.
double OpaqueShare(const eng::Bitmap& b) {
    int opaque = 0;
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. A 2x2 bitmap
    // with one pixel above 200 gives 1 / 4 = 0.25.
    for (size_t i = 3; i < b.rgba.size(); i += 4) opaque += b.rgba[i] > 200 ? 1 : 0;
    // The cast comes before the division; whole-number division would give 0 for a partly filled
    // picture.
    return static_cast<double>(opaque) / (b.width * b.height);
}

/// Whether some opaque pixel is within `tolerance` of `colour` on every channel.
bool Shows(const eng::Bitmap& b, eng::Color colour, float tolerance = 0.08f) {
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const eng::Color c = b.GetPixel(x, y);
            // The alpha test keeps see-through pixels from counting as a match. All three channels
            // must be close in the same pixel, so a red here and a green there cannot add up to a
            // yellow.
            if (c.a > 0.9f && std::abs(c.r - colour.r) < tolerance &&
                std::abs(c.g - colour.g) < tolerance && std::abs(c.b - colour.b) < tolerance)
                return true;
        }
    return false;
}

const game::UnlockableContentScriptable& FlagItem(const game::GameAssets& assets,
                                                  const std::string& templateName) {
    // An item whose content is not a NamedTemplate makes get_if return null and is passed over.
    for (const auto& item : assets.unlockableRealistFlagScriptableArray)
        if (const auto* t = std::get_if<game::NamedTemplate>(&item->contentToLoad))
            if (t->name() == templateName) return *item;
    // ASSERT macros need a void function, so the failure is recorded here without stopping, and
    // the first flag is returned to keep the reference valid. The array must hold at least one
    // item.
    ADD_FAILURE() << "no flag item " << templateName;
    return *assets.unlockableRealistFlagScriptableArray.front();
}

class ItemIconsTest : public ::testing::Test {
  protected:
    // A fatal failure here makes the framework skip the test body, so the tests can rely on a
    // loaded catalogue.
    void SetUp() override {
        const game::ContentLoadResult result = game::LoadContentInto(CRESTLINE_DATA_DIR, content);
        ASSERT_TRUE(result.ok) << result.error;
    }
    // Kept out of SetUp because one test has to draw an icon before the designs are loaded.
    void LoadFlagDesigns() {
        std::string error;
        ASSERT_TRUE(
            game::FlagPictures::Load(std::string(CRESTLINE_DATA_DIR) + "/flags.json", error))
            << error;
        // Reached only after a successful load, since ASSERT_TRUE returns from this helper on
        // failure.
        game::FlagPictures::ServeItemCloths();
    }
    // FlagPictures is static and outlives the fixture, so it is emptied to keep designs from
    // leaking into the next test.
    void TearDown() override { game::FlagPictures::Clear(); }

    eng::Engine engine;
    game::AuthoredContent content;
};

TEST_F(ItemIconsTest, EveryItemOfTheCatalogueHasAPictureOfItsOwnLook) {
    LoadFlagDesigns();
    for (UnlockableContentType kind :
         {UnlockableContentType::BODY, UnlockableContentType::WHEEL, UnlockableContentType::FLAG,
          UnlockableContentType::FX, UnlockableContentType::CAR}) {
        // Starts empty for each kind, so a wheel may look like a flag but not like another wheel.
        // The whole pixel buffer is the key, so one differing byte makes a picture distinct.
        std::map<std::vector<uint8_t>, std::string> seen;
        for (const auto& item : content.assets.ItemsOf(kind)) {
            SCOPED_TRACE(item->name);
            const eng::SpriteRef icon = game::ItemIconSprite(*item);
            ASSERT_NE(icon, nullptr);
            const eng::Bitmap& pixels = Pixels(icon);
            EXPECT_EQ(pixels.width, game::kItemIconPixels);
            EXPECT_GT(OpaqueShare(pixels), 0.1);               // something is drawn
            EXPECT_EQ(game::ItemIconSprite(*item), icon);      // drawn once, then shared
            // Placed after the size, opacity and sharing checks so that cars still go through
            // those.
            if (kind == UnlockableContentType::CAR) continue;  // cars share the silhouette
            // emplace leaves an existing entry alone, so on a clash it->second names the earlier
            // item with the same pixels.
            const auto [it, fresh] = seen.emplace(pixels.rgba, item->name);
            EXPECT_TRUE(fresh) << "same picture as " << it->second;
        }
    }
}

TEST_F(ItemIconsTest, PicturesDrawnWhenFirstShownAreThoseDrawnAtOnce) {
    LoadFlagDesigns();
    for (UnlockableContentType kind :
         {UnlockableContentType::BODY, UnlockableContentType::WHEEL, UnlockableContentType::FLAG,
          UnlockableContentType::FX, UnlockableContentType::CAR})
        for (const auto& item : content.assets.ItemsOf(kind)) {
            SCOPED_TRACE(item->name);
            // Compares the shared sprite's pixels byte for byte with a direct drawing of the same
            // item.
            EXPECT_EQ(Pixels(game::ItemIconSprite(*item)).rgba, game::DrawItemIcon(*item).rgba);
        }
    std::set<const eng::Texture*> seen;  // designs may share a picture
    for (const auto& nation : content.assets.listNationInfos) {
        SCOPED_TRACE(nation.name);
        const eng::SpriteRef flag = game::FlagPictures::Find(nation.flagSprite.name);
        const game::FlagDesign* design = game::FlagPictures::FindDesign(nation.flagSprite.name);
        ASSERT_TRUE(flag && design);
        // The undrawn state can be checked only for the first nation using a texture: reading the
        // pixels below draws it, so a second nation sharing it would find it drawn already.
        if (seen.insert(flag->texture.get()).second) {
            EXPECT_FALSE(flag->texture->drawn()) << "drawn before anything showed it";
        }
        EXPECT_EQ(Pixels(flag).rgba,
                  game::FlagPictures::Rasterise(*design, game::FlagPictures::kWidth,
                                                game::FlagPictures::kHeight));
    }
}

TEST_F(ItemIconsTest, AFlagIconShowsItsDesignsColours) {
    LoadFlagDesigns();
    struct Case {
        const char* flag;
        eng::Color colour;
    };
    // One telling colour per flag is enough, as Shows needs only a single matching pixel.
    const Case cases[] = {{"Flag_CN", eng::Color::FromHex(0xDE2910)},
                          {"Flag_JP", eng::Color::FromHex(0xBC002D)},
                          {"Flag_IT", eng::Color::FromHex(0x009246)},
                          {"Flag_Bolt", eng::Color::FromHex(0xFFC22E)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        const eng::Bitmap& pixels = Pixels(game::ItemIconSprite(FlagItem(content.assets, c.flag)));
        // 0.12 allows each channel to be off by about 30 of 255 steps, wider than the default of
        // about 20.
        EXPECT_TRUE(Shows(pixels, c.colour, 0.12f));
    }
}

TEST_F(ItemIconsTest, AFlagDrawnBeforeTheDesignsAreReadIsDrawnAgainOnceTheyAre) {
    game::FlagPictures::Clear();
    const auto& mexico = FlagItem(content.assets, "Flag_MX");
    const eng::SpriteRef blank = game::ItemIconSprite(mexico);
    ASSERT_NE(blank, nullptr);
    // Shows that the green is absent at first, so finding it after the load proves the designs
    // were used.
    EXPECT_FALSE(Shows(Pixels(blank), eng::Color::FromHex(0x006847), 0.12f));
    LoadFlagDesigns();
    const eng::SpriteRef drawn = game::ItemIconSprite(mexico);
    // A different sprite means the icon kept from the first call was not simply handed out again.
    EXPECT_NE(drawn, blank);
    EXPECT_TRUE(Shows(Pixels(drawn), eng::Color::FromHex(0x006847), 0.12f));
}

}  // namespace
