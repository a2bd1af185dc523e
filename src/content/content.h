#pragma once
// Loads the authored content of the data folder at start-up: configuration,
// item catalogue, level lists, environment sets, nations, obstacle patterns
// and the sound list, and checks everything the game's readers rely on.
// A malformed or incomplete file stops start-up with one message naming the
// file, the JSON pointer and what was expected. Templates named by the
// content are looked up by name when used, so they may be registered before
// or after loading. Runs once, before the first scene.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/authored_content.h"

namespace game {

/// File names inside the data folder.
struct ContentFiles {
    static constexpr const char* kConfig = "config.json";
    static constexpr const char* kCatalogue = "catalogue.json";
    /// Every price and reward: read over the configuration and the catalogue.
    static constexpr const char* kEconomy = "economy.json";
    static constexpr const char* kLevels = "levels.json";
    static constexpr const char* kEnvironments = "environments.json";
    static constexpr const char* kNations = "nations.json";
    static constexpr const char* kObstacles = "obstacles.json";
    static constexpr const char* kSounds = "sounds/sounds.json";
};

struct ContentLoadResult {
    bool ok = false;
    std::string error;  ///< "<file>: <JSON pointer>: expected <what>" when not ok
};

/// Reads and checks the content of `dataRoot` into `out` (left untouched on failure).
ContentLoadResult LoadContentInto(const std::filesystem::path& dataRoot, AuthoredContent& out);

/// Reads the text of one content file, `file` (one of ContentFiles, e.g.
/// "nations.json"), over the content already in `out` as loading would read
/// it from `dataRoot`; `out` is left untouched when the text is refused.
/// Sounds look for their clips in the sounds folder of `dataRoot`;
/// environments and nations check their references against `out`.
ContentLoadResult ReadContentFile(std::string_view file, std::string_view text,
                                  const std::filesystem::path& dataRoot, AuthoredContent& out);

/// Loads the process's content (Authored()); on failure logs the error and
/// returns false: the caller stops with a non-zero exit code.
bool LoadContent(const std::filesystem::path& dataRoot);

/// Every template name the content refers to, sorted, without repeats.
std::vector<std::string> ReferencedTemplateNames(const AuthoredContent& content);

}  // namespace game
