/*
 * Turns the JSON files of the data folder into one AuthoredContent, checking values as they are
 * read. Readers fill plain structs and report a bad value by calling Fail on that value, so the
 * message can name its place; the code after a Fail relies on it not returning. Order matters: the
 * economy needs the configuration and the cars, environments need the sounds, and nations need the
 * catalogue items. Both entry points work on a local object and hand it over only after everything
 * has passed. Collect wraps pieces of work that can fail independently, so a collecting check can
 * report several errors in one run.
 */
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <variant>

#include "content/content.h"
#include "content/json_reader.h"
#include "engine/core/log.h"

namespace game {
namespace {

using content::Collect;
using content::ContentError;
using content::JsonDocument;
using content::JsonObject;
using content::JsonValue;

// The position of a name is the value of the enum it is read into, so the order here has to follow
// AdsSettings::Banner, and that of the next array RigidbodyType2D.
constexpr std::array<std::string_view, 3> kBannerNames = {"None", "Bottom", "Top"};
constexpr std::array<std::string_view, 3> kBodyTypeNames = {"Dynamic", "Kinematic", "Static"};

// --- small readers ---------------------------------------------------------------------

NamedTemplate Template(const JsonValue& v) {
    return NamedTemplate(v.NonEmptyString());
}

// Null gives an empty NamedTemplate, which AddTemplate later leaves out. An empty string is
// refused, so that "no template" has a single spelling in the files.
NamedTemplate TemplateOrNone(const JsonValue& v) {
    if (v.IsNull()) return {};
    // The type is tested first because get_ref on anything but a string would raise the JSON
    // library's own error instead of this message.
    if (!v.raw().is_string() || v.raw().get_ref<const std::string&>().empty())
        v.Fail("a template name or null");
    return NamedTemplate(v.String());
}

MaterialName Material(const JsonValue& v) {
    return MaterialName{v.NonEmptyString()};
}
SpriteName Sprite(const JsonValue& v) {
    return SpriteName{v.NonEmptyString()};
}

// Each layer number sets one bit: [0, 3] gives 1 | 8 = 9. A repeated layer changes nothing, and an
// empty list gives 0.
uint32_t LayerMask(const JsonValue& v) {
    uint32_t mask = 0;
    // The range 0 to 31 keeps the shift within the 32 bits of the mask; a larger shift would be
    // undefined behaviour.
    for (const JsonValue& layer : v.Array()) mask |= 1u << layer.Int32In(0, 31);
    return mask;
}

// Keeps the order of the file, so an index into the result is the index in the JSON array. A
// failing element ends the whole list, since the elements are not wrapped in Collect one by one.
template <class T, class F>
std::vector<T> List(const JsonValue& v, F read, size_t minSize = 0) {
    std::vector<T> out;
    for (const JsonValue& item : v.Array(minSize)) out.push_back(read(item));
    return out;
}

// --- the economy ---------------------------------------------------------------------------

/// The configuration's prices and rewards, which only economy.json may set.
constexpr std::array<std::string_view, 9> kEconomySettingKeys = {
    "softGainByCollectible", "softGainByMoneyRV",           "firstBuyPrice",
    "classicBuyPrice",       "upgradePricesArray",          "gemDoneTournamentReward",
    "gemTournamentReward",   "gemTournamentRewardIncrease", "rewardedCollectMultiplier"};

/// A price or reward left in another file as well: one source for each.
template <size_t N>
void RefuseEconomyKeys(JsonObject& o, const std::array<std::string_view, N>& keys) {
    // The failure is raised on the offending member and not on the object, so the message points
    // at the key that has to go.
    for (std::string_view key : keys)
        if (o.Has(key))
            o[key].Fail(std::string("no \"") + std::string(key) +
                        "\" here (prices and rewards are set in " + ContentFiles::kEconomy +
                        " only)");
}

// Reading 64 bits and bounding them at INT32_MAX keeps the final cast lossless: 2147483648 is
// refused instead of wrapping to a negative price. 2.0 is refused too, because the JSON library
// stores it as a floating-point number.
int32_t Coins(const JsonValue& v) {
    if (!v.raw().is_number_integer() || v.raw().get<int64_t>() < 0 ||
        v.raw().get<int64_t>() > INT32_MAX)
        v.Fail("a whole number of coins, 0 or more");
    return static_cast<int32_t>(v.raw().get<int64_t>());
}

/// Reads economy.json into the configuration's prices and rewards and each
/// car's price (cars named by their model template; every car needs one).
void ReadEconomy(const JsonValue& root, GameSettings& g, GameAssets& assets) {
    // Needs carUpgradeCount and the car items, so the configuration and the catalogue must have
    // been read before this runs.
    JsonObject o = root.Object();
    g.softGainByCollectible = Coins(o["softGainByCollectible"]);
    g.softGainByMoneyRV = static_cast<uint64_t>(Coins(o["softGainByMoneyRV"]));
    g.firstBuyPrice = Coins(o["firstBuyPrice"]);
    g.classicBuyPrice = Coins(o["classicBuyPrice"]);
    const JsonValue prices = o["upgradePricesArray"];
    g.upgradePricesArray = List<int32_t>(prices, Coins);
    // Extra prices are allowed, only a list that is too short fails: with carUpgradeCount 5, four
    // prices are refused and six pass. ReadGame keeps the count at 1 or more, so the cast cannot
    // turn a negative number into a huge one.
    if (g.upgradePricesArray.size() < static_cast<size_t>(g.carUpgradeCount))
        prices.Fail("at least " + std::to_string(g.carUpgradeCount) +
                    " prices (one per step of carUpgradeCount), found " +
                    std::to_string(g.upgradePricesArray.size()));
    g.gemDoneTournamentReward = Coins(o["gemDoneTournamentReward"]);
    g.gemTournamentReward = Coins(o["gemTournamentReward"]);
    g.gemTournamentRewardIncrease = Coins(o["gemTournamentRewardIncrease"]);
    const JsonValue multiplier = o["rewardedCollectMultiplier"];
    g.rewardedCollectMultiplier = multiplier.Int32In(1, 100);

    const JsonValue cars = o["cars"];
    // Collected from the file first and applied to the cars afterwards, so the economy may list
    // the cars in another order than the catalogue.
    std::map<std::string, int32_t> carPrices;
    for (const JsonValue& entry : cars.Array()) {
        JsonObject c = entry.Object();
        const JsonValue car = c["car"];
        const std::string model = car.NonEmptyString();
        const int32_t price = Coins(c["carPrice"]);
        c.Finish();
        // A misspelled model is caught at its own entry, before the loop further down could report
        // it only indirectly as a car without a price.
        const bool known =
            std::any_of(assets.unlockableRealistCarScriptableArray.begin(),
                        assets.unlockableRealistCarScriptableArray.end(), [&](const auto& item) {
                            const auto* t = std::get_if<NamedTemplate>(&item->contentToLoad);
                            return t && t->name() == model;
                        });
        if (!known)
            car.Fail("the model template of a car of " + std::string(ContentFiles::kCatalogue) +
                     " (\"" + model + "\" is none)");
        // emplace does not replace an existing key, so a second price is noticed instead of
        // silently overriding the first.
        if (!carPrices.emplace(model, price).second)
            car.Fail("one price per car (\"" + model + "\" has two)");
    }
    // The items are shared and read-only once loaded: each car gets a copy with its price.
    for (UnlockableContentPtr& item : assets.unlockableRealistCarScriptableArray) {
        const auto* t = std::get_if<NamedTemplate>(&item->contentToLoad);
        // The lookup goes by model template, not by item: two car items with the same model get
        // the same price. A car that loads no template has no key to look up and fails below.
        const auto found = t ? carPrices.find(t->name()) : carPrices.end();
        if (found == carPrices.end())
            cars.Fail("a price for the car \"" + item->name + "\" (model \"" +
                      (t ? t->name() : std::string()) + "\")");
        // ReadContentFile copies the item lists as shared pointers, so a price written into the
        // existing object would show in the caller's content even when the file is refused
        // afterwards. Replacing the pointer leaves the old object as it was.
        auto priced = std::make_shared<UnlockableContentScriptable>(*item);
        priced->carPrice = found->second;
        item = std::move(priced);
    }
    o.Finish();
}

// --- configuration ------------------------------------------------------------------------

void ReadApplication(JsonObject o, ApplicationConfig& c) {
    c.version = o["version"].String();
    const JsonValue rate = o["targetFrameRate"];
    c.targetFrameRate = rate.Int32();
    if (c.targetFrameRate <= 0) rate.Fail("a frame rate above 0");
    c.splashScreenDuration = o["splashScreenDuration"].Int32();
    c.enableRemoteSettings = o["enableRemoteSettings"].Bool();
    c.enableAds = o["enableAds"].Bool();
    c.enableOfflineEarning = o["enableOfflineEarning"].Bool();
    c.amplitudeAPIKey = o["amplitudeAPIKey"].String();
    o.Finish();
}

void ReadAds(JsonObject o, AdsSettings& a) {
    a.lifetimeCollectBeforeInterstitial = o["lifetimeCollectBeforeInterstitial"].Int32();
    a.delayBetweenInterstitials = o["delayBetweenInterstitials"].Float();
    a.delayFirstInterstitial = o["delayFirstInterstitial"].Float();
    a.banner = o["banner"].Enum<AdsSettings::Banner>(kBannerNames);
    a.useSmartBanner = o["useSmartBanner"].Bool();
    a.interstitialTestAdUnit = o["interstitialTestAdUnit"].String();
    a.rewardedVideoTestAdUnit = o["rewardedVideoTestAdUnit"].String();
    o.Finish();
}

void ReadGame(JsonObject o, GameSettings& g) {
    g.onBoardingLevelToSkipCount = o["onBoardingLevelToSkipCount"].Int32In(0, 1 << 20);
    g.randomVariationScale = o["randomVariationScale"].Float();
    g.cameraOffset = o["cameraOffset"].Vec3();
    g.fadeTransitionDuration = o["fadeTransitionDuration"].Float();
    g.loseItBtnDelay = o["loseItBtnDelay"].Float();
    g.normalCollectBtnDelay = o["normalCollectBtnDelay"].Float();
    g.groundLayerMask = LayerMask(o["groundLayerMask"]);
    g.aIGroundLayerMask = LayerMask(o["aIGroundLayerMask"]);
    // A price left in this section stops the load, so the configuration and the economy cannot
    // disagree about a value.
    RefuseEconomyKeys(o, kEconomySettingKeys);
    g.rankToUnlockGarage = o["rankToUnlockGarage"].Int32();
    // ReadEconomy later demands one upgrade price per step, so the lower bound of 1 also means
    // that the price list cannot be empty.
    g.carUpgradeCount = o["carUpgradeCount"].Int32In(1, 1000);
    g.opponentsCount = o["opponentsCount"].Int32In(0, 64);
    g.opponentsOffset = o["opponentsOffset"].Vec3();
    g.iOStartZoneSize = o["iOStartZoneSize"].Float();
    g.opponentSaturation = o["opponentSaturation"].Float();
    g.opponentOpacity = o["opponentOpacity"].Float();
    g.tournamentCooldown = o["tournamentCooldown"].UInt32();
    g.rankToUnlockTournament = o["rankToUnlockTournament"].Int32();
    g.cohortLevelSize = o["cohortLevelSize"].Int32();
    g.cohortFakeMulti = o["cohortFakeMulti"].Int32();
    g.cohortRandomLevels = o["cohortRandomLevels"].Int32();
    o.Finish();
}

// The prices and rewards inside config.game are not set here; they keep their defaults until
// ReadEconomy fills them.
void ReadConfig(const JsonValue& root, GameConfig& config) {
    JsonObject o = root.Object();
    ReadApplication(o["application"].Object(), config.application);
    ReadAds(o["ads"].Object(), config.ads);
    ReadGame(o["game"].Object(), config.game);
    JsonObject r = o["randomGenerator"].Object();
    // From 1 to 1048576 points (1 << 20); zero is refused.
    config.randomGenerator.pointCount = r["pointCount"].Int32In(1, 1 << 20);
    config.randomGenerator.maxDiffBetweenPoints = r["maxDiffBetweenPoints"].Float();
    r.Finish();
    o.Finish();
}

// --- sounds ---------------------------------------------------------------------------------

void ReadSounds(const JsonValue& root, const std::filesystem::path& folder,
                AudioLibrairy& library) {
    std::map<std::string, std::string> seen;  // name -> pointer of its first entry
    // An entry joins the list only after all its checks. In a collecting run a refused sound is
    // therefore missing from the list, and its name can be reported once more by the checks that
    // look sounds up by name.
    for (const JsonValue& entry : root.Array())
        Collect([&] {
            JsonObject o = entry.Object();
            Sfx sfx;
            const JsonValue name = o["name"];
            sfx.audioClip.name = name.NonEmptyString();
            // A lookup takes the first entry of a name; a second one could never play.
            if (const auto [it, added] = seen.emplace(sfx.audioClip.name, entry.pointer()); !added)
                name.Fail("a sound name used once (\"" + sfx.audioClip.name +
                          "\" is already the name of " + it->second + ")");
            const JsonValue file = o["file"];
            sfx.audioClip.file = file.NonEmptyString();
            sfx.audioClip.loop = o["loop"].Bool();
            // Without a "volume" member the default of Sfx stays in place.
            if (auto volume = o.Optional("volume")) sfx.volume = volume->Float();
            o.Finish();
            // Building the path does not touch the disk. The file is looked up only after the next
            // check has refused '/' and "..", so a name such as "../x.wav" fails as a bad name and
            // not as a missing file.
            const std::filesystem::path clip = folder / sfx.audioClip.file;
            if (sfx.audioClip.file.find('/') != std::string::npos ||
                sfx.audioClip.file.find("..") != std::string::npos)
                file.Fail("a plain file name inside the sounds folder");
            // The overload with an error code returns false instead of throwing, so a clip that
            // cannot be examined ends in the message below like a missing one.
            std::error_code error;
            if (!std::filesystem::is_regular_file(clip, error))
                file.Fail("the name of a file in the sounds folder; " + sfx.audioClip.file +
                          " is not there");
            library.SfxList.push_back(std::move(sfx));
        });
    // Runs after the entries, when the list is complete. Each name is its own Collect step, so
    // several missing sounds can be reported together, and the failure is raised on the root
    // because there is no entry to point at.
    for (std::string_view name : kCodeSoundNames)
        Collect([&] {
            const bool found = std::any_of(library.SfxList.begin(), library.SfxList.end(),
                                           [&](const Sfx& s) { return s.audioClip.name == name; });
            if (!found)
                root.Fail("a sound named \"" + std::string(name) +
                          "\" (the game plays it by that name)");
        });
}

// Exact, case-sensitive search through the sounds read so far, so it gives a useful answer only
// after ReadSounds.
bool HasSound(const AudioLibrairy& library, const std::string& name) {
    return std::any_of(library.SfxList.begin(), library.SfxList.end(),
                       [&](const Sfx& s) { return s.audioClip.name == name; });
}

// --- catalogue ------------------------------------------------------------------------------

CarStats ReadCarStats(JsonObject o) {
    CarStats stats;
    stats.wheelSpeed = o["wheelSpeed"].Float();
    stats.acceleration = o["acceleration"].Float();
    stats.friction = o["friction"].Float();
    stats.listStats = List<float>(o["listStats"], [](const JsonValue& v) { return v.Float(); });
    o.Finish();
    return stats;
}

CarDatas ReadCarDatas(JsonObject o) {
    CarDatas datas;
    const JsonValue levels = o["listCarStats"];
    const auto entries = levels.Array();
    // Has to come before the comparison below, which indexes both entries.
    if (entries.size() != 2)
        levels.Fail("2 entries (the lowest and the highest upgrade level), found " +
                    std::to_string(entries.size()));
    for (const JsonValue& e : entries) datas.listCarStats.push_back(ReadCarStats(e.Object()));
    // The highest level may show more values than the lowest but not fewer: 4 against 3 passes, 3
    // against 4 fails. Child wraps the raw list of the second entry again so that the message
    // points at that list and not at the entry as a whole.
    if (datas.listCarStats[1].listStats.size() < datas.listCarStats[0].listStats.size())
        entries[1]
            .Child(entries[1].raw()["listStats"], "listStats")
            .Fail("at least as many display values as the lowest level (" +
                  std::to_string(datas.listCarStats[0].listStats.size()) + ")");
    datas.wheelFrontMass = o["wheelFrontMass"].Float();
    datas.wheelBackMass = o["wheelBackMass"].Float();
    datas.carMass = o["carMass"].Float();
    datas.carTorque = o["carTorque"].Float();
    datas.maxSpeed = o["maxSpeed"].Float();
    datas.tryCarStas = ReadCarStats(o["tryCarStas"].Object());
    o.Finish();
    return datas;
}

// The kind of item decides the accepted form and with it the alternative of the variant.
// contentToLoadGO and contentToLoadMat later test for exactly that alternative, so a form let
// through for the wrong kind would make them return nullptr during play.
UnlockableContentScriptable::Content ReadContentToLoad(const JsonValue& v,
                                                       UnlockableContentType type) {
    const bool isBody = type == UnlockableContentType::BODY;
    // Built before any check, so that each refusal below states the complete accepted form,
    // whatever was wrong.
    const std::string expectation =
        isBody ? "{\"material\": name} (a body item paints a material)"
        : type == UnlockableContentType::FX
            ? "null or {\"template\": name}"
            : "{\"template\": name} (this kind of item loads a template)";
    if (v.IsNull()) {
        if (type == UnlockableContentType::FX) return std::monostate{};
        v.Fail(expectation);
    }
    // Exactly one member is required, so an object with both "material" and "template" is refused
    // although it contains an accepted key.
    if (!v.raw().is_object() || v.raw().size() != 1) v.Fail(expectation);
    JsonObject o = v.Object();
    if (isBody) {
        if (!o.Has("material")) v.Fail(expectation);
        MaterialName material = Material(o["material"]);
        o.Finish();
        return material;
    }
    if (!o.Has("template")) v.Fail(expectation);
    NamedTemplate link = Template(o["template"]);
    o.Finish();
    return link;
}

// The count runs from 1 to 1000000, so the cast to the unsigned 64-bit field cannot meet a
// negative number.
MissionGoal ReadMissionGoal(const JsonValue& value) {
    JsonObject o = value.Object();
    MissionGoal goal;
    goal.stat = o["stat"].Enum<MissionStat>(kMissionStatNames);
    goal.count = static_cast<uint64_t>(o["count"].Int32In(1, 1000000));
    o.Finish();
    return goal;
}

// The order of the file becomes the index of each item, which nations name and the save record
// stores as the selected item, so reordering a list changes what existing saves point to. In a
// collecting run a refused entry is left out and the later ones move down by one, so the indices
// hold only when nothing failed.
std::vector<UnlockableContentPtr> ReadItems(const JsonValue& array, UnlockableContentType type) {
    std::vector<UnlockableContentPtr> items;
    for (const JsonValue& entry : array.Array(1))
        Collect([&] {
            JsonObject o = entry.Object();
            auto item = std::make_shared<UnlockableContentScriptable>();
            item->contentType = type;
            item->name = o["name"].NonEmptyString();
            item->icon = Sprite(o["icon"]);
            item->claimType = o["claimType"].Enum<ClaimType>(kClaimTypeNames);
            item->contentToLoad = ReadContentToLoad(o["contentToLoad"], type);
            // A mission item is won by its goal, so it needs one; no other item has one.
            if (item->claimType == ClaimType::Mission) {
                if (!o.Has("mission"))
                    o.value().Fail(
                        "a \"mission\" goal {\"stat\", \"count\"} for this Mission item (\"" +
                        item->name + "\")");
                item->mission = ReadMissionGoal(o["mission"]);
            } else if (o.Has("mission")) {
                o["mission"].Fail(
                    "no \"mission\" here: only items of claimType Mission have a goal");
            }
            if (type == UnlockableContentType::CAR) {
                // Its price is the economy's.
                if (o.Has("carPrice"))
                    o["carPrice"].Fail(
                        std::string("no \"carPrice\" here (prices and rewards are set in ") +
                        ContentFiles::kEconomy + " only)");
                item->carDatas = ReadCarDatas(o["carDatas"].Object());
            }
            o.Finish();
            items.push_back(std::move(item));
        });
    return items;
}

// Stream formatting keeps the limits short in messages: 0.2f prints as 0.2, where std::to_string
// would give 0.200000.
std::string Number(float f) {
    std::ostringstream out;
    out << f;
    return out.str();
}

float FloatIn(const JsonValue& v, float lo, float hi, const std::string& what) {
    const float f = v.Float();
    // Both limits are allowed. The condition is negated so that NaN, for which each comparison is
    // false, is refused too.
    if (!(f >= lo && f <= hi)) v.Fail(what + " between " + Number(lo) + " and " + Number(hi));
    return f;
}

CarWheelPlace ReadWheelPlace(JsonObject o) {
    CarWheelPlace wheel;
    wheel.position = o["position"].Vec2();
    wheel.radius = FloatIn(o["radius"], 0.2f, 1.2f, "a tread radius (m)");
    o.Finish();
    return wheel;
}

/// One car build; `models` are the car items' model templates.
CarChassis ReadCarChassis(const JsonValue& entry, const std::set<std::string>& models) {
    JsonObject o = entry.Object();
    CarChassis c;
    const JsonValue model = o["model"];
    c.model = model.NonEmptyString();
    // The set is built from the car items already read, so a build can only refer to a car of the
    // same catalogue file.
    if (!models.contains(c.model))
        model.Fail("the model template of a car of \"cars\" (\"" + c.model + "\" is none)");
    const JsonValue size = o["chassisSize"];
    c.chassisSize = size.Vec2();
    // Negated for the same reason as in FloatIn: a NaN in either coordinate fails the test.
    if (!(c.chassisSize.x >= 1.f && c.chassisSize.x <= 5.f && c.chassisSize.y >= 0.1f &&
          c.chassisSize.y <= 2.f))
        size.Fail("a body box of 1 to 5 m by 0.1 to 2 m");
    const JsonValue cabin = o["cabinOutline"];
    // Three points are the fewest that can enclose an area.
    c.cabinOutline = List<eng::Vec2>(
        cabin, [](const JsonValue& v) { return v.Vec2(); }, 3);
    c.centerOfMass = o["centerOfMass"].Vec2();
    c.frontWheel = ReadWheelPlace(o["frontWheel"].Object());
    const JsonValue back = o["backWheel"];
    c.backWheel = ReadWheelPlace(back.Object());
    // The horizontal distance between the wheel centres must reach the sum of the radii: wheels at
    // 1.2 and −1.2 with radius 0.4 give 2.4 against 0.8 and pass. Swapped, the distance is −2.4
    // and fails, so this one test also settles which wheel is in front. Heights are not compared.
    if (c.frontWheel.position.x - c.backWheel.position.x < c.frontWheel.radius + c.backWheel.radius)
        back.Fail("a back wheel behind the front one, the two tires apart");
    JsonObject s = o["suspension"].Object();
    c.suspensionFrequency = FloatIn(s["frequency"], 0.5f, 20.f, "a spring frequency (Hz)");
    c.suspensionDamping = FloatIn(s["dampingRatio"], 0.f, 2.f, "a damping ratio");
    // Droop ends at 0 and compression starts there, so the lower limit of the travel cannot lie
    // above the upper one.
    c.suspensionLower = FloatIn(s["lower"], -1.f, 0.f, "a droop (m, 0 or below)");
    c.suspensionUpper = FloatIn(s["upper"], 0.f, 1.f, "a compression (m, 0 or above)");
    s.Finish();
    o.Finish();
    return c;
}

void ReadCatalogue(const JsonValue& root, GameAssets& assets) {
    JsonObject o = root.Object();
    JsonObject t = o["templates"].Object();
    assets.baseCarController = Template(t["baseCarController"]);
    assets.opponentsPrefab = Template(t["opponentsPrefab"]);
    assets.tournamentOpponentsPrefab = Template(t["tournamentOpponentsPrefab"]);
    assets.startLinePrefab = Template(t["startLinePrefab"]);
    assets.checkpointPrefab = Template(t["checkpointPrefab"]);
    assets.fakeIdPrefab = Template(t["fakeIdPrefab"]);
    assets.checkPointText = Template(t["checkPointText"]);
    // Of the templates in this section, only the bridge may be null.
    assets.bridgePrefab = TemplateOrNone(t["bridgePrefab"]);
    assets.diamondPrefab = Template(t["diamondPrefab"]);
    assets.podiumPrefab = Template(t["podiumPrefab"]);
    assets.wheelTrailPrefab = Template(t["wheelTrailPrefab"]);
    t.Finish();
    // Read before the car builds at the end of this function, which are matched against the model
    // templates of these items.
    assets.unlockableRealistCarScriptableArray = ReadItems(o["cars"], UnlockableContentType::CAR);
    assets.unlockableRealistBodyScriptableArray =
        ReadItems(o["bodies"], UnlockableContentType::BODY);
    assets.unlockableRealistWheelScriptableArray =
        ReadItems(o["wheels"], UnlockableContentType::WHEEL);
    assets.unlockableRealistFlagScriptableArray =
        ReadItems(o["flags"], UnlockableContentType::FLAG);
    assets.unlockableRealistFxScriptableArray = ReadItems(o["fx"], UnlockableContentType::FX);
    // Cleared before the optional member is looked up, so re-reading a catalogue without
    // "carTemplates" does not keep the builds of the earlier one.
    assets.carTemplates.clear();
    if (auto builds = o.Optional("carTemplates")) {
        std::set<std::string> models, seen;
        // A car without a build is accepted; what is refused below is a build for an unknown model
        // or a second build for the same one.
        for (const auto& car : assets.unlockableRealistCarScriptableArray)
            if (const auto* t = std::get_if<NamedTemplate>(&car->contentToLoad))
                models.insert(t->name());
        for (const JsonValue& entry : builds->Array())
            Collect([&] {
                CarChassis chassis = ReadCarChassis(entry, models);
                if (!seen.insert(chassis.model).second)
                    entry.Fail("one build per car model (\"" + chassis.model + "\" has two)");
                assets.carTemplates.push_back(std::move(chassis));
            });
    }
    o.Finish();
}

void ReadLevels(const JsonValue& root, GameAssets& assets) {
    JsonObject o = root.Object();
    assets.randomLevel = Template(o["randomLevel"]);
    // Short and long lists need at least one entry but may contain null, which keeps its place in
    // the list as an empty template. The capture list is the other way round: it may be empty, but
    // each entry must name a template.
    assets.shortLevels = List<NamedTemplate>(o["shortLevels"], TemplateOrNone, 1);
    assets.LongLevels = List<NamedTemplate>(o["LongLevels"], TemplateOrNone, 1);
    assets.captureLevels = List<NamedTemplate>(o["captureLevels"], Template);
    o.Finish();
}

void ReadEnvironments(const JsonValue& root, const AudioLibrairy& sounds, GameAssets& assets) {
    const auto sets = root.Array();
    // A wrong count fails as a whole before any set is read, so in the loop below the position can
    // be compared with the environment's number one to one.
    if (sets.size() != kEnviroTypeCount) {
        std::string order;
        for (auto name : kEnviroTypeNames) order += (order.empty() ? "" : ", ") + std::string(name);
        root.Fail(std::to_string(kEnviroTypeCount) +
                  " environment sets, one per environment in the order " + order + "; found " +
                  std::to_string(sets.size()));
    }
    for (size_t i = 0; i < sets.size(); ++i)
        Collect([&] {
            JsonObject o = sets[i].Object();
            Enviro e;
            const JsonValue type = o["enviroType"];
            e.enviroType = type.Enum<EnviroType>(kEnviroTypeNames);
            // Position and name have to agree, so two swapped sets are reported instead of
            // exchanging the looks of two environments.
            if (static_cast<size_t>(e.enviroType) != i)
                type.Fail("\"" + std::string(kEnviroTypeNames[i]) +
                          "\" (the list position decides the environment)");
            e.backgroundGO = Template(o["backgroundGO"]);
            e.mudGO = Template(o["mudGO"]);
            e.waterMaterial = Material(o["waterMaterial"]);
            e.rockMaterial = Material(o["rockMaterial"]);
            e.listTrees = List<NamedTemplate>(o["listTrees"], Template, 1);
            e.listMaterials = List<MaterialName>(o["listMaterials"], Material, 5);
            e.physicRockMaterial = Material(o["physicRockMaterial"]);
            e.psDust = Template(o["psDust"]);
            e.waterfall2D = Template(o["waterfall2D"]);
            const JsonValue ambiance = o["ambianceName"];
            e.ambianceName = ambiance.NonEmptyString();
            if (!HasSound(sounds, e.ambianceName))
                ambiance.Fail("the name of a sound of " + std::string(ContentFiles::kSounds) +
                              "; there is no \"" + e.ambianceName + "\"");
            o.Finish();
            assets.listEnviroRealist.push_back(std::move(e));
        });
}

void ReadNations(const JsonValue& root, GameAssets& assets) {
    // Nations are addressed by their position in this list, by the save record as well as by
    // --start-tournament, so inserting one in the middle shifts the meaning of existing indices.
    for (const JsonValue& entry : root.Array(8))
        Collect([&] {
            JsonObject o = entry.Object();
            NationInfo n;
            n.name = o["name"].NonEmptyString();
            n.zoomLvl = o["zoomLvl"].Float();
            n.zoomOffset = o["zoomOffset"].Vec2();
            n.flagSprite = Sprite(o["flagSprite"]);
            // Held in a local because it goes into a second list that runs parallel to
            // listNationInfos. Both are appended at the very end, after the last check, so a
            // refused nation enters neither and index i means the same nation in both.
            SpriteName selectSprite = Sprite(o["selectSprite"]);
            {
                JsonObject item = o["unlockableContent"].Object();
                const auto type =
                    item["contentType"].Enum<UnlockableContentType>(kUnlockableContentTypeNames);
                const JsonValue index = item["index"];
                const auto& items = assets.ItemsOf(type);
                const int32_t i = index.Int32In(0, INT32_MAX);
                // The upper bound depends on the kind of item, so it is checked apart from the
                // sign: with 12 flags, index 12 is refused and the message says 0 to 11.
                if (static_cast<size_t>(i) >= items.size())
                    index.Fail("the index of a " + std::string(ToString(type)) + " item of " +
                               ContentFiles::kCatalogue + " (0 to " +
                               std::to_string(items.size() - 1) + ")");
                n.unlockableContent = items[static_cast<size_t>(i)];
                item.Finish();
            }
            n.level = Template(o["level"]);
            n.flagPrefab = TemplateOrNone(o["flagPrefab"]);
            o.Finish();
            assets.listNationInfos.push_back(std::move(n));
            assets.listNationToSelectSprites.push_back(std::move(selectSprite));
        });
}

eng::Keyframe ReadKey(JsonObject o) {
    eng::Keyframe key;
    key.time = o["time"].Float();
    key.value = o["value"].Float();
    key.inTangent = o["inTangent"].Float();
    key.outTangent = o["outTangent"].Float();
    // One weight is enough to mark the key as weighted; the one left out then keeps the default of
    // Keyframe.
    if (auto w = o.Optional("inWeight")) {
        key.inWeight = w->Float();
        key.weighted = true;
    }
    if (auto w = o.Optional("outWeight")) {
        key.outWeight = w->Float();
        key.weighted = true;
    }
    o.Finish();
    return key;
}

void ReadObstacles(const JsonValue& root, GameAssets& assets) {
    for (const JsonValue& entry : root.Array(1))
        Collect([&] {
            JsonObject o = entry.Object();
            ObstacleSO pattern;
            for (const JsonValue& pieceValue : o["objectsDatas"].Array()) {
                JsonObject p = pieceValue.Object();
                PrefabData piece(Template(p["prefab"]), p["position"].Vec2(), p["scale"].Vec3(),
                                 p["rotation"].Quat());
                piece.colliderPoints = List<eng::Vec2>(p["colliderPoints"],
                                                       [](const JsonValue& v) { return v.Vec2(); });
                piece.isRigidbodyType = p["isRigidbodyType"].Enum<RigidbodyType2D>(kBodyTypeNames);
                piece.bridgeLength = p["bridgeLength"].Float();
                p.Finish();
                pattern.objectsDatas.push_back(std::move(piece));
            }
            const JsonValue curve = o["curve"];
            // Minus infinity lets the first key pass whatever its time is, negative times
            // included.
            float lastTime = -eng::kInfinity;
            for (const JsonValue& keyValue : curve.Array(1)) {
                const eng::Keyframe key = ReadKey(keyValue.Object());
                // Equal times fail as well: with 0, 0.5, 0.5 the third key is refused.
                if (key.time <= lastTime) keyValue.Fail("keys in increasing time order");
                lastTime = key.time;
                pattern.curve.AddKey(key);
            }
            o.Finish();
            assets.obstacles.push_back(std::move(pattern));
        });
}

void AddTemplate(std::set<std::string>& names, const NamedTemplate& t) {
    // An empty name means that no template was given, so it must not appear among the referenced
    // names.
    if (!t.empty()) names.insert(t.name());
}

}  // namespace

ContentLoadResult LoadContentInto(const std::filesystem::path& dataRoot, AuthoredContent& out) {
    // Normalising changes only the text shown in messages, as in "data/./config.json" to
    // "data/config.json"; the path that is opened stays as given.
    auto label = [&](const char* file) { return (dataRoot / file).lexically_normal().string(); };
    // The document is a temporary that lives until the end of the reader call it is passed to, so
    // the readers copy what they keep out of it.
    auto load = [&](const char* file) { return JsonDocument::Load(dataRoot / file, label(file)); };
    AuthoredContent content;
    try {
        // Each file on its own: a collecting check goes on with the next one.
        Collect([&] { ReadConfig(load(ContentFiles::kConfig).root(), content.config); });
        // The clips lie beside the list: the parent of "sounds/sounds.json" under the data root is
        // its "sounds" folder.
        const std::filesystem::path soundsFile = dataRoot / ContentFiles::kSounds;
        Collect([&] {
            ReadSounds(load(ContentFiles::kSounds).root(), soundsFile.parent_path(),
                       content.audioLibrary);
        });
        Collect([&] { ReadCatalogue(load(ContentFiles::kCatalogue).root(), content.assets); });
        // Swaps each car item for a priced copy, so it has to stand after the catalogue and before
        // whatever takes over item pointers.
        Collect([&] {
            ReadEconomy(load(ContentFiles::kEconomy).root(), content.config.game, content.assets);
        });
        Collect([&] { ReadLevels(load(ContentFiles::kLevels).root(), content.assets); });
        Collect([&] {
            ReadEnvironments(load(ContentFiles::kEnvironments).root(), content.audioLibrary,
                             content.assets);
        });
        // Nations share the catalogue's item objects. Read before the economy, a nation whose item
        // is a car would hold on to the object without its price.
        Collect([&] { ReadNations(load(ContentFiles::kNations).root(), content.assets); });
        Collect([&] { ReadObstacles(load(ContentFiles::kObstacles).root(), content.assets); });
        // With a collector active a bad file need not throw out of this block, so its error list
        // has to be asked as well. The first error becomes the result, and the partly filled
        // content is dropped.
        if (const auto* collector = content::ErrorCollector::Active();
            collector && !collector->errors().empty())
            return {false, collector->errors().front()};
    } catch (const ContentError& error) {
        return {false, error.what()};
    }
    // Set only after all files have passed, so a refused load does not hand out content marked as
    // loaded.
    content.loaded = true;
    out = std::move(content);
    return {true, {}};
}

ContentLoadResult ReadContentFile(std::string_view file, std::string_view text,
                                  const std::filesystem::path& dataRoot, AuthoredContent& out) {
    const std::string label = (dataRoot / file).lexically_normal().string();
    // The copy brings along the content of the other files, against which references are checked.
    // It copies the item pointers but not the items, so readers must replace items and not change
    // them.
    AuthoredContent content = out;
    GameAssets& assets = content.assets;
    try {
        const JsonDocument doc = JsonDocument::Parse(text, label);
        const JsonValue root = doc.root();
        if (file == ContentFiles::kConfig) {
            // Starting from defaults keeps nothing of the earlier configuration. That also resets
            // the prices and rewards, which is why the economy is read again further down.
            content.config = {};
            ReadConfig(root, content.config);
        } else if (file == ContentFiles::kSounds) {
            content.audioLibrary = {};
            ReadSounds(root, (dataRoot / file).parent_path(), content.audioLibrary);
        } else if (file == ContentFiles::kCatalogue) {
            for (auto* items : {&assets.unlockableRealistCarScriptableArray,
                                &assets.unlockableRealistBodyScriptableArray,
                                &assets.unlockableRealistWheelScriptableArray,
                                &assets.unlockableRealistFlagScriptableArray,
                                &assets.unlockableRealistFxScriptableArray})
                items->clear();
            ReadCatalogue(root, assets);
        } else if (file == ContentFiles::kEconomy) {
            ReadEconomy(root, content.config.game, assets);
        } else if (file == ContentFiles::kLevels) {
            assets.shortLevels.clear();
            assets.LongLevels.clear();
            assets.captureLevels.clear();
            ReadLevels(root, assets);
        } else if (file == ContentFiles::kEnvironments) {
            // The environment, nation, obstacle and sound readers append to their lists; without
            // emptying these first, a second read would double the entries.
            assets.listEnviroRealist.clear();
            ReadEnvironments(root, content.audioLibrary, assets);
        } else if (file == ContentFiles::kNations) {
            assets.listNationInfos.clear();
            assets.listNationToSelectSprites.clear();
            ReadNations(root, assets);
        } else if (file == ContentFiles::kObstacles) {
            assets.obstacles.clear();
            ReadObstacles(root, assets);
        } else {
            // An unknown name is noticed only after the text was parsed, so malformed JSON is
            // reported first.
            return {false, label + ": expected the name of a content file of the loader"};
        }
        // The prices of a re-read configuration or catalogue come from the
        // economy as loading reads it; a mismatch is this file's.
        if (file == ContentFiles::kConfig || file == ContentFiles::kCatalogue) {
            const std::filesystem::path economy = dataRoot / ContentFiles::kEconomy;
            // The inner handler keeps the blame on the file being read: if a car's model was
            // renamed in the catalogue, economy.json on disk no longer fits, and the message
            // starts with the catalogue's label and quotes the economy's error.
            try {
                ReadEconomy(JsonDocument::Load(economy, economy.lexically_normal().string()).root(),
                            content.config.game, assets);
            } catch (const ContentError& error) {
                return {false,
                        label + ": expected content the economy table fits (" + error.what() + ")"};
            }
        }
    } catch (const ContentError& error) {
        return {false, error.what()};
    }
    out = std::move(content);
    return {true, {}};
}

// Fills the process-wide content in place; after a failure it is as it was before the call.
bool LoadContent(const std::filesystem::path& dataRoot) {
    const ContentLoadResult result = LoadContentInto(dataRoot, Authored());
    if (!result.ok) eng::LogError("The game's content cannot be loaded: " + result.error);
    return result.ok;
}

// A std::set gives the sorted result without repeats. The fields are listed by hand, so a template
// field added to the assets must be added here too, or its name will be missing from the result.
// Material and sprite names are not included.
std::vector<std::string> ReferencedTemplateNames(const AuthoredContent& content) {
    const GameAssets& a = content.assets;
    std::set<std::string> names;
    for (const NamedTemplate* t :
         {&a.randomLevel, &a.baseCarController, &a.opponentsPrefab, &a.tournamentOpponentsPrefab,
          &a.startLinePrefab, &a.checkpointPrefab, &a.fakeIdPrefab, &a.checkPointText,
          &a.bridgePrefab, &a.diamondPrefab, &a.podiumPrefab, &a.wheelTrailPrefab})
        AddTemplate(names, *t);
    for (const auto* list : {&a.shortLevels, &a.LongLevels, &a.captureLevels})
        for (const NamedTemplate& t : *list) AddTemplate(names, t);
    // get_if passes over body items, which hold a material, and trail effects that load nothing.
    for (int kind = 0; kind < kUnlockableContentTypeCount; ++kind)
        for (const auto& item : a.ItemsOf(static_cast<UnlockableContentType>(kind)))
            if (const auto* t = std::get_if<NamedTemplate>(&item->contentToLoad))
                AddTemplate(names, *t);
    for (const Enviro& e : a.listEnviroRealist) {
        for (const NamedTemplate* t : {&e.backgroundGO, &e.mudGO, &e.psDust, &e.waterfall2D})
            AddTemplate(names, *t);
        for (const NamedTemplate& t : e.listTrees) AddTemplate(names, t);
    }
    // The item of a nation is not visited, because ReadNations takes it from the catalogue lists
    // walked above.
    for (const NationInfo& n : a.listNationInfos) {
        AddTemplate(names, n.level);
        AddTemplate(names, n.flagPrefab);
    }
    for (const ObstacleSO& o : a.obstacles)
        for (const PrefabData& p : o.objectsDatas) AddTemplate(names, p.prefab);
    return {names.begin(), names.end()};
}

}  // namespace game
