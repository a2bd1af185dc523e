/*
 * Turns level JSON into range-checked LevelFileDef values. The readers work from the inside out,
 * curve, spawner, then level, and the first bad value throws a ContentError that ParseLevelFile
 * turns into a failed result. ReadLevelFolder does this for a sorted folder and also refuses
 * repeated level names. With an active ErrorCollector it carries on past bad files and fails at
 * the end; without one it returns at the first.
 */
#include "level/level_file.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "content/json_reader.h"

namespace game {
namespace {

using content::ContentError;
using content::JsonDocument;
using content::JsonObject;
using content::JsonValue;

constexpr std::array<std::string_view, 2> kLevelTypeNames = {"Classic", "Tournament"};

/// Keys without tangents get the slope of their neighbours (a smooth hill);
/// the ends keep a flat tangent so the start and the finish stay level.
void FillTangents(std::vector<eng::Keyframe>& keys, const std::vector<bool>& given) {
    const size_t n = keys.size();
    for (size_t i = 0; i < n; ++i) {
        if (given[i]) continue;
        float slope = 0.f;
        // Keys at times 0, 0.5 and 1 with values 0, 0.2 and 0.1 give the middle key (0.1 - 0) / (1
        // - 0) = 0.1. The first and last key lack a neighbour on one side and keep slope 0.
        if (i > 0 && i + 1 < n)
            slope = (keys[i + 1].value - keys[i - 1].value) / (keys[i + 1].time - keys[i - 1].time);
        keys[i].inTangent = keys[i].outTangent = slope;
    }
}

// Reads the keys in file order and notes for each whether its tangents were authored. The missing
// ones are filled only after the loop, because a slope needs the key that follows.
eng::Curve ReadCurve(const JsonValue& v) {
    const auto entries = v.Array();
    if (entries.empty())
        v.Fail(
            "at least one key {\"time\", \"value\"} (a ground curve without keys has no ground)");
    std::vector<eng::Keyframe> keys;
    std::vector<bool> given;
    // Starts below any finite time so that the first key passes the order test.
    float last = -eng::kInfinity;
    for (const JsonValue& entry : entries) {
        JsonObject o = entry.Object();
        eng::Keyframe key;
        const JsonValue time = o["time"];
        key.time = time.Float();
        // Equal times are refused too, which keeps the divisor in FillTangents above zero.
        if (key.time <= last) time.Fail("keys in increasing time order");
        if (key.time < 0.f || key.time > 1.f)
            time.Fail("a curve time within [0, 1] (0 = track start, 1 = its end)");
        last = key.time;
        const JsonValue value = o["value"];
        key.value = value.Float();
        if (key.value < -0.5f || key.value > 1.f)
            value.Fail("a height within [-0.5, 1] of yScale (the ceiling box lies above 1.25)");
        const auto in = o.Optional("inTangent");
        const auto out = o.Optional("outTangent");
        // One flag per key records authored tangents, so a key with just one of the two could not
        // be represented.
        if (in.has_value() != out.has_value())
            entry.Fail("both inTangent and outTangent, or neither");
        if (in) {
            key.inTangent = in->Float();
            key.outTangent = out->Float();
        }
        given.push_back(in.has_value());
        o.Finish();
        keys.push_back(key);
    }
    FillTangents(keys, given);
    return eng::Curve(std::move(keys));
}

// Checks the placement values that later code divides by or measures against: xScale is the
// divisor in GroundY and, with xOffset, sets the range for TrackX.
EnviroSpawnerDef ReadSpawner(JsonObject o) {
    EnviroSpawnerDef def;
    def.curve = ReadCurve(o["curve"]);
    const JsonValue subdivisions = o["nbSubDiv"];
    def.nbSubDiv = subdivisions.Int32();
    if (def.nbSubDiv < 11 || def.nbSubDiv > 100000)
        subdivisions.Fail("from 11 to 100000 subdivisions (trees are drawn from the first n - 10)");
    def.xOffset = o["xOffset"].Float();
    def.yOffset = o["yOffset"].Float();
    const JsonValue xScale = o["xScale"];
    def.xScale = xScale.Float();
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // lengths.
    if (!(def.xScale > 0.f)) xScale.Fail("a track length above 0");
    const JsonValue yScale = o["yScale"];
    def.yScale = yScale.Float();
    if (!(def.yScale > 0.f)) yScale.Fail("a height scale above 0");
    // Without this member the default from EnviroSpawnerDef stays.
    if (auto width = o.Optional("width")) def.width = width->Float();
    def.nbTrees = o["nbTrees"].Int32In(0, 10000);
    o.Finish();
    return def;
}

// Reads a world x and accepts both ends of the track: xOffset 10 with xScale 200 allows 10 to 210.
// The text in what only completes the message.
float TrackX(const JsonValue& v, const EnviroSpawnerDef& s, const char* what) {
    const float x = v.Float();
    if (x < s.xOffset || x > s.xOffset + s.xScale)
        v.Fail(std::string("a world x on the track (") + std::to_string(s.xOffset) + " to " +
               std::to_string(s.xOffset + s.xScale) + ") for " + what);
    return x;
}

LevelFileDef ReadLevel(JsonObject o, const std::string& label) {
    LevelFileDef def;
    def.file = label;
    def.name = o["name"].NonEmptyString();
    def.levelType = o["levelType"].Enum<LevelType>(kLevelTypeNames);
    def.enviroType = o["enviroType"].Enum<EnviroType>(kEnviroTypeNames);
    // Must come before every position below, since the start, finish, checkpoints, diamonds and
    // patterns are all checked against this spawner's offset and scale.
    def.spawner = ReadSpawner(o["spawner"].Object());
    {
        const JsonValue start = o["vehicleSpawner"];
        const eng::Vec2 v = start.Vec2();
        if (v.x < def.spawner.xOffset + 1.f || v.x > def.spawner.xOffset + def.spawner.xScale)
            start.Fail("[x, height above the ground] with x at least 1 unit into the track");
        // The upper limit grows with the terrain: a yScale of 20 allows heights from 1 to 0.2 × 20
        // + 5 = 9.
        if (v.y < 1.f || v.y > 0.2f * def.spawner.yScale + 5.f)
            start.Fail(
                "a start height between 1 and 0.2 × yScale + 5 units above the ground (the ray "
                "must start "
                "below the ceiling)");
        def.vehicleSpawner = v;
    }
    const JsonValue finish = o["finishX"];
    def.finishX = TrackX(finish, def.spawner, "the finish");
    // The finish has to lie strictly after the start, because progress along the level is measured
    // as a fraction of the distance between them.
    if (def.finishX <= def.vehicleSpawner.x) finish.Fail("a finish x beyond the car start");
    for (const JsonValue& c : o["checkpoints"].Array())
        def.checkpoints.push_back(TrackX(c, def.spawner, "a checkpoint"));
    for (const JsonValue& d : o["diamonds"].Array()) {
        const eng::Vec2 v = d.Vec2();
        // The x is wrapped as its own child value so that a range failure points at element 0
        // instead of the whole pair. The height gets no range check here.
        const JsonValue x = d.Child(d.raw()[0], "0");
        TrackX(x, def.spawner, "a diamond");
        def.diamonds.push_back(v);
    }
    if (auto patterns = o.Optional("patterns")) {
        for (const JsonValue& entry : patterns->Array()) {
            JsonObject p = entry.Object();
            LevelFileDef::PatternPlacement placement;
            placement.index = p["index"].Int32In(0, 100000);
            placement.x = TrackX(p["x"], def.spawner, "a pattern");
            p.Finish();
            def.patterns.push_back(placement);
        }
    }
    o.Finish();
    return def;
}

}  // namespace

// Maps world x to curve time, then scales the curve's value back to world height. With xOffset 10,
// xScale 200, yOffset -2 and yScale 20, x = 60 is time 0.25; a curve value of 0.5 there gives -2 +
// 10 = 8.
float LevelFileDef::GroundY(float x) const {
    const float t = (x - spawner.xOffset) / spawner.xScale;
    return spawner.yOffset + spawner.curve.Evaluate(t) * spawner.yScale;
}

// Content errors do not leave this function: they come back as ok = false with the message and no
// levels. On success the list holds exactly one level.
LevelFileResult ParseLevelFile(std::string_view text, const std::string& label) {
    LevelFileResult result;
    try {
        const JsonDocument doc = JsonDocument::Parse(text, label);
        result.levels.push_back(ReadLevel(doc.root().Object(), label));
    } catch (const ContentError& error) {
        result.error = error.what();
        result.levels.clear();
        return result;
    }
    result.ok = true;
    return result;
}

LevelFileResult ReadLevelFolder(const std::filesystem::path& folder) {
    LevelFileResult result;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // A folder that cannot be opened gives an empty iteration and sets the error code, so the
    // failure has to be told apart from an empty folder here.
    if (error) {
        result.error = folder.lexically_normal().string() + ": expected a folder of level files (" +
                       error.message() + ")";
        return result;
    }
    // Directory iteration has no specified order. Sorting makes the level order repeatable, and
    // also which of two files with the same name counts as the duplicate.
    std::sort(files.begin(), files.end());
    std::map<std::string, std::string> definedIn;
    for (const auto& file : files) {
        const std::string label = file.lexically_normal().string();
        // A checking run notes each bad file and goes on with the next.
        content::ErrorCollector* collector = content::ErrorCollector::Active();
        LevelFileResult one;
        try {
            one = ParseLevelFile(content::ReadContentText(file, label), label);
        } catch (const ContentError& problem) {
            one.error = problem.what();
        }
        if (!one.ok) {
            if (!collector) return one;
            collector->Add(one.error);
            continue;
        }
        for (LevelFileDef& def : one.levels) {
            // emplace leaves an existing entry alone, so on a clash it->second still names the
            // file that defined the level first. The key is a copy, which lets def be moved into
            // the result afterwards.
            auto [it, inserted] = definedIn.emplace(def.name, label);
            if (!inserted) {
                result.error = label +
                               ": /name: expected a level name not used by another file (\"" +
                               def.name + "\" is also defined in " + it->second + ")";
                if (!collector) return result;
                collector->Add(result.error);
                continue;
            }
            result.levels.push_back(std::move(def));
        }
    }
    // Looks at everything in the active collector, so errors added outside this function also make
    // the read fail. The levels read so far stay in the result, but ok remains false.
    if (const auto* collector = content::ErrorCollector::Active();
        collector && !collector->errors().empty()) {
        result.error = collector->errors().front();
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace game
