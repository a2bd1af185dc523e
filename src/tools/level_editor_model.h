#pragma once
// The level editor's document: one level file (data/levels/*.json) as the
// game reads it, with the edits a level maker makes - move, add and remove
// ground curve keys, place checkpoints, diamonds and obstacle patterns of the
// catalogue's pool, remove what stands nearest a place - each one undoable
// and redoable. Every state is kept as the file's text, so undoing every
// edit gives back the bytes that were opened. Saving checks the text with
// the content loader's level reader (its messages name the file, the JSON
// pointer and what was expected) and replaces the file atomically, keeping
// the previous one as "<file>.bak"; a refused or failed save changes
// nothing on disk. No window, no engine: the editor window and the tests
// drive it.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace game {

class LevelEditorModel {
  public:
    enum class Kind { Checkpoint, Diamond, Pattern };

    /// Reads and checks `path`; false with `error` when it is not a level file.
    bool Open(const std::filesystem::path& path, std::string& error);
    /// The same from text (`label` names it in messages).
    bool OpenText(std::string text, const std::filesystem::path& path, std::string& error);

    const std::filesystem::path& path() const { return m_path; }
    /// The file as it would be saved now.
    const std::string& text() const { return m_text; }
    const nlohmann::ordered_json& doc() const { return m_doc; }
    /// The text differs from the file's last saved bytes.
    bool modified() const { return m_text != m_savedText; }

    // --- reading ---------------------------------------------------------------------------
    std::string levelName() const;
    int keyCount() const;
    /// Key i as (time, value) in curve units.
    eng::Vec2 key(int i) const;
    /// Curve units <-> world units, by the spawner's offsets and scales.
    eng::Vec2 ToWorld(eng::Vec2 curvePoint) const;
    eng::Vec2 ToCurve(eng::Vec2 worldPoint) const;
    /// The ground's world height at world x (the game's curve evaluation).
    float GroundY(float worldX) const;
    float finishX() const;
    std::vector<float> checkpoints() const;
    std::vector<eng::Vec2> diamonds() const;  ///< world x, height above the ground
    std::vector<eng::Vec2> patterns() const;  ///< (pool index, world x)
    /// The nearest key to a world point within `radius` world units, or −1.
    int KeyNear(eng::Vec2 world, float radius) const;

    // --- edits (each one undoable; false when it changes nothing) ------------------------
    /// Moves key i; its time stays strictly between its neighbours' and the
    /// first and last keys keep their times (0 and 1).
    bool MoveKey(int i, eng::Vec2 curvePoint);
    /// Adds a key at a time strictly inside the curve; returns its index or −1.
    int AddKey(eng::Vec2 curvePoint);
    /// Removes an inner key (the end keys stay; a curve keeps two keys).
    bool RemoveKey(int i);
    bool AddCheckpoint(float worldX);
    bool AddDiamond(float worldX, float height = 1.4f);
    bool AddPattern(int poolIndex, float worldX);
    /// Removes the placement of `kind` nearest world x within `radius`.
    bool RemoveNear(Kind kind, float worldX, float radius);

    bool Undo();
    bool Redo();
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }

    // --- saving --------------------------------------------------------------------------------
    /// The level reader's message for the current text; empty when it reads.
    std::string Check() const;
    /// Checks, then writes the file (previous file kept as backup). False
    /// with `error` when the level does not check or the file cannot be
    /// written; the file on disk is then as it was.
    bool Save(std::string& error);
    /// Where `Save` writes: `path()` unless changed (Save As).
    void SetPath(std::filesystem::path path) { m_path = std::move(path); }

    /// Patterns of the pool (obstacles.json); placements beyond it do not
    /// check. 0: not known (not checked).
    void SetPatternPoolSize(int size) { m_poolSize = size; }

  private:
    bool Apply(nlohmann::ordered_json next);
    const nlohmann::ordered_json& spawner() const;

    std::filesystem::path m_path;
    std::string m_text;
    std::string m_savedText;
    nlohmann::ordered_json m_doc;
    std::vector<std::string> m_undo;
    std::vector<std::string> m_redo;
    int m_poolSize = 0;
    std::vector<eng::Vec2> m_curveCache;  // (time, value) of the keys, for GroundY
    void Refresh();
};

}  // namespace game
