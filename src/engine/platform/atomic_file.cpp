/*
 * Replaces, reads, backs up and sets aside whole files with plain POSIX calls. Write puts the new
 * bytes in a temporary file in the target's folder, flushes it, lets KeepBackup give the old file
 * its second name, and only then renames the temporary over the target; that order is what keeps a
 * complete file under the target's name. ReadWithFallback is the reading counterpart, going from
 * the target to the backup, while MoveAside renames a bad file and prunes older copies. No state
 * is held between calls apart from the files themselves.
 */
#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/clock.h"

namespace eng {
namespace {

std::string ErrnoText() {
    return std::strerror(errno);
}

void ReportWriteFailure(const std::filesystem::path& target, std::string_view step,
                        const std::string& reason) {
    LogOnce(LogLevel::Error, Format("Cannot save {0}: {1} failed ({2}); the previous file is kept.",
                                    target.string(), step, reason));
}

// Loops because write may accept only part of the bytes: if 4096 of 10000 are taken, the next call
// starts at byte 4096. A signal that interrupts the call (EINTR) is not a failure, so the call is
// repeated. On false, errno still holds the reason for the caller's message.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A rename changes the folder, not the file, so the folder needs its own fsync before the new name
// is sure to survive a power cut.
bool SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Temporary names carry the writer's process id so that two processes never
// share one: "<name>.<pid>.tmp" and "<name>.bak.<pid>.tmp".
std::filesystem::path TempPath(const std::filesystem::path& target, bool forBackup) {
    std::string name = target.filename().string();
    if (forBackup) name += ".bak";
    // For "save.json" and process 42 this gives "save.json.42.tmp", or "save.json.bak.42.tmp" for
    // the backup. RemoveStaleTemps parses exactly this pattern, so change both together. The
    // folder stays the target's own because rename cannot cross file systems.
    name += '.' + std::to_string(::getpid()) + ".tmp";
    return target.parent_path() / name;
}

// A writer killed between creating its temporary file and renaming it leaves
// the file behind; remove those whose writer process no longer exists.
void RemoveStaleTemps(const std::filesystem::path& target) {
    const std::string prefix = target.filename().string() + '.';
    const std::filesystem::path folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    std::error_code error;
    // Iterated with error codes: a save must never throw.
    for (std::filesystem::directory_iterator it(folder, error), last; !error && it != last;
         it.increment(error)) {
        const std::filesystem::path path = it->path();
        const std::string name = path.filename().string();
        // Requires at least one character between the prefix and ".tmp", which also keeps the
        // length computed for `middle` from underflowing. "save.json.tmp" has 13 characters
        // against a prefix of 10 plus 4, so it is skipped.
        if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
        std::string_view middle(name);
        middle = middle.substr(prefix.size(), middle.size() - prefix.size() - 4);
        // Both kinds of temporary file reduce to the bare process id here: "42" stays, "bak.42"
        // becomes "42".
        if (middle.starts_with("bak.")) middle.remove_prefix(4);
        long pid = 0;
        const char* stop = middle.data() + middle.size();
        const auto [parsedTo, ec] = std::from_chars(middle.data(), stop, pid);
        // The whole middle must be a number, so a file such as "save.json.old.tmp" is left alone.
        // Zero and negative ids are refused because kill would take them as process groups.
        if (ec != std::errc() || parsedTo != stop || pid <= 0) continue;
        if (pid == ::getpid()) continue;
        // Signal 0 sends nothing and only tests whether the process exists. Failing with EPERM
        // means that it runs under another user, so ESRCH alone counts as gone.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        ::unlink(path.c_str());
    }
}

// Makes "<target>.bak" a second name of the current target (or a copy where
// the file system has no hard links), replacing the old backup atomically.
// A previous file that does not read is simply replaced: the backup it would
// push out is the last good copy.
bool KeepBackup(const std::filesystem::path& target, const AtomicFile::Validator& isValid,
                std::string& reason) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        if (errno == ENOENT) return true;  // nothing to keep yet
        reason = "stat: " + ErrnoText();
        return false;
    }
    // Returning true here means "carry on without a new backup", not "backup made": Write then
    // replaces the bad file while the older backup stays. The read limit is the size just measured
    // plus one, so the default limit does not apply to large files.
    if (isValid) {
        const FileRead current =
            AtomicFile::Read(target, static_cast<std::size_t>(info.st_size) + 1);
        if (!current.ok() || !isValid(current.bytes)) return true;
    }
    const std::filesystem::path backup = AtomicFile::BackupPath(target);
    // link fails if its new name exists, so a leftover with this process's id has to go first.
    const std::filesystem::path temp = TempPath(target, true);
    ::unlink(temp.c_str());
    // A link instead of a rename keeps the target present under its own name all the while. Both
    // names share the same data until Write renames the new file over the target, which leaves the
    // old data under the backup name alone.
    if (::link(target.c_str(), temp.c_str()) != 0) {
        const FileRead old = AtomicFile::Read(target, static_cast<std::size_t>(info.st_size) + 1);
        if (!old.ok()) {
            reason = "reading the previous file";
            return false;
        }
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // The copy is flushed before it is renamed, so the old backup is not given up for one that
        // is not yet on disk.
        const bool copied = fd >= 0 && WriteAll(fd, old.bytes) && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (!copied) {
            reason = "copying the previous file: " + ErrnoText();
            ::unlink(temp.c_str());
            return false;
        }
    }
    if (::rename(temp.c_str(), backup.c_str()) != 0) {
        reason = "renaming the backup: " + ErrnoText();
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::filesystem::path AtomicFile::BackupPath(const std::filesystem::path& target) {
    std::filesystem::path backup = target;
    backup += ".bak";
    return backup;
}

// A missing path gives false, since stat fails and there is nothing in the way. Symbolic links are
// followed, so a link to a folder counts as blocked.
bool AtomicFile::IsBlockedByNonFile(const std::filesystem::path& target) {
    struct stat info {};
    return ::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

void AtomicFile::ReportBlockedByNonFile(const std::filesystem::path& target) {
    LogOnce(
        LogLevel::Error,
        Format("Cannot save {0}: a folder or other non-file stands at that path, so nothing is "
               "saved there in this run (play goes on, progress is kept in memory). Move it away "
               "to save again.",
               target.string()));
}

// `isValid` judges the file being replaced, not the new `bytes`, and is consulted only when a
// backup is to be kept. Each failure before the final rename removes the temporary file and
// returns with the target untouched.
bool AtomicFile::Write(const std::filesystem::path& target, std::string_view bytes, Backup backup,
                       const Validator& isValid) {
    if (IsBlockedByNonFile(target)) {
        ReportBlockedByNonFile(target);
        return false;
    }
    RemoveStaleTemps(target);
    const std::filesystem::path temp = TempPath(target, false);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        ReportWriteFailure(target, "creating " + temp.filename().string(), ErrnoText());
        return false;
    }
    if (!WriteAll(fd, bytes)) {
        ReportWriteFailure(target, "writing", ErrnoText());
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    // Must come before the rename: otherwise a power cut could leave the target's name on a file
    // whose data had not reached the disk.
    if (::fsync(fd) != 0) {
        ReportWriteFailure(target, "flushing", ErrnoText());
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    // Some file systems report a delayed write error only at close, so its result counts as well.
    // The descriptor is not closed again on failure.
    if (::close(fd) != 0) {
        ReportWriteFailure(target, "closing", ErrnoText());
        ::unlink(temp.c_str());
        return false;
    }
    if (backup == Backup::Keep && IsBlockedByNonFile(BackupPath(target))) {
        // Progress matters more than its spare copy: save without one.
        LogOnce(LogLevel::Warning,
                Format("No backup of {0} is kept: a folder or other non-file stands at {1}.",
                       target.string(), BackupPath(target).string()));
        backup = Backup::None;
    }
    // Done only once the new bytes are complete on disk, so a full disk while writing them costs
    // neither the target nor the old backup.
    if (backup == Backup::Keep) {
        std::string reason;
        if (!KeepBackup(target, isValid, reason)) {
            ReportWriteFailure(target, "keeping the backup", reason);
            ::unlink(temp.c_str());
            return false;
        }
    }
    // The point of commitment: rename swaps the name in one step, so a reader opening the target
    // gets the old file or the new one.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ReportWriteFailure(target, "renaming", ErrnoText());
        ::unlink(temp.c_str());
        return false;
    }
    const std::filesystem::path folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    // Still a success for the caller, because the target already has the new content.
    if (!SyncFolder(folder)) {
        // The new file is in place; only its survival of a power cut is unsure.
        LogOnce(LogLevel::Warning, Format("Saved {0}, but flushing its folder failed ({1}).",
                                          target.string(), ErrnoText()));
    }
    return true;
}

// On any status but Ok the returned bytes are empty, so a partial read cannot be taken for
// content. A file of exactly `maxBytes` is accepted.
FileRead AtomicFile::Read(const std::filesystem::path& path, std::size_t maxBytes) {
    FileRead result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means that a parent in the path is itself a file, so nothing can exist below it
        // and the file counts as missing.
        result.status =
            (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Failed;
        return result;
    }
    struct stat info {};
    // Checked on the open descriptor, so the check and the reading concern the same file even if
    // the path is renamed meanwhile. A folder can be opened read-only and is turned away here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.status = ReadStatus::Failed;
        return result;
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        result.status = ReadStatus::TooLarge;
        return result;
    }
    result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    // Reads until end of file rather than up to the measured size, which only served the early
    // limit check and the reservation.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            result.bytes.clear();
            result.status = ReadStatus::Failed;
            return result;
        }
        if (n == 0) break;
        result.bytes.append(buffer, static_cast<std::size_t>(n));
        if (result.bytes.size() > maxBytes) {  // grew while being read
            ::close(fd);
            result.bytes.clear();
            result.status = ReadStatus::TooLarge;
            return result;
        }
    }
    ::close(fd);
    result.status = ReadStatus::Ok;
    return result;
}

