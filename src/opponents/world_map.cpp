/*
 * Turns a JSON file of longitude and latitude outlines into a checked map and holds the one map in
 * use. LoadWorldMap walks the file, while LonLat, Outline and OutlineProblem check and project
 * each shape; the first fault is thrown as a Problem and becomes the error text. The size must be
 * read before any outline, because Project scales by it. Loading does not publish the result:
 * SetLoadedWorldMap does, and LoadedWorldMap reads it back.
 */
#include "opponents/world_map.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/game_assets.h"

namespace game {

namespace {

using Json = nlohmann::json;

// Thrown by the parsing helpers and caught in LoadWorldMap. It does not derive from
// std::exception, so the helpers must be called inside that try block. An empty where stands for
// the document's root.
struct Problem {
    std::string where;
    std::string what;
};

// Positive when b points to the left of a, negative to the right, 0 when they are parallel.
float Cross(eng::Vec2 a, eng::Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

/// Whether segments ab and cd cross or touch.
bool SegmentsMeet(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c, eng::Vec2 d) {
    // Each pair tells on which sides of one segment the ends of the other lie. For (0,0)-(2,0) and
    // (1,-1)-(1,1) they are -2, 2 and 2, -2: opposite signs in both pairs, so the segments cross.
    const float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
    const float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    // Handles what the sign test leaves out: an end that lies exactly on the other segment's line
    // counts as touching if it also falls within that segment's bounding box.
    auto onSegment = [](eng::Vec2 p, eng::Vec2 q, eng::Vec2 r, float cross) {
        return cross == 0.f && std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) &&
               std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
    };
    return onSegment(a, b, c, d1) || onSegment(a, b, d, d2) || onSegment(c, d, a, d3) ||
           onSegment(c, d, b, d4);
}

// Shoelace sum, positive for a counterclockwise outline. j trails i by one and starts at the last
// point, which closes the polygon. For an empty list j wraps, but the loop never runs and the area
// is 0.
float SignedArea(const std::vector<eng::Vec2>& p) {
    float area = 0.f;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) area += Cross(p[j], p[i]);
    return area * 0.5f;
}

bool Inside(const std::vector<eng::Vec2>& p, eng::Vec2 q) {
    bool in = false;
    // Counts the edges crossed by a ray from q towards +x; an odd number means inside. The y test
    // passes only if the edge's ends lie on different sides of q, so horizontal edges are skipped
    // and the division cannot be by zero.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > q.y) != (p[j].y > q.y) &&
            q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    return in;
}

// Needs an outline with area, since it divides by it; Outline has already refused the others. The
// drawing direction does not matter, as the sign of the area cancels out. For a bent shape the
// result can lie outside the polygon.
eng::Vec2 Centroid(const std::vector<eng::Vec2>& p) {
    const float a = SignedArea(p);
    eng::Vec2 c{0.f};
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        c += (p[j] + p[i]) * Cross(p[j], p[i]);
    return c / (6.f * a);
}

eng::Vec2 LonLat(const Json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw Problem{where, "expected [longitude, latitude]"};
    const float lon = v[0].get<float>(), lat = v[1].get<float>();
    if (!std::isfinite(lon) || !std::isfinite(lat) || lon < -180.f || lon > 180.f || lat < -90.f ||
        lat > 90.f)
        throw Problem{where, "expected a longitude in [-180, 180] and a latitude in [-90, 90]"};
    return {lon, lat};
}

// Projects the points first and checks them afterwards, so the polygon tests work in map
// coordinates. The index added to the path lets an error name the exact point.
std::vector<eng::Vec2> Outline(const WorldMap& map, const Json& v, const std::string& where) {
    if (!v.is_array()) throw Problem{where, "expected a list of [longitude, latitude] points"};
    std::vector<eng::Vec2> points;
    for (size_t i = 0; i < v.size(); ++i)
        points.push_back(map.Project(LonLat(v[i], where + "/" + std::to_string(i))));
    const std::string problem = OutlineProblem(points);
    if (!problem.empty()) throw Problem{where, problem};
    return points;
}

// Built on first use, so it does not depend on the order in which static objects are set up.
// Setting a new map assigns into this same object, so references handed out earlier see the new
// content.
WorldMap& Loaded() {
    static WorldMap map;
    return map;
}

}  // namespace

eng::Vec2 WorldMap::Project(eng::Vec2 lonLat) const {
    // At the default size of 2000 by 1000, longitude 90 and latitude 45 give (500, 250), and the
    // map spans -1000 to 1000 by -500 to 500.
    return {lonLat.x / 360.f * size.x, lonLat.y / 180.f * size.y};
}

const MapTerritory* WorldMap::TerritoryOf(int nation) const {
    for (const MapTerritory& t : territories)
        if (t.nation == nation) return &t;
    return nullptr;
}

