/*
 * Chooses the folder for the program's files, checks that it can be written and builds paths
 * inside it. One static state holds the path, the remembered result of the check and a counter.
 * SetRoot changes the path and forgets the result, EnsureReady runs the check on the first call
 * after that, and File only joins a name to the path without touching the disk. Code that saves
 * must therefore call EnsureReady first, as the folder may not exist before then.
 */
#include "engine/platform/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace eng {
namespace {

constexpr std::string_view kFolderName = "crestline";
constexpr std::string_view kProbeName = ".write-check";

// Unknown means not checked since the last SetRoot. Ready and Failed both stand until the next
// one, so a folder repaired during the run is not noticed.
enum class Readiness { Unknown, Ready, Failed };

struct FolderState {
    // DefaultRoot runs while the static in State() is still being built, so it must not call
    // State() itself; re-entering that initialisation is undefined behaviour.
    std::filesystem::path root = DataFolder::DefaultRoot();
    Readiness readiness = Readiness::Unknown;
    uint32_t generation = 0;
};

FolderState& State() {
    static FolderState state;
    return state;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset, because joining ".local" to an empty path would give a folder
    // relative to the working directory.
    if (home != nullptr && home[0] != '\0') return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return {};
}

void ReportUnusable(const std::filesystem::path& root, const std::string& reason) {
    LogError(
        Format("The data folder {0} cannot be used ({1}); progress and settings will not be saved "
               "in this run. Make it writable or choose another one with --data-dir DIR.",
               root.string(), reason));
}

// Writes and removes a small file, which is the only sure way to learn that
// saving will work (permissions, read-only mounts, full disks, ACLs).
bool ProbeWrite(const std::filesystem::path& root, std::string& reason) {
    const std::filesystem::path probe = root / kProbeName;
    // O_TRUNC without O_EXCL lets a probe file left by an interrupted run be reused instead of
    // failing the check.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    const char byte = 'x';
    const bool wrote = ::write(fd, &byte, 1) == 1;
    // The reason is taken before close and unlink, since either may overwrite errno.
    if (!wrote) reason = std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return wrote;
}

}  // namespace

std::filesystem::path DataFolder::DefaultRoot() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG base-directory rules say a relative value is to be ignored.
    if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / kFolderName;
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    return std::filesystem::path(home) / ".local" / "share" / kFolderName;
}

void DataFolder::SetRoot(const std::filesystem::path& root) {
    FolderState& state = State();
    state.root = root.empty() ? DefaultRoot() : root;
    state.readiness = Readiness::Unknown;
    // Counts up even when the new path equals the old one, which makes Preferences::Shared load
    // its file again.
    ++state.generation;
    Application::SetPersistentDataPath(state.root.string());
}

const std::filesystem::path& DataFolder::Root() {
    return State().root;
}

uint32_t DataFolder::Generation() {
    return State().generation;
}

bool DataFolder::EnsureReady() {
    FolderState& state = State();
    if (state.readiness != Readiness::Unknown) return state.readiness == Readiness::Ready;
    // Set before the checks so that each early return below leaves the failure remembered: later
    // calls return false at once and log nothing more.
    state.readiness = Readiness::Failed;
    if (state.root.empty()) {
        ReportUnusable("(none)", "no home folder and no XDG_DATA_HOME");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(state.root, error);
    if (error) {
        ReportUnusable(state.root, error.message());
        return false;
    }
    if (!std::filesystem::is_directory(state.root, error)) {
        ReportUnusable(state.root, "not a folder");
        return false;
    }
    std::string reason;
    if (!ProbeWrite(state.root, reason)) {
        ReportUnusable(state.root, reason);
        return false;
    }
    state.readiness = Readiness::Ready;
    return true;
}

bool DataFolder::IsPlainFileName(std::string_view name) {
    // Refusing a leading dot rules out "." and "..". It also means no accepted name can equal
    // kProbeName, the file that ProbeWrite truncates and deletes.
    if (name.empty() || name.front() == '.') return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::filesystem::path DataFolder::File(std::string_view fixedName) {
    ENG_ASSERT(IsPlainFileName(fixedName),
               "DataFolder::File takes a fixed plain file name such as \"prefs.json\"; never build "
               "it from outside input");
    return Root() / fixedName;
}

}  // namespace eng
