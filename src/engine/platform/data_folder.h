#pragma once
// The application's persistent data folder: $XDG_DATA_HOME/crestline (default
// ~/.local/share/crestline) or the folder given with --data-dir. Created on
// first use. When it cannot be created or written, that is logged once and
// every saver skips its write, so the game keeps running without saving.
// Files inside it are named only by fixed names chosen in code.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace eng {

class DataFolder {
  public:
    /// $XDG_DATA_HOME/crestline when XDG_DATA_HOME is an absolute path, else
    /// $HOME/.local/share/crestline (the account's home from the password
    /// database when HOME is unset). Empty when no home can be found.
    static std::filesystem::path DefaultRoot();

    /// Chooses the folder (the --data-dir value, or a test's temp folder);
    /// an empty path means DefaultRoot(). Forgets the previous readiness check
    /// and sets Application::persistentDataPath to the same folder. Until the
    /// first call the folder is DefaultRoot().
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();
    /// Increases on every SetRoot, so holders of per-folder state can notice.
    static uint32_t Generation();

    /// Creates the folder if needed and checks that a file can be written in
    /// it. The answer is kept until the next SetRoot; a failure is logged once.
    static bool EnsureReady();
    static bool IsWritable() { return EnsureReady(); }

    /// Root()/fixedName. The name is a plain file name written in code, such
    /// as "prefs.json"; anything with a separator or ".." is a programmer error.
    static std::filesystem::path File(std::string_view fixedName);

    /// True for a non-empty name of letters, digits, '_', '-' and '.', that
    /// is not "." or ".." and does not start with '.'.
    static bool IsPlainFileName(std::string_view name);
};

}  // namespace eng
