/*
 * Runs the level editor as an immediate-mode window: each pass of one loop draws the palette, the
 * canvas and the status line and applies the input to the model. The model owns the level
 * document, the undo history and saving; this code holds only view state, such as the tool,
 * camera, drag and status text. Mouse positions pass through View into world coordinates, and for
 * keys on through the model into curve coordinates. A test drive writes the edited level into a
 * temporary copy of the content and starts the game there as a separate process, leaving the
 * level's own file alone.
 */
#include "tools/level_editor.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/debug_ui/debug_ui.h"
#include "engine/platform/atomic_file.h"
#include "tools/level_editor_model.h"

// POSIX leaves this declaration to the program; it hands the editor's own environment on to the
// test drive.
extern char** environ;

namespace game {
namespace {

// The action of a left click on the canvas; exactly one tool is active at a time.
enum class Tool { MoveKeys, AddKey, RemoveKey, Checkpoint, Diamond, Pattern, RemovePlacement };

// An entry's position in the pool is the index a placed pattern refers to, so entries must stay in
// file order with none left out.
struct PatternEntry {
    std::string label;   ///< index and element names
    float length = 8.f;  ///< world units of ground the pattern lays
};

// Builds the palette's list from the obstacle file. A file that cannot be read or parsed, or that
// holds no list, gives an empty pool, and the editor still opens.
std::vector<PatternEntry> ReadPatternPool(const std::filesystem::path& contentDir) {
    std::vector<PatternEntry> pool;
    const eng::FileRead read = eng::AtomicFile::Read(contentDir / "obstacles.json");
    if (!read.ok()) return pool;
    // With exceptions off, broken text gives a discarded value, which is neither object nor array,
    // so it ends at the array test below.
    const nlohmann::json j = nlohmann::json::parse(read.bytes, nullptr, false);
    // The list may be the whole document or sit under one of two keys; if both keys hold arrays,
    // the later one, "patterns", is used.
    const nlohmann::json* list = &j;
    if (j.is_object()) {
        for (const char* key : {"obstacles", "patterns"})
            if (j.contains(key) && j[key].is_array()) list = &j[key];
    }
    if (!list->is_array()) return pool;
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& e = (*list)[i];
        // A pattern is named by its elements, in order, without repeats.
        std::string names;
        if (e.is_object() && e.contains("objectsDatas") && e["objectsDatas"].is_array())
            for (const auto& piece : e["objectsDatas"]) {
                // A piece without a text "prefab" adds nothing to the label, but its pattern keeps
                // its place in the pool.
                if (!piece.is_object() || !piece.contains("prefab") || !piece["prefab"].is_string()) continue;
                std::string name = piece["prefab"].get<std::string>();
                // The common prefix is nine characters long and is cut to keep labels short:
                // "Obstacle_Ramp" would show as "Ramp".
                if (name.rfind("Obstacle_", 0) == 0) name = name.substr(9);
                if (names.find(name) != std::string::npos) continue;
                names += (names.empty() ? "" : ", ") + name;
            }
        float length = 8.f;
        // The time of the curve's last key is taken as the length, with a minimum of 1 so the
        // pattern stays visible on the canvas: 12.5 stays 12.5, 0.4 becomes 1. Without a usable
        // curve the length stays 8.
        if (e.is_object() && e.contains("curve") && e["curve"].is_array() && !e["curve"].empty()) {
            const auto& last = e["curve"].back();
            if (last.is_object() && last.contains("time") && last["time"].is_number())
                length = std::max(1.f, last["time"].get<float>());
        }
        // Malformed entries are added too, as "pattern", because skipping one would shift the
        // index of those after it.
        pool.push_back({std::to_string(i) + ": " + (names.empty() ? std::string("pattern") : names), length});
    }
    return pool;
}

/// The world shown by the canvas: centre and pixels per world unit.
struct View {
    // These starting values hold until the editor places the camera over the opened level; scale
    // changes with the mouse wheel.
    float cx = 40.f, cy = 10.f, scale = 8.f;
    // Screen position and size of the canvas, refreshed in each frame before the conversions are
    // used.
    ImVec2 origin, size;
    // The canvas middle shows (cx, cy). World y grows upwards and screen y downwards, hence the
    // minus sign: with cx 40 and scale 8, world x 45 lies 40 pixels right of the middle.
    ImVec2 ToScreen(eng::Vec2 w) const {
        return {origin.x + size.x * 0.5f + (w.x - cx) * scale,
                origin.y + size.y * 0.5f - (w.y - cy) * scale};
    }
    // The exact inverse of ToScreen; a change to one has to be made in the other, or clicks land
    // beside what is drawn.
    eng::Vec2 ToWorld(ImVec2 s) const {
        return {cx + (s.x - origin.x - size.x * 0.5f) / scale,
                cy - (s.y - origin.y - size.y * 0.5f) / scale};
    }
};

/// Test drive: the edited level on a copy of the content, the car dropped at
/// world x, in a program of its own (no shell; fixed arguments).
std::string TestDrive(const LevelEditorModel& model, const LevelEditorOptions& options,
                      float startX) {
    std::error_code ec;
    // The process id gives each running editor a folder of its own; clearing it first removes the
    // level and player data of that editor's previous drive.
    const auto base = std::filesystem::temp_directory_path(ec) /
                      ("crestline-test-drive-" + std::to_string(::getpid()));
    std::filesystem::remove_all(base, ec);
    const auto content = base / "content";
    // Also creates the base folder, which must exist before the copy can make "content" inside it.
    std::filesystem::create_directories(base / "data", ec);
    std::filesystem::copy(options.contentDir, content, std::filesystem::copy_options::recursive,
                          ec);
    // Each of these calls resets the error code, so this tests the copy, the step the rest depends
    // on.
    if (ec) return "the content cannot be copied for a test drive: " + ec.message();
    // Works on a copy of the document, so the changed spawn point reaches neither the edited level
    // nor its undo history.
    nlohmann::ordered_json doc = model.doc();
    doc["vehicleSpawner"] = {startX, 3.f};  // x, height above the ground there
    // The level replaces its own file (any file of the same template name).
    for (const auto& entry : std::filesystem::directory_iterator(content / "levels", ec)) {
        // A file that does not parse gives a discarded value, fails the object test and stays
        // where it is.
        const eng::FileRead read = eng::AtomicFile::Read(entry.path());
        const nlohmann::json j = nlohmann::json::parse(read.bytes, nullptr, false);
        if (j.is_object() && j.value("name", std::string()) == model.levelName())
            std::filesystem::remove(entry.path(), ec);
    }
    // Written after the loop, because the loop would remove this file too: it carries the same
    // level name.
    const auto file = content / "levels" / model.path().filename();
    if (!eng::AtomicFile::Write(file, doc.dump(2) + "\n"))
        return "the test drive's level cannot be written";
    // The argument pointers below point into these strings, so the vector must stay unchanged and
    // alive until the process has been started.
    std::vector<std::string> args = {
        options.program, "--level",        model.levelName(), "--start-level",
        "--content-dir", content.string(), "--data-dir",      (base / "data").string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // The argument list has to end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Returns an error number directly instead of setting errno. The program is taken as a path,
    // without a search through PATH, and the call does not wait, so the editor stays usable while
    // the game runs.
    if (posix_spawn(&pid, options.program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return "the game cannot be started for a test drive";
    return "test drive of " + model.levelName() + " from x " +
           std::to_string(static_cast<int>(startX)) + " started (close its window to come back)";
}

}  // namespace

// Returns 1 when the level or the window cannot be opened, and 0 once the loop has run, whether or
// not the edits were saved.
int RunLevelEditor(const LevelEditorOptions& options) {
    LevelEditorModel model;
    std::string error;
    // The level is opened before the window, so a bad path ends with a message on the console and
    // no window appears.
    if (!model.Open(options.level, error)) {
        std::fprintf(stderr, "crestline: %s\n", error.c_str());
        return 1;
    }
    const std::vector<PatternEntry> pool = ReadPatternPool(options.contentDir);
    // The model does not read the pool itself; it is told the size here, before any pattern can be
    // placed.
    model.SetPatternPoolSize(static_cast<int>(pool.size()));
    eng::WindowConfig config;
    config.title = "Crestline level editor - " + options.level.filename().string();
    config.width = 1280;
    config.height = 720;
    std::unique_ptr<eng::DebugUiWindow> ui = eng::DebugUiWindow::Create(config, error);
    if (!ui) {
        std::fprintf(stderr, "crestline: cannot open the editor window: %s\n", error.c_str());
        return 1;
    }
    Tool tool = Tool::MoveKeys;
    int pattern = 0;
    // Index of the key being dragged, or -1 when there is none.
    int dragged = -1;
    // True while the current drag has a move of its own on the undo history, which the next
    // movement may take back.
    bool dragRecorded = false;
    View view;
    // The camera starts a tenth of the way along the curve, whose own coordinate runs from 0 to 1,
    // and 5 units above the ground there.
    view.cx = model.ToWorld({0.1f, 0.f}).x;
    view.cy = model.GroundY(view.cx) + 5.f;
    std::string status = "opened " + options.level.string();
    bool statusIsError = false;
    auto say = [&](std::string text, bool isError) {
        status = std::move(text);
        statusIsError = isError;
    };
    // Shared by the button and the shortcut, so both report success or failure in the same way.
    auto save = [&] {
        if (model.Save(error))
            say("saved " + model.path().string(), false);
        else
            say(error, true);
    };

    // A negative frame count runs until the window is closed; otherwise the loop stops after that
    // many frames.
    for (int64_t frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (!ui->BeginFrame()) break;
        // The picture is asked for in the last frame of a limited run: with 3 frames, that is
        // frame 2.
        if (options.frames >= 0 && frame + 1 == options.frames && !options.screenshotPath.empty())
            ui->RequestScreenshot(options.screenshotPath);
        const ImGuiIO& io = ImGui::GetIO();
        // The editor window is pinned to the whole display, so palette, canvas and status line
        // share one layout.
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("editor", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoBringToFrontOnFocus);

        // --- palette -------------------------------------------------------------------------
        const float statusHeight = ImGui::GetTextLineHeightWithSpacing() * 2.5f;
        // A negative height means "all but this much", which keeps room for the status line below;
        // the canvas uses the same value so both end level.
        ImGui::BeginChild("palette", {300, -statusHeight}, true);
        ImGui::Text("%s%s", model.levelName().c_str(), model.modified() ? " *" : "");
        ImGui::Separator();
        const struct {
            Tool tool;
            const char* name;
        } tools[] = {{Tool::MoveKeys, "Move keys (drag)"},
                     {Tool::AddKey, "Add key"},
                     {Tool::RemoveKey, "Remove key"},
                     {Tool::Checkpoint, "Checkpoint"},
                     {Tool::Diamond, "Diamond"},
                     {Tool::Pattern, "Obstacle pattern"},
                     {Tool::RemovePlacement, "Remove placement"}};
        for (const auto& t : tools)
            if (ImGui::RadioButton(t.name, tool == t.tool)) tool = t.tool;
        ImGui::Separator();
        ImGui::Text("Obstacle patterns and their elements");
        ImGui::BeginChild("pool", {0, 220}, true);
        for (int i = 0; i < static_cast<int>(pool.size()); ++i)
            if (ImGui::Selectable(pool[static_cast<size_t>(i)].label.c_str(), pattern == i)) {
                // Choosing a pattern also selects its tool, so the next click on the canvas places
                // it.
                pattern = i;
                tool = Tool::Pattern;
            }
        ImGui::EndChild();
        ImGui::Separator();
        // The button and the shortcut share one branch; an empty history only changes the status
        // text.
        if (ImGui::Button("Undo") ||
            (io.KeyCtrl && eng::DebugUiWindow::LetterPressed('Z')))
            if (!model.Undo()) say("nothing to undo", false);
        ImGui::SameLine();
        if (ImGui::Button("Redo") ||
            (io.KeyCtrl && eng::DebugUiWindow::LetterPressed('Y')))
            if (!model.Redo()) say("nothing to redo", false);
        ImGui::SameLine();
        if (ImGui::Button("Save") ||
            (io.KeyCtrl && eng::DebugUiWindow::LetterPressed('S')))
            save();
        if (ImGui::Button("Test drive (Space)") ||
            (!io.WantTextInput && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Space)))) {
            // A level that fails the model's check is not driven; its message goes to the status
            // line instead. The drive starts at the camera's x, but not before x 2.
            const std::string check = model.Check();
            if (!check.empty())
                say(check, true);
            else
                say(TestDrive(model, options, std::max(2.f, view.cx)), false);
        }
        ImGui::Separator();
        ImGui::TextWrapped("keys %d  checkpoints %zu  diamonds %zu  patterns %zu", model.keyCount(),
                           model.checkpoints().size(), model.diamonds().size(),
                           model.patterns().size());
        ImGui::TextWrapped("wheel: zoom   right drag: pan   Ctrl+Z/Y: undo/redo   Ctrl+S: save");
        ImGui::EndChild();
        ImGui::SameLine();

        // --- canvas ----------------------------------------------------------------------------
        ImGui::BeginChild("canvas", {0, -statusHeight}, true,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoMove);
        // Read before the invisible button is added, because adding an item moves the cursor on.
        view.origin = ImGui::GetCursorScreenPos();
        view.size = ImGui::GetContentRegionAvail();
        // The button covers the canvas and takes both mouse buttons, so presses there belong to it
        // and not to the window behind.
        ImGui::InvisibleButton(
            "area", view.size,
            ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
        // Refers to the item added last, so nothing may be placed between the button and this
        // line.
        const bool hovered = ImGui::IsItemHovered();
        ImDrawList* draw = ImGui::GetWindowDrawList();
        const ImVec2 lo = view.origin, hi{view.origin.x + view.size.x, view.origin.y + view.size.y};
        // Keeps shapes that reach past the canvas from painting over the palette; it has to be
        // matched by the PopClipRect below.
        draw->PushClipRect(lo, hi, true);
        draw->AddRectFilledMultiColor(lo, hi, IM_COL32(135, 196, 235, 255),
                                      IM_COL32(135, 196, 235, 255), IM_COL32(214, 236, 248, 255),
                                      IM_COL32(214, 236, 248, 255));
        // Live terrain preview: the ground the game builds from the curve.
        const eng::Vec2 left = view.ToWorld(lo), right = view.ToWorld(hi);
        // One ground segment per 2 pixels, but not finer than 0.25 units: at scale 0.5 a step is 4
        // units, and from scale 8 upwards it stays at 0.25.
        const float step = std::max(0.25f, 2.f / view.scale);
        // Curve coordinates 0 and 1 are the ends of the level, so these are the world x values
        // where the ground starts and stops.
        const float start = model.ToWorld({0.f, 0.f}).x, end = model.ToWorld({1.f, 0.f}).x;
        // Only the part both on screen and inside the level is sampled, so the cost follows the
        // canvas size, not the level's length.
        for (float x = std::max(left.x, start); x < std::min(right.x, end); x += step) {
            const ImVec2 a = view.ToScreen({x, model.GroundY(x)});
            const ImVec2 b = view.ToScreen({x + step, model.GroundY(x + step)});
            // Each segment is filled down to the canvas edge, and the surface line is drawn over
            // it.
            draw->AddQuadFilled(a, b, {b.x, hi.y}, {a.x, hi.y}, IM_COL32(150, 105, 62, 255));
            draw->AddLine(a, b, IM_COL32(96, 180, 70, 255), 4.f);
        }
        for (float x : model.checkpoints()) {
            const ImVec2 p = view.ToScreen({x, model.GroundY(x)});
            draw->AddLine(p, {p.x, p.y - 6.f * view.scale}, IM_COL32(40, 200, 90, 255), 3.f);
            draw->AddText({p.x + 4, p.y - 6.f * view.scale}, IM_COL32(20, 90, 40, 255),
                          "checkpoint");
        }
        for (const eng::Vec2& d : model.diamonds()) {
            // A diamond stores its height above the ground, not a world y, so it moves along when
            // the terrain under it is edited.
            const ImVec2 p = view.ToScreen({d.x, model.GroundY(d.x) + d.y});
            // Never smaller than 3 pixels, so diamonds can still be seen when zoomed far out.
            const float r = std::max(3.f, 0.4f * view.scale);
            draw->AddQuadFilled({p.x, p.y - r}, {p.x + r, p.y}, {p.x, p.y + r}, {p.x - r, p.y},
                                IM_COL32(60, 220, 240, 255));
        }
        for (const eng::Vec2& pat : model.patterns()) {
            // A pattern is kept as a pair: x is its index in the pool and y is its world x
            // position, which is why pat.y is used as the horizontal place here.
            const ImVec2 p = view.ToScreen({pat.y, model.GroundY(pat.y)});
            const int index = static_cast<int>(pat.x);
            // An index outside the pool, for instance when the obstacle file could not be read, is
            // drawn with a length of 8 and labelled as unknown.
            const float length = index >= 0 && index < static_cast<int>(pool.size())
                                     ? pool[static_cast<size_t>(index)].length
                                     : 8.f;
            draw->AddRectFilled({p.x, p.y - 3.f * view.scale}, {p.x + length * view.scale, p.y},
                                IM_COL32(240, 140, 40, 160));
            const char* name = index >= 0 && index < static_cast<int>(pool.size())
                                   ? pool[static_cast<size_t>(index)].label.c_str()
                                   : "unknown pattern";
            draw->AddText({p.x + 2, p.y - 3.f * view.scale - 16}, IM_COL32(120, 60, 0, 255), name);
        }
        {
            const float fx = model.finishX();
            const ImVec2 p = view.ToScreen({fx, model.GroundY(fx)});
            draw->AddLine(p, {p.x, p.y - 8.f * view.scale}, IM_COL32(20, 20, 20, 255), 4.f);
            draw->AddText({p.x + 4, p.y - 8.f * view.scale}, IM_COL32(20, 20, 20, 255), "finish");
        }
        // The keys come after the ground and placements, so their handles stay visible on top; the
        // one being dragged is larger.
        for (int i = 0; i < model.keyCount(); ++i) {
            const ImVec2 p = view.ToScreen(model.ToWorld(model.key(i)));
            draw->AddCircleFilled(p, i == dragged ? 7.f : 5.f, IM_COL32(255, 255, 255, 255));
            draw->AddCircle(p, i == dragged ? 7.f : 5.f, IM_COL32(30, 60, 120, 255), 0, 2.f);
        }
        // The camera's position: where a test drive starts.
        draw->AddLine({lo.x + view.size.x * 0.5f, lo.y}, {lo.x + view.size.x * 0.5f, hi.y},
                      IM_COL32(255, 255, 255, 90), 1.f);
        draw->PopClipRect();

        // --- mouse -------------------------------------------------------------------------------
        if (hovered) {
            // Taken before this frame's zoom and pan, so it matches the picture the user clicked
            // on.
            const eng::Vec2 at = view.ToWorld(io.MousePos);
            // A reach of 10 pixels expressed in world units, so picking feels the same at each
            // zoom: 1.25 units at scale 8.
            const float pick = 10.f / view.scale;
            // Each wheel step multiplies the scale by 1.15, from 8 to 9.2 for example, within 0.5
            // to 80. The lower limit also keeps the divisions by scale away from zero.
            if (io.MouseWheel != 0.f)
                view.scale = std::clamp(view.scale * std::pow(1.15f, io.MouseWheel), 0.5f, 80.f);
            if (ImGui::IsMouseDragging(ImGuiMouseButton_Right)) {
                // The world follows the pointer: 16 pixels to the right at scale 8 lowers cx by 2.
                // The vertical sign is opposite because screen y points down.
                view.cx -= io.MouseDelta.x / view.scale;
                view.cy += io.MouseDelta.y / view.scale;
            }
            if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
                switch (tool) {
                    case Tool::MoveKeys:
                        // A miss gives a negative index, which means no drag; the key itself moves
                        // only once the mouse does.
                        dragged = model.KeyNear(at, pick);
                        break;
                    case Tool::AddKey:
                        // A negative result means the model refused the key, and the status line
                        // says so.
                        if (model.AddKey(model.ToCurve(at)) < 0) say("no key fits there", true);
                        break;
                    case Tool::RemoveKey: {
                        const int k = model.KeyNear(at, pick);
                        if (k < 0 || !model.RemoveKey(k))
                            say("no inner key there (the end keys stay)", true);
                        break;
                    }
                    case Tool::Checkpoint:
                        model.AddCheckpoint(at.x);
                        break;
                    case Tool::Diamond:
                        // The click's world y is turned into a height above the ground, at least
                        // 0.5, so a click below the surface still places the diamond above it.
                        model.AddDiamond(at.x, std::max(0.5f, at.y - model.GroundY(at.x)));
                        break;
                    case Tool::Pattern:
                        model.AddPattern(pattern, at.x);
                        break;
                    case Tool::RemovePlacement:
                        // The kinds are tried in turn and the first success stops the chain, so
                        // one click does not remove from two kinds. Patterns use a fixed reach of
                        // 8 units, since they cover a stretch of ground, while the others use the
                        // pixel-based reach.
                        if (!model.RemoveNear(LevelEditorModel::Kind::Diamond, at.x, pick) &&
                            !model.RemoveNear(LevelEditorModel::Kind::Checkpoint, at.x, pick) &&
                            !model.RemoveNear(LevelEditorModel::Kind::Pattern, at.x, 8.f))
                            say("nothing placed there", false);
                        break;
                }
            }
        }
        // Stands outside the hover test, so a drag goes on when the pointer leaves the canvas.
        if (dragged >= 0 && ImGui::IsMouseDown(ImGuiMouseButton_Left) &&
            (io.MouseDelta.x != 0.f || io.MouseDelta.y != 0.f)) {
            // One undo step per drag: each move replaces the drag's last one.
            if (dragRecorded) model.Undo();
            // Remembers whether this move was accepted. After a refused one there is nothing of
            // the drag to take back, and an Undo on the next movement would remove an earlier
            // edit.
            dragRecorded = model.MoveKey(dragged, model.ToCurve(view.ToWorld(io.MousePos)));
        }
        // Releasing the button ends the drag; clearing the flag lets the next drag start its own
        // undo step instead of replacing this one.
        if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
            dragged = -1;
            dragRecorded = false;
        }
        ImGui::EndChild();
        // Both branches print the text as plain data, so a percent sign in a path or message is
        // not read as a format.
        if (statusIsError)
            ImGui::TextColored({1.f, 0.45f, 0.4f, 1.f}, "%s", status.c_str());
        else
            ImGui::TextUnformatted(status.c_str());
        ImGui::End();
        ui->EndFrame();
    }
    // Closing does not save and does not ask; unsaved edits leave a warning in the log.
    if (model.modified())
        eng::LogWarning("The level editor closed with edits not saved to " + model.path().string());
    return 0;
}

}  // namespace game
