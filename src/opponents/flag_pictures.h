#pragma once
// The nation flags shown on race labels and the home nameplate: pictures
// drawn by the game from flag designs authored in flags.json (fields,
// stripes, discs, stars, bars and diagonals in the flag's own 0..1 frame),
// read at start-up into small textures, each rasterised when first shown,
// and looked up by the sprite names of the nation list. Main thread; read-only after loading.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/widgets/sprite.h"

namespace game {

struct GameAssets;

/// One drawing step of a flag, in the flag's frame: u to the right, v down, both 0..1.
struct FlagShape {
    enum class Kind { Rect, Disc, HalfDisc, Star, StarGrid, Line, Diamond };
    Kind kind = Kind::Rect;
    eng::Color color = eng::Color::White();
    eng::Vec2 min{0.f}, max{1.f};  ///< Rect, StarGrid, Diamond: the box
    eng::Vec2 center{0.5f};        ///< Disc, HalfDisc, Star
    float radius = 0.1f;           ///< Disc, HalfDisc, Star, StarGrid: in flag heights
    bool upperHalf = true;         ///< HalfDisc
    int rows = 1, cols = 1;        ///< StarGrid
    eng::Vec2 from{0.f}, to{1.f};  ///< Line
    float width = 0.1f;            ///< Line: in flag heights
};

struct FlagDesign {
    std::vector<std::string> names;  ///< sprite names drawn with this design
    std::vector<FlagShape> shapes;   ///< drawn in order, later on top
};

class FlagPictures {
  public:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 64;

    /// Reads and draws the designs of `file`; false with `error` naming the
    /// file and the entry on bad input. Replaces what was loaded before.
    static bool Load(const std::filesystem::path& file, std::string& error);
    /// Every nation has both its flag and its selection picture; false with
    /// `error` naming the nations file and the entry otherwise.
    static bool CheckNations(const GameAssets& assets, const std::filesystem::path& nationsFile,
                             std::string& error);
    /// The picture of a sprite name, or null.
    static eng::SpriteRef Find(const std::string& name);
    static bool Has(const std::string& name) { return static_cast<bool>(Find(name)); }
    /// The design drawn under a picture name (also the flag items' cloths), or null.
    static const FlagDesign* FindDesign(const std::string& name);
    static void Clear();
    /// Makes the loaded designs the cloths of the flag items that are drawn
    /// from a design of their name (the vehicle looks' design source).
    static void ServeItemCloths();

    /// RGBA pixels (first row on top) of one design.
    static std::vector<uint8_t> Rasterise(const FlagDesign& design, int width, int height);

  private:
    static std::map<std::string, eng::SpriteRef>& Library();
    static std::map<std::string, FlagDesign>& Designs();
};

}  // namespace game
