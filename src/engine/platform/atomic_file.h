#pragma once
// Whole-file reads and crash-safe whole-file replacement. A replacement writes
// a temporary file beside the target, flushes it to disk, renames it over the
// target and flushes the folder, so after a crash or a kill at any moment the
// target holds either the old or the new bytes, never a mix. Optionally the
// previous file is kept as "<name>.bak" for readers that find the main file
// unreadable; a file that does not read is never made the backup. Unreadable
// files can be moved aside ("<name>.unreadable-<UTC time>") so their bytes are
// kept for the player or a support engineer. Main thread; no locking between
// processes.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class ReadStatus { Ok, Missing, TooLarge, Failed };

struct FileRead {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;  ///< the whole file when status is Ok
    bool ok() const { return status == ReadStatus::Ok; }
};

enum class FileSource { None, Main, Backup };

struct FileLoad {
    FileSource source = FileSource::None;  ///< where `bytes` came from
    std::string bytes;                     ///< validated content; empty for None
    bool mainExists = false;               ///< the main file was present (valid or not)
};

class AtomicFile {
  public:
    enum class Backup { None, Keep };

    static constexpr std::size_t kDefaultMaxBytes = 16u << 20;  ///< bytes
    /// Moved-aside copies kept per file name; older ones are deleted.
    static constexpr std::size_t kKeptAsideCopies = 3;

    using Validator = std::function<bool(std::string_view bytes)>;

    /// Replaces `target` with `bytes`. With Backup::Keep the file it replaces
    /// becomes "<target>.bak" - unless `isValid` is given and rejects that
    /// file, which then leaves the old backup as it is. Returns false, logs the
    /// failure (once per kind) and leaves the target as it was when anything
    /// fails. A target that is a folder is never touched; a folder where the
    /// backup belongs only means that no backup is kept.
    static bool Write(const std::filesystem::path& target, std::string_view bytes,
                      Backup backup = Backup::None, const Validator& isValid = {});

    /// Reads the whole file; files larger than `maxBytes` are not read.
    static FileRead Read(const std::filesystem::path& path,
                         std::size_t maxBytes = kDefaultMaxBytes);

    /// Reads `target`; when it is missing or `isValid` rejects it, tries
    /// "<target>.bak". Logs a warning when the main file was unreadable and
    /// says which copy, if any, was used.
    static FileLoad ReadWithFallback(const std::filesystem::path& target, const Validator& isValid,
                                     std::size_t maxBytes = kDefaultMaxBytes);

    /// Deletes the target and, when asked, its backup. Missing files are fine.
    static bool Remove(const std::filesystem::path& target, Backup backup = Backup::None);

    /// Renames `file` to "<file>.unreadable-<YYYYMMDDTHHMMSSZ>" in its folder
    /// (".1", ".2", ... when that name is taken) and deletes all but the
    /// newest kKeptAsideCopies such copies. Returns the new path; empty (and
    /// logged) when the file could not be moved.
    static std::filesystem::path MoveAside(const std::filesystem::path& file);

    /// True when something other than a regular file (a folder, for example)
    /// stands at `target`, so that no write can ever replace it.
    static bool IsBlockedByNonFile(const std::filesystem::path& target);
    /// The one message for a target that is not a file, logged once per run.
    static void ReportBlockedByNonFile(const std::filesystem::path& target);

    static std::filesystem::path BackupPath(const std::filesystem::path& target);
};

}  // namespace eng