std::string OutlineProblem(const std::vector<eng::Vec2>& p) {
    const size_t n = p.size();
    if (n < 3) return "an outline needs at least three points, it has " + std::to_string(n);
    // Runs before the edge test so that a repeated point is reported as such. An outline closes by
    // itself: writing the first point again at the end is refused here.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (p[i] == p[j])
                return "points " + std::to_string(i) + " and " + std::to_string(j) +
                       " are the same place";
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a corner; only the others may not meet.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            // The modulo makes the last edge return to point 0. For (0,0), (2,2), (2,0), (0,2),
            // edge 0-1 meets edge 2-3.
            if (SegmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n]))
                return "the outline crosses itself: edge " + std::to_string(i) + "-" +
                       std::to_string((i + 1) % n) + " meets edge " + std::to_string(j) + "-" +
                       std::to_string((j + 1) % n);
        }
    }
    // Catches three points on one line: a triangle has only neighbouring edges, so the test above
    // never compares any of them.
    if (std::abs(SignedArea(p)) < 1e-3f) return "the outline encloses no area";
    return {};
}

bool LoadWorldMap(const std::filesystem::path& file, const GameAssets& assets, WorldMap& out,
                  std::string& error) {
    const std::string name = file.lexically_normal().string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = name + ": cannot be read (the tournament's world map)";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Filled locally and moved to out only at the end, so a failed load leaves the caller's map as
    // it was.
    WorldMap map;
    try {
        const Json root = Json::parse(text.str());
        if (!root.is_object()) throw Problem{"", "expected {size, land, territories}"};
        // Optional; without it the default size stays. It has to come before land and territories,
        // whose points are projected with it.
        if (root.contains("size")) {
            const Json& s = root["size"];
            if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number() ||
                !(s[0].get<float>() > 0.f) || !(s[1].get<float>() > 0.f))
                throw Problem{"/size", "expected [width, height] of positive reference pixels"};
            map.size = {s[0].get<float>(), s[1].get<float>()};
        }
        if (root.contains("land")) {
            const Json& land = root["land"];
            if (!land.is_array()) throw Problem{"/land", "expected a list of outlines"};
            for (size_t i = 0; i < land.size(); ++i)
                map.land.push_back(Outline(map, land[i], "/land/" + std::to_string(i)));
        }
        // contains must be asked first: reading a missing key of a const JSON object is undefined.
        if (!root.contains("territories") || !root["territories"].is_array())
            throw Problem{"/territories", "expected a list of {flag, outline}"};
        const Json& list = root["territories"];
        std::set<int> seen;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string where = "/territories/" + std::to_string(i);
            const Json& o = list[i];
            if (!o.is_object() || !o.contains("flag") || !o["flag"].is_string())
                throw Problem{where, "expected {flag, outline} naming a nation's flagSprite"};
            MapTerritory t;
            t.flag = o["flag"].get<std::string>();
            // The loop does not stop at a match, so the last nation with this flag wins. If two
            // nations shared a flag, the first would never be seen and the check after the loop
            // would refuse the file.
            for (size_t k = 0; k < assets.listNationInfos.size(); ++k)
                if (assets.listNationInfos[k].flagSprite.name == t.flag)
                    t.nation = static_cast<int>(k);
            if (t.nation < 0)
                throw Problem{where + "/flag",
                              "no nation of the nation list has the flag \"" + t.flag + "\""};
            if (!seen.insert(t.nation).second)
                throw Problem{where + "/flag",
                              "a second territory of the nation \"" + t.flag + "\""};
            if (!o.contains("outline")) throw Problem{where, "expected an outline"};
            t.outline = Outline(map, o["outline"], where + "/outline");
            if (o.contains("label")) {
                t.label = map.Project(LonLat(o["label"], where + "/label"));
            } else {
                t.label = Centroid(t.outline);
            }
            // Holds for written and computed labels alike. A centroid that falls outside a bent
            // outline is refused, and the file then has to give a label.
            if (!Inside(t.outline, t.label))
                throw Problem{where + (o.contains("label") ? "/label" : ""),
                              "the flag's place lies outside the outline (give a label inside it)"};
            map.territories.push_back(std::move(t));
        }
        // With the duplicate test above, this gives each nation exactly one territory.
        for (size_t k = 0; k < assets.listNationInfos.size(); ++k)
            if (!seen.count(static_cast<int>(k)))
                throw Problem{"/territories", "the nation " + std::to_string(k) + " (\"" +
                                                  assets.listNationInfos[k].flagSprite.name +
                                                  "\") has no territory"};
        // The file may list territories in any order. As each nation occurs once, entry i belongs
        // to nation i after the sort.
        std::sort(map.territories.begin(), map.territories.end(),
                  [](const MapTerritory& a, const MapTerritory& b) { return a.nation < b.nation; });
    } catch (const Json::exception& e) {
        error = name + ": not valid JSON (" + e.what() + ")";
        return false;
    } catch (const Problem& p) {
        error = name + ": " + (p.where.empty() ? "/" : p.where) + ": " + p.what;
        return false;
    }
    out = std::move(map);
    return true;
}

const WorldMap& LoadedWorldMap() {
    return Loaded();
}

void SetLoadedWorldMap(WorldMap map) {
    Loaded() = std::move(map);
}

}  // namespace game
