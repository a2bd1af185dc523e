/*
 * Keeps one level twice over, as a parsed JSON document that the readers query and as the exact
 * text that is saved. An edit copies the document, changes the copy and hands it to Apply, which
 * stores the old text for undo and swaps both forms together. Undo and Redo go the other way: they
 * take a stored text and parse it again. Refresh must follow every change of the document, since
 * the key lookups and GroundY read the curve from a cache. Save writes the text only after Check
 * has accepted it.
 */
#include "tools/level_editor_model.h"

#include <algorithm>
#include <cmath>

#include "engine/core/curve.h"
#include "engine/platform/atomic_file.h"
#include "level/level_file.h"

namespace game {
namespace {

// AddKey refuses a key closer than this to a neighbour, and MoveKey stops a dragged key this far
// short of one.
constexpr float kMinKeyGap = 1e-4f;  // curve time between neighbouring keys

// The ordered JSON type keeps members in file order, so an edit does not shuffle the file. An
// opened file keeps its own layout until the first edit; from then on the text has this two-space
// form with a final newline.
std::string Dump(const nlohmann::ordered_json& doc) {
    return doc.dump(2) + "\n";
}

// The fallback covers a missing member, a member that is not a number, and a `j` that is not an
// object, since find then returns end().
float Number(const nlohmann::ordered_json& j, const char* key, float fallback) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

}  // namespace

bool LevelEditorModel::Open(const std::filesystem::path& path, std::string& error) {
    const eng::FileRead read = eng::AtomicFile::Read(path);
    if (!read.ok()) {
        error = path.string() + ": " +
                (read.status == eng::ReadStatus::Missing    ? "there is no such file"
                 : read.status == eng::ReadStatus::TooLarge ? "the file is too large for a level"
                                                            : "the file cannot be read");
        return false;
    }
    return OpenText(read.bytes, path, error);
}

bool LevelEditorModel::OpenText(std::string text, const std::filesystem::path& path,
                                std::string& error) {
    // The level reader goes first because its message is the useful one. No member is touched
    // until both parses have succeeded, so a failed open leaves the earlier document and its
    // history in place.
    const LevelFileResult parsed = ParseLevelFile(text, path.string());
    if (!parsed.ok) {
        error = parsed.error;
        return false;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // test catches.
    m_doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (m_doc.is_discarded() || !m_doc.is_object()) {
        error = path.string() + ": expected a JSON object";
        return false;
    }
    m_path = path;
    m_text = std::move(text);
    m_savedText = m_text;
    // The stored texts belong to the previous document; undoing into them would bring back another
    // level.
    m_undo.clear();
    m_redo.clear();
    Refresh();
    return true;
}

// Cache index i must equal the key's index in the JSON array, because MoveKey and RemoveKey use it
// for both. A key without a proper number therefore reads as 0 and is not skipped.
void LevelEditorModel::Refresh() {
    m_curveCache.clear();
    const auto& curve = spawner()["curve"];
    for (const auto& k : curve)
        m_curveCache.push_back({Number(k, "time", 0.f), Number(k, "value", 0.f)});
}

// The fallback holds an empty curve so that Refresh can index "curve" without a test; indexing a
// const document does not create a missing member.
const nlohmann::ordered_json& LevelEditorModel::spawner() const {
    static const nlohmann::ordered_json empty =
        nlohmann::ordered_json::object({{"curve", nlohmann::ordered_json::array()}});
    const auto it = m_doc.find("spawner");
    return it != m_doc.end() && it->is_object() ? *it : empty;
}

std::string LevelEditorModel::levelName() const {
    const auto it = m_doc.find("name");
    return it != m_doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int LevelEditorModel::keyCount() const {
    return static_cast<int>(m_curveCache.size());
}
eng::Vec2 LevelEditorModel::key(int i) const {
    // at() throws on an index out of range; a negative one turns into a huge size_t and throws
    // too.
    return m_curveCache.at(static_cast<size_t>(i));
}

// With xOffset 10 and xScale 200, time 0.5 lands at world x 110. Missing members mean offset 0 and
// scale 1.
eng::Vec2 LevelEditorModel::ToWorld(eng::Vec2 c) const {
    const auto& s = spawner();
    return {Number(s, "xOffset", 0.f) + c.x * Number(s, "xScale", 1.f),
            Number(s, "yOffset", 0.f) + c.y * Number(s, "yScale", 1.f)};
}

eng::Vec2 LevelEditorModel::ToCurve(eng::Vec2 w) const {
    const auto& s = spawner();
    const float xs = Number(s, "xScale", 1.f), ys = Number(s, "yScale", 1.f);
    // A zero scale is replaced by 1 to avoid dividing by zero, so in that case this is not the
    // inverse of ToWorld.
    return {(w.x - Number(s, "xOffset", 0.f)) / (xs != 0.f ? xs : 1.f),
            (w.y - Number(s, "yOffset", 0.f)) / (ys != 0.f ? ys : 1.f)};
}

// Builds the curve anew from the cached keys on each call, so the cost grows with the key count.
// The zeros only fill the unused half of each point.
float LevelEditorModel::GroundY(float worldX) const {
    eng::Curve curve;
    for (const eng::Vec2& k : m_curveCache) curve.AddKey(k.x, k.y);
    return ToWorld({0.f, curve.Evaluate(ToCurve({worldX, 0.f}).x)}).y;
}

float LevelEditorModel::finishX() const {
    return Number(m_doc, "finishX", 0.f);
}

// Entries that are not numbers are skipped, so an index into this list is not always an index into
// the JSON array. RemoveNear walks the document itself for that reason.
std::vector<float> LevelEditorModel::checkpoints() const {
    std::vector<float> out;
    if (const auto it = m_doc.find("checkpoints"); it != m_doc.end() && it->is_array())
        for (const auto& x : *it)
            if (x.is_number()) out.push_back(x.get<float>());
    return out;
}

std::vector<eng::Vec2> LevelEditorModel::diamonds() const {
    std::vector<eng::Vec2> out;
    if (const auto it = m_doc.find("diamonds"); it != m_doc.end() && it->is_array())
        for (const auto& d : *it)
            if (d.is_array() && d.size() == 2 && d[0].is_number() && d[1].is_number())
                out.push_back({d[0].get<float>(), d[1].get<float>()});
    return out;
}

std::vector<eng::Vec2> LevelEditorModel::patterns() const {
    std::vector<eng::Vec2> out;
    if (const auto it = m_doc.find("patterns"); it != m_doc.end() && it->is_array())
        for (const auto& p : *it)
            if (p.is_object()) out.push_back({Number(p, "index", 0.f), Number(p, "x", 0.f)});
    return out;
}

// Distance is measured in world units, after scaling. A key exactly at the radius counts, and on a
// tie the later key wins.
int LevelEditorModel::KeyNear(eng::Vec2 world, float radius) const {
    int best = -1;
    float bestDistance = radius;
    for (int i = 0; i < keyCount(); ++i) {
        const eng::Vec2 k = ToWorld(key(i));
        const float d = std::hypot(k.x - world.x, k.y - world.y);
        if (d <= bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

bool LevelEditorModel::Apply(nlohmann::ordered_json next) {
    std::string text = Dump(next);
    // An edit that gives the same text, such as a key dropped where it was, leaves no undo step
    // and keeps the redo list.
    if (text == m_text) return false;
    m_undo.push_back(std::move(m_text));
    // The redo texts continue from a state that this edit has just left behind.
    m_redo.clear();
    m_text = std::move(text);
    m_doc = std::move(next);
    Refresh();
    return true;
}

bool LevelEditorModel::MoveKey(int i, eng::Vec2 c) {
    const int n = keyCount();
    // JSON has no infinity or NaN and the library would write null for them, so they are refused
    // here and in the other edits that take coordinates.
    if (i < 0 || i >= n || !std::isfinite(c.x) || !std::isfinite(c.y)) return false;
    float t = c.x;
    if (i == 0 || i == n - 1) {
        t = key(i).x;  // the ends keep their times
    } else {
        // Between neighbours at 0.2 and 0.4 the time is held within 0.2001 and 0.3999, so keys
        // never swap places and index i stays valid during a drag.
        t = std::clamp(t, key(i - 1).x + kMinKeyGap, key(i + 1).x - kMinKeyGap);
    }
    nlohmann::ordered_json next = m_doc;
    auto& k = next["spawner"]["curve"][static_cast<size_t>(i)];
    // The library stores doubles, so a float 0.1 is written as 0.10000000149011612.
    k["time"] = t;
    k["value"] = c.y;
    return Apply(std::move(next));
}

int LevelEditorModel::AddKey(eng::Vec2 c) {
    const int n = keyCount();
    if (n < 2 || !std::isfinite(c.x) || !std::isfinite(c.y)) return -1;
    if (c.x <= key(0).x + kMinKeyGap || c.x >= key(n - 1).x - kMinKeyGap) return -1;
    // With keys at 0, 0.3 and 1, a new time of 0.5 passes index 1 and stops at 2, where the key is
    // inserted. The range test above ensures that both neighbours exist.
    int at = 1;
    while (at < n && key(at).x < c.x) ++at;
    if (c.x - key(at - 1).x < kMinKeyGap || key(at).x - c.x < kMinKeyGap) return -1;
    nlohmann::ordered_json next = m_doc;
    auto& curve = next["spawner"]["curve"];
    curve.insert(curve.begin() + at, nlohmann::ordered_json{{"time", c.x}, {"value", c.y}});
    return Apply(std::move(next)) ? at : -1;
}

bool LevelEditorModel::RemoveKey(int i) {
    const int n = keyCount();
    // With three keys only index 1 can go; with two, none can.
    if (i <= 0 || i >= n - 1) return false;
    nlohmann::ordered_json next = m_doc;
    auto& curve = next["spawner"]["curve"];
    curve.erase(curve.begin() + i);
    return Apply(std::move(next));
}

bool LevelEditorModel::AddCheckpoint(float worldX) {
    if (!std::isfinite(worldX)) return false;
    nlohmann::ordered_json next = m_doc;
    // Indexing creates a missing member as null, which the next line turns into an empty array.
    auto& list = next["checkpoints"];
    if (!list.is_array()) list = nlohmann::ordered_json::array();
    auto at = list.begin();
    while (at != list.end() && at->is_number() && at->get<float>() < worldX) ++at;
    // Adding 150 to 100 and 200 puts it between them. An equal value is not refused; it goes in
    // front of the one already there.
    list.insert(at, worldX);  // in track order
    return Apply(std::move(next));
}

bool LevelEditorModel::AddDiamond(float worldX, float height) {
    if (!std::isfinite(worldX) || !std::isfinite(height)) return false;
    nlohmann::ordered_json next = m_doc;
    auto& list = next["diamonds"];
    if (!list.is_array()) list = nlohmann::ordered_json::array();
    // Two numbers in braces become the JSON array [x, height]. New diamonds go at the end, in no
    // track order.
    list.push_back({worldX, height});
    return Apply(std::move(next));
}

bool LevelEditorModel::AddPattern(int poolIndex, float worldX) {
    // Only negative indices are refused here; the upper end is left to Check, which knows the pool
    // size.
    if (poolIndex < 0 || !std::isfinite(worldX)) return false;
    nlohmann::ordered_json next = m_doc;
    auto& list = next["patterns"];
    if (!list.is_array()) list = nlohmann::ordered_json::array();
    list.push_back({{"index", poolIndex}, {"x", worldX}});
    return Apply(std::move(next));
}

// Only the distance along the track counts, so a diamond's height plays no part. On a tie the
// entry later in the list is removed.
bool LevelEditorModel::RemoveNear(Kind kind, float worldX, float radius) {
    const char* member = kind == Kind::Checkpoint ? "checkpoints"
                         : kind == Kind::Diamond  ? "diamonds"
                                                  : "patterns";
    const auto it = m_doc.find(member);
    if (it == m_doc.end() || !it->is_array()) return false;
    int best = -1;
    float bestDistance = radius;
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& e = (*it)[i];
        float x = 0.f;
        if (kind == Kind::Checkpoint && e.is_number())
            x = e.get<float>();
        else if (kind == Kind::Diamond && e.is_array() && !e.empty() && e[0].is_number())
            x = e[0].get<float>();
        else if (kind == Kind::Pattern && e.is_object())
            x = Number(e, "x", 0.f);
        else
            continue;
        if (std::fabs(x - worldX) <= bestDistance) {
            bestDistance = std::fabs(x - worldX);
            best = static_cast<int>(i);
        }
    }
    if (best < 0) return false;
    nlohmann::ordered_json next = m_doc;
    // The index found in the current document also fits its copy; the iterator above does not, as
    // it belongs to the old one.
    next[member].erase(next[member].begin() + best);
    return Apply(std::move(next));
}

bool LevelEditorModel::Undo() {
    if (m_undo.empty()) return false;
    m_redo.push_back(std::move(m_text));
    m_text = std::move(m_undo.back());
    m_undo.pop_back();
    // Each stored text was either accepted on opening or produced by Dump, so it parses again.
    m_doc = nlohmann::ordered_json::parse(m_text, nullptr, false);
    Refresh();
    return true;
}

bool LevelEditorModel::Redo() {
    if (m_redo.empty()) return false;
    m_undo.push_back(std::move(m_text));
    m_text = std::move(m_redo.back());
    m_redo.pop_back();
    m_doc = nlohmann::ordered_json::parse(m_text, nullptr, false);
    Refresh();
    return true;
}

std::string LevelEditorModel::Check() const {
    const LevelFileResult parsed = ParseLevelFile(m_text, m_path.string());
    if (!parsed.ok) return parsed.error;
    // A pool of 12 accepts indices 0 to 11. The sign is tested before the cast, which would turn
    // -0.5 into a valid 0.
    if (m_poolSize > 0) {
        const auto pats = patterns();
        for (size_t i = 0; i < pats.size(); ++i)
            if (pats[i].x < 0.f || static_cast<int>(pats[i].x) >= m_poolSize)
                return m_path.string() + ": /patterns/" + std::to_string(i) +
                       "/index: expected an index into the obstacle pattern pool (0 to " +
                       std::to_string(m_poolSize - 1) + ")";
    }
    return {};
}

bool LevelEditorModel::Save(std::string& error) {
    error = Check();
    if (!error.empty()) return false;
    // Tested before writing so that the user learns the real obstacle and not just that writing
    // failed.
    if (eng::AtomicFile::IsBlockedByNonFile(m_path)) {
        error =
            m_path.string() + ": a folder stands where the level file belongs; nothing was saved";
        return false;
    }
    if (!eng::AtomicFile::Write(m_path, m_text, eng::AtomicFile::Backup::Keep)) {
        error = m_path.string() +
                ": the file cannot be written (is its folder writable?); the file "
                "on disk is unchanged and the edits are still open";
        return false;
    }
    // Set only after a successful write, so modified() stays true when saving fails. The undo
    // history survives a save, and stepping back past it makes the level modified again.
    m_savedText = m_text;
    return true;
}

}  // namespace game