// Only reads: a backup that is used is not copied back over the target. `isValid` must be callable
// here, unlike in Write, and sees only bytes that were read completely. The source stays None when
// neither copy passes, and nothing is logged when neither file exists.
FileLoad AtomicFile::ReadWithFallback(const std::filesystem::path& target, const Validator& isValid,
                                      std::size_t maxBytes) {
    FileLoad load;
    FileRead main = Read(target, maxBytes);
    // Too large or failed still counts as existing, so callers can tell a damaged file from none
    // at all.
    load.mainExists = main.status != ReadStatus::Missing;
    if (main.ok() && isValid(main.bytes)) {
        load.source = FileSource::Main;
        load.bytes = std::move(main.bytes);
        return load;
    }

    const std::filesystem::path backupPath = BackupPath(target);
    FileRead backup = Read(backupPath, maxBytes);
    const bool backupValid = backup.ok() && isValid(backup.bytes);
    if (load.mainExists) {
        LogWarning(Format("{0} is unreadable; {1}", target.string(),
                          backupValid ? "using its backup " + backupPath.filename().string()
                          : backup.status == ReadStatus::Missing
                              ? std::string("there is no backup")
                              : std::string("its backup is unreadable too")));
    } else if (backupValid) {
        LogWarning(Format("{0} is missing; using its backup {1}", target.string(),
                          backupPath.filename().string()));
    }
    if (backupValid) {
        load.source = FileSource::Backup;
        load.bytes = std::move(backup.bytes);
    }
    return load;
}

