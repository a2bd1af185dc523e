#pragma once
// Key-value preferences store: 32-bit integers, floats and strings under
// string keys, kept as "prefs.json" in the data folder and replaced atomically
// on Save. A key holds one type at a time; reading it as another type gives
// the default. A missing, unreadable or garbage file never stops the game: it
// is logged and the store starts empty. Main thread only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

class Preferences {
  public:
    static constexpr std::string_view kFileName = "prefs.json";

    /// A store kept in `file`, loaded at once.
    explicit Preferences(std::filesystem::path file);

    /// The process-wide store in DataFolder. It is loaded on first use and
    /// loaded again (unsaved changes dropped) after DataFolder::SetRoot.
    static Preferences& Shared();

    bool HasKey(std::string_view key) const;
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes the file when something changed since the last load or save
    /// (setting a key to the value it already holds is no change).
    /// Returns false when the write failed or the data folder is unusable.
    bool Save();
    /// Drops unsaved changes and reads the file again.
    void Reload();

    bool HasUnsavedChanges() const { return m_dirty; }
    const std::filesystem::path& File() const { return m_file; }

  private:
    using Value = std::variant<int32_t, float, std::string>;

    Preferences(std::filesystem::path file, bool inDataFolder);
    void Assign(std::string_view key, Value value);

    std::filesystem::path m_file;
    std::map<std::string, Value, std::less<>> m_values;
    bool m_dirty = false;
    bool m_inDataFolder = false;  ///< check DataFolder::EnsureReady before writing
};

}  // namespace eng
