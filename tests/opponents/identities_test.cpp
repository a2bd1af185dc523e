// Opponent identities: the nickname list as the resource splits it and its
// start-up check, the drawn flags and their check against the nation list,
// the race labels (upper-case random names and flags for opponents, the
// player's own name and home flag, the rank badge's bounce, following the
// car on screen, going away with a destroyed car) and the home nameplate.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game_datas.h"
#include "app/ui_text.h"
#include "engine/tween/tween.h"
#include "race_fixture.h"

namespace {

using game::FakeId;
using game::FlagPictures;
using game::NicknameGenerator;

/// A file of a temporary folder, removed with the folder.
class TempFiles {
  public:
    // Makes the folder at once, so each object has one of its own, and tests running side by side
    // do not write into each other's files.
    TempFiles() {
        // mkdtemp replaces the trailing X characters in place, so the pattern has to be a writable
        // string and not a literal. The pointer it returns leads into that same string, and m_root
        // copies the text before the string goes away.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crestline-ids-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
    }
    ~TempFiles() {
        // With an error code remove_all reports file errors instead of throwing them; an exception
        // leaving a destructor would end the whole test run.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    // Replaces a file of the same name, which lets a loop reuse one name for all its cases. Binary
    // mode keeps "\r\n" and "\n" as given, and the unnamed stream closes at the end of its
    // statement, so the text is on disk before the path is returned.
    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path p = m_root / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // Only builds the path and creates nothing, which is how a test gets the name of a file that
    // does not exist.
    std::filesystem::path Path(const std::string& name) const { return m_root / name; }

  private:
    std::filesystem::path m_root;
};

// The number of entries is the number of line feeds plus one: "one\n\ntwo" has two line feeds and
// gives three entries, and the empty text has none and gives a single empty entry.
TEST(NicknameList, SplitsAtEveryLineFeedAndTrimsNothing) {
    const struct {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"ALPHA\nbeta\n", {"ALPHA", "beta", ""}},  // a final line feed gives an empty entry
        {"ALPHA\r\nbeta", {"ALPHA\r", "beta"}},    // a carriage return stays part of the name
        {"one\n\ntwo", {"one", "", "two"}},       {"追风少年", {"追风少年"}}, {"", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(NicknameGenerator::Split(c.text), c.names) << c.text;
}

TEST(NicknameList, AnEmptyEntryCanBeDrawn) {
    // With a single entry the random draw has one possible outcome, so the result can be compared
    // exactly.
    NicknameGenerator::SetNicknames({""});
    EXPECT_EQ(NicknameGenerator::GetRandomNickname(), "");
    // The list is static and outlives the test; emptying it keeps this nameless list from reaching
    // the tests that follow.
    NicknameGenerator::SetNicknames({});
}

TEST(NicknameList, AMissingOrNamelessListStopsStartUpNamingTheFile) {
    TempFiles files;
    std::string error;
    // Has to come before the first Write of nicknames.txt, as the case needs the file to be
    // absent.
    EXPECT_FALSE(NicknameGenerator::Check(files.Path("nicknames.txt"), error));
    EXPECT_NE(error.find("nicknames.txt"), std::string::npos) << error;
    // Split turns these into one, three and three entries, but every entry is empty or white
    // space, and the check does not count such an entry as a name.
    for (const char* text : {"", "\n\n", " \r\n\t\n"}) {
        // Cleared so that the message examined below comes from this round and not from the one
        // before.
        error.clear();
        EXPECT_FALSE(NicknameGenerator::Check(files.Write("nicknames.txt", text), error)) << text;
        EXPECT_NE(error.find("holds no name"), std::string::npos) << error;
    }
    // Splits into "" and "Rider": one real name is enough to pass, even with an empty entry beside
    // it.
    EXPECT_TRUE(NicknameGenerator::Check(files.Write("nicknames.txt", "\nRider"), error));
}

TEST(NicknameList, TheShippedListHasEnoughLatinAndChineseNames) {
    std::ifstream in(std::filesystem::path(CRESTLINE_DATA_DIR) / NicknameGenerator::kFileName);
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<std::string> names = NicknameGenerator::Split(text.str());
    // Also catches a file that could not be opened: the text would then be empty and Split would
    // give one entry.
    EXPECT_GE(names.size(), 200u);
    int chinese = 0, empty = 0;
    for (const std::string& n : names) {
        // Adds one for an entry that is empty or holds a carriage return. A line feed at the end
        // of the file would give an empty last entry, so the shipped list has to end with its last
        // name.
        empty += n.empty() || n.find('\r') != std::string::npos;
        // Every byte of a multi-byte UTF-8 character has its top bit set, so one such byte is
        // enough to count the name, and a plain ASCII name never counts.
        chinese += std::any_of(n.begin(), n.end(), [](char c) { return (c & 0x80) != 0; });
    }
    EXPECT_EQ(empty, 0) << "no empty names or stray carriage returns";
    EXPECT_GT(chinese, 40);
    // Together with the line above this asks for more than 40 names of each kind: with 200 names
    // the count may lie between 41 and 159.
    EXPECT_LT(chinese, static_cast<int>(names.size()) - 40);
}

TEST(FlagDesigns, BadDesignsNameTheFileAndTheEntry) {
    TempFiles files;
    const struct {
        const char* json;
        // A part of the expected message, in most cases the path to the entry: "/0/shapes/0/color"
        // is the color of the first shape of the first design. An empty array is refused too,
        // although it is a list.
        const char* where;
    } cases[] = {
        {"[]", "expected a list"},
        {"[{\"names\": [\"Flag_X\"]}]", "/0: missing \"shapes\""},
        {"[{\"names\": [\"Flag_X\"], \"shapes\": [{\"kind\": \"rect\", \"color\": \"red\", "
         "\"min\": [0,0], \"max\": [1,1]}]}]",
         "/0/shapes/0/color"},
        {"[{\"names\": [\"Flag_X\"], \"shapes\": [{\"kind\": \"heart\", \"color\": \"#FF0000\"}]}]",
         "/0/shapes/0/kind"},
        {"[{\"names\": [], \"shapes\": []}]", "/0/names"},
        {"{not json", "not valid JSON"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(FlagPictures::Load(files.Write("flags.json", c.json), error)) << c.json;
        EXPECT_NE(error.find("flags.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
}

TEST(FlagDesigns, DrawsTheShapesInOrder) {
    game::FlagDesign japan;
    // The order matters: the field covers the whole picture, so it has to be drawn before the
    // disc.
    japan.shapes.push_back({});  // a white field
    game::FlagShape disc;
    disc.kind = game::FlagShape::Kind::Disc;
    disc.color = eng::Color(1.f, 0.f, 0.f, 1.f);
    disc.center = {0.5f, 0.5f};
    disc.radius = 0.3f;
    japan.shapes.push_back(disc);
    const std::vector<uint8_t> px = FlagPictures::Rasterise(japan, 30, 20);
    // Four bytes for each pixel, row after row: pixel (15, 10) starts at byte (10 * 30 + 15) * 4 =
    // 1260. The pointers lead into px, so they hold only while it is alive.
    auto at = [&](int x, int y) { return &px[static_cast<size_t>((y * 30 + x) * 4)]; };
    EXPECT_EQ(at(15, 10)[0], 255);  // red middle
    // White has full red as well, so it is the missing green that proves the disc was drawn over
    // the field.
    EXPECT_EQ(at(15, 10)[1], 0);
    // The pixel lies about 17 pixels from the centre, well outside a disc of 0.3 times either side
    // (6 or 9 pixels).
    EXPECT_EQ(at(1, 1)[1], 255);  // white corner
    EXPECT_EQ(at(1, 1)[3], 255);
}

class Identities : public test::RaceFixture {
  protected:
    // Null when the car has no label or the label is of another type, so the tests assert the
    // result before using it.
    FakeId* LabelOf(game::CarController* car) { return dynamic_cast<FakeId*>(car->fakeId.get()); }
    // gtest builds a new fixture object for each test, so each test starts with an empty folder.
    TempFiles files;
};

TEST_F(Identities, ANationWithoutAFlagIsNamedWithItsFileAndEntry) {
    std::string error;
    // The unchanged nations have to pass first; otherwise the failure below could have a cause
    // other than the changed name.
    ASSERT_TRUE(FlagPictures::CheckNations(assets, "data/nations.json", error)) << error;
    assets.listNationToSelectSprites[4].name = "FlagSelect_Nowhere";
    EXPECT_FALSE(FlagPictures::CheckNations(assets, "data/nations.json", error));
    EXPECT_NE(error.find("nations.json: /4/selectSprite"), std::string::npos) << error;
    EXPECT_NE(error.find("FlagSelect_Nowhere"), std::string::npos) << error;
}

TEST_F(Identities, OpponentsShowUpperCaseNamesAndFlagsOfTheirNation) {
    // The source is set and the list emptied before the level loads, because the opponents get
    // their names during the load. The source can be reset right after it, as the labels already
    // hold their names.
    NicknameGenerator::SetSource(files.Write("nicknames.txt", "speedy_fox\n追风少年\nMr.Bumpy"));
    NicknameGenerator::SetNicknames({});
    game::Level* level = LoadLevel();
    NicknameGenerator::SetSource({});
    for (game::AutomatedCarController* ai : Opponents(*level)) {
        FakeId* label = LabelOf(ai);
        ASSERT_NE(label, nullptr);
        const std::string name = label->shownName();
        // Only the ASCII letters change, the Chinese name and the dot stay. Two opponents may
        // share a name, so the test does not ask for different ones.
        EXPECT_TRUE(name == "SPEEDY_FOX" || name == "追风少年" || name == "MR.BUMPY") << name;
        const int nation = label->shownNation();
        // Asserted and not just expected, because the number is used as an index right below.
        ASSERT_TRUE(nation >= 0 && nation < static_cast<int>(assets.listNationInfos.size()));
        EXPECT_EQ(
            label->originFlag()->sprite,
            FlagPictures::Find(assets.listNationToSelectSprites[static_cast<size_t>(nation)].name));
        EXPECT_EQ(label->target(), ai);
    }
    NicknameGenerator::SetNicknames({});
}

TEST_F(Identities, ThePlayersLabelShowsTheNameAsStoredAndNationSevenWithoutAHome) {
    game::Level* level = LoadLevel();
    datas->SetPlayerName("Lena_k");
    // -1 stands for no home nation, the condition under which the label falls back to the default
    // nation.
    ASSERT_EQ(datas->selectedNationIndex(), -1);
    game::CarController* player = level->vehicle();
    game::RaceOpponents::AttachPlayerNamePlate(*level, *player);
    FakeId* label = LabelOf(player);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->shownName(), "Lena_k");
    EXPECT_EQ(label->shownNation(), FakeId::kDefaultPlayerNation);
    EXPECT_EQ(label->originFlag()->sprite,
              FlagPictures::Find(assets.listNationInfos[7].flagSprite.name));
    EXPECT_EQ(label->rankText()->text, "#4") << "it shows the player's place at once";
}

TEST_F(Identities, TheBadgeBouncesOnlyWhenTheRankChanges) {
    game::Level* level = LoadLevel();
    // A fresh label: its first rank bounces, the same rank again does not.
    FakeId* label = eng::TemplateLibrary::Find(assets.fakeIdPrefab.name())
                        ->InstantiateAs<FakeId>(level->fakeIdContainer());
    label->Init(*level->vehicle());
    // 0 means no rank yet. Ranks start at 1, so the first update is always a change and starts a
    // bounce.
    ASSERT_EQ(label->rank(), 0);
    eng::Transform* badge = label->rankImage()->transform();
    label->UpdateRank(1);
    EXPECT_EQ(label->rankText()->text, "#1");
    EXPECT_TRUE(eng::Tween::IsTweening(badge));
    // Half a second of game time, long enough for the bounce to run out.
    engine.RunFrames(30);
    EXPECT_FALSE(eng::Tween::IsTweening(badge));
    EXPECT_NEAR(badge->localScale().x, 1.f, 1e-3f) << "the bounce settles back at rest";
    label->UpdateRank(1);
    EXPECT_FALSE(eng::Tween::IsTweening(badge));
    label->UpdateRank(3);
    EXPECT_EQ(label->rankText()->text, "#3");
    EXPECT_TRUE(eng::Tween::IsTweening(badge));
}

TEST_F(Identities, ALabelFollowsItsCarOnScreenAndGoesWithIt) {
    game::Level* level = LoadLevel();
    game::AutomatedCarController* ai = Opponents(*level)[1];
    FakeId* label = LabelOf(ai);
    const eng::Camera* camera = eng::Camera::main();
    ASSERT_NE(camera, nullptr);
    // The steps add up: the car stands 0, then 3, then 1 unit from where it started along x, so
    // the label has to follow in both directions.
    for (float dx : {0.f, 3.f, -2.f}) {
        ai->transform()->SetPosition(ai->transform()->position() + eng::Vec3(dx, 0.f, 0.f));
        engine.RunFrames(1);
        // Computed after the frame from the car's position at that time, since the physics may
        // have moved the car during the frame as well.
        const eng::Vec3 expected =
            game::LabelScreenPosition(*camera, ai->transform()->position(), label->m_offset);
        EXPECT_NEAR(label->transform()->position().x, expected.x, 0.5f) << dx;
        EXPECT_NEAR(label->transform()->position().y, expected.y, 0.5f) << dx;
        EXPECT_EQ(label->transform()->position().z, 0.f);
    }
    const eng::Vec3 screen = camera->WorldToScreenPoint(ai->transform()->position());
    // Compares with the bare projection and not with LabelScreenPosition, which shows that the
    // offset is added on the screen and not in the world.
    EXPECT_NEAR(label->transform()->position().y - screen.y, label->m_offset.y, 0.5f);

    // A handle turns false once its object is gone; the plain pointer would dangle and must not be
    // used after the frames below.
    eng::Handle<FakeId> handle = label;
    eng::Destroy(ai->gameObject());
    engine.RunFrames(2);
    EXPECT_FALSE(handle) << "a destroyed car's label goes with it";
    engine.RunFrames(2);  // the race order and the ranks live on without it
    // The destroyed car's entry stays in the list, so code that walks the cars has to expect empty
    // handles.
    EXPECT_EQ(level->cars.size(), 4u);
}

TEST_F(Identities, TheHomeNameplateShowsNamePointsAndHomeFlag) {
    game::Level* level = LoadLevel();
    datas->SetPlayerName("Mika");
    datas->SetPlayerRank(12);
    eng::GameObject* go = eng::TemplateLibrary::Find(game::kPlayerNameplateTemplate)
                              ->Instantiate(level->fakeIdContainer());
    auto* plate = go->GetComponent<game::PlayerNameplate>();
    plate->Init(*level->vehicle());
    EXPECT_TRUE(plate->nameplateInit);
    EXPECT_EQ(plate->nameText()->text, "Mika");
    EXPECT_EQ(plate->rankText()->text, "积分:12");
    EXPECT_EQ(plate->flagImg()->sprite,
              FlagPictures::Find(assets.listNationInfos[7].flagSprite.name));
    datas->SetPlayerName("Mika2");
    datas->SetSelectedNationIndex(3);
    // Reads the saved data again, so that the new name and nation show on a plate that already
    // exists.
    plate->SetupPlayerNameplateInfos();
    EXPECT_EQ(plate->nameText()->text, "Mika2");
    // A chosen nation takes its picture from the select sprites, while the default nation above
    // takes it from the nation infos.
    EXPECT_EQ(plate->flagImg()->sprite,
              FlagPictures::Find(assets.listNationToSelectSprites[3].name));
    // The car goes away: the plate stays where it is.
    eng::Destroy(level->vehicle()->gameObject());
    engine.RunFrames(2);
    EXPECT_FALSE(plate->nameplateInit);
    // Taken after the plate has let go of the car, so that a last move during those two frames
    // does not count.
    const eng::Vec3 at = go->transform()->position();
    engine.RunFrames(3);
    EXPECT_EQ(go->transform()->position(), at);
}

TEST_F(Identities, TheUntouchedDefaultNameIsShownInThePlayersLanguageAndAChosenNameAsIs) {
    game::Level* level = LoadLevel();
    game::SetUiTextLookup(
        [](std::string_view key) { return key == "player.defaultName" ? "You" : ""; });
    ASSERT_EQ(datas->playerName(), game::SavedDatas::kDefaultPlayerName);
    eng::GameObject* go = eng::TemplateLibrary::Find(game::kPlayerNameplateTemplate)
                              ->Instantiate(level->fakeIdContainer());
    auto* plate = go->GetComponent<game::PlayerNameplate>();
    plate->Init(*level->vehicle());
    EXPECT_EQ(plate->nameText()->text, "You");
    game::RaceOpponents::AttachPlayerNamePlate(*level, *level->vehicle());
    EXPECT_EQ(LabelOf(level->vehicle())->shownName(), "You");
    // The translation is applied on display only and is never written back to the save.
    EXPECT_EQ(datas->playerName(), "自己") << "the save keeps the default name as it is";
    // One character more than the default name, so only an exact match is translated, not a name
    // that begins with the default.
    datas->SetPlayerName("自己2");
    plate->SetupPlayerNameplateInfos();
    EXPECT_EQ(plate->nameText()->text, "自己2");
    // The lookup is global, so it has to be removed before the test ends; the last check also
    // needs it gone.
    game::SetUiTextLookup({});
    datas->SetPlayerName(game::SavedDatas::kDefaultPlayerName);
    plate->SetupPlayerNameplateInfos();
    EXPECT_EQ(plate->nameText()->text, "自己") << "without a table the default name is shown";
}

}  // namespace