std::filesystem::path AtomicFile::MoveAside(const std::filesystem::path& file) {
    const DateTime now = Clock::ToDateTime(Clock::UtcNow());
    char stamp[32];
    // Zero-padded fields of fixed width make the stamp 16 characters, such as "20240102T030405Z",
    // so comparing stamps as text orders them by time.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02dZ", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    const std::string prefix = file.filename().string() + ".unreadable-";
    const std::filesystem::path folder =
        file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    // Copies already there; a name of the same second gets the next number,
    // so names keep sorting by age even after older copies were deleted.
    const auto listCopies = [&] {
        std::vector<std::string> names;
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), last; !error && it != last;
             it.increment(error)) {
            std::string name = it->path().filename().string();
            if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(std::move(name));
        }
        return names;
    };
    const std::string base = prefix + stamp;
    // Zero stands for the bare stamp without a number. If the bare name and ".2" exist, `next`
    // becomes 3; the free ".1" is not reused, as it would sort before ".2".
    long next = 0;
    for (const std::string& name : listCopies()) {
        if (name == base) next = std::max(next, 1L);
        if (name.size() > base.size() + 1 && name.compare(0, base.size() + 1, base + '.') == 0) {
            long n = 0;
            const char* first = name.data() + base.size() + 1;
            const char* stop = name.data() + name.size();
            const auto [end, ec] = std::from_chars(first, stop, n);
            if (ec == std::errc() && end == stop) next = std::max(next, n + 1);
        }
    }
    std::filesystem::path aside = folder / (next == 0 ? base : base + '.' + std::to_string(next));
    // rename would silently overwrite an existing file, so numbers are tried until one is free,
    // also when the listing stopped early on an error.
    for (; ::access(aside.c_str(), F_OK) == 0; ++next)
        aside = folder / (base + '.' + std::to_string(next + 1));
    if (::rename(file.c_str(), aside.c_str()) != 0) {
        LogWarning(Format("Cannot move the unreadable file {0} aside to {1}: {2}", file.string(),
                          aside.string(), ErrnoText()));
        return {};
    }
    SyncFolder(folder);

    // Names sort by time (".1" after the bare stamp of the same second).
    std::vector<std::string> copies = listCopies();
    std::sort(copies.begin(), copies.end(), [&](const std::string& a, const std::string& b) {
        const std::string_view sa = std::string_view(a).substr(prefix.size(), 16);
        const std::string_view sb = std::string_view(b).substr(prefix.size(), 16);
        if (sa != sb) return sa < sb;
        if (a.size() != b.size()) return a.size() < b.size();  // ".9" before ".10"
        return a < b;
    });
    // Deletes from the oldest end: with 5 copies and 3 kept, indices 0 and 1 go. Adding to `i`
    // instead of subtracting from the size avoids unsigned underflow when there are fewer than 3.
    for (std::size_t i = 0; i + kKeptAsideCopies < copies.size(); ++i)
        ::unlink((folder / copies[i]).c_str());
    return aside;
}

// The backup is tried even if deleting the target failed, and either failure makes the result
// false.
bool AtomicFile::Remove(const std::filesystem::path& target, Backup backup) {
    bool ok = true;
    if (::unlink(target.c_str()) != 0 && errno != ENOENT) ok = false;
    if (backup == Backup::Keep) {
        const std::filesystem::path backupPath = BackupPath(target);
        if (::unlink(backupPath.c_str()) != 0 && errno != ENOENT) ok = false;
    }
    if (!ok) LogWarning(Format("Cannot delete {0}: {1}", target.string(), ErrnoText()));
    return ok;
}

}  // namespace eng
