/*
 * Turns events into compact JSON lines and appends them to a log file in the data folder.
 * Initialize resolves the path and rotates an oversized file; Event builds the line and passes it
 * to Append, which opens, writes and closes the file for that one line, so no descriptor stays
 * open between events. The flag and the path share one static state, and an empty path makes Event
 * return without writing.
 */
#include "engine/platform/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/data_folder.h"

namespace eng {
namespace {

constexpr std::string_view kRotatedName = "analytics.jsonl.1";

struct AnalyticsState {
    bool initialized = false;
    std::filesystem::path file;  ///< empty when the data folder is unusable
};

AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

void Append(const std::filesystem::path& file, const std::string& line) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    // One write call per line, so a line is never split by another writer.
    if (ok) ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    // Saved before close, which may overwrite errno.
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!ok) {
        LogOnce(LogLevel::Error, Format("Cannot append to {0} ({1}); analytics events are lost.",
                                        file.string(), std::strerror(error)));
    }
}

}  // namespace

void Analytics::Initialize() {
    AnalyticsState& state = State();
    state.initialized = true;
    // Cleared first so that a repeated call that finds the folder unusable does not keep the old
    // path.
    state.file.clear();
    if (!DataFolder::EnsureReady()) return;  // already reported by the data folder
    state.file = DataFolder::File(kFileName);
    std::error_code error;
    const auto size = std::filesystem::file_size(state.file, error);
    if (!error && size > kRotateBytes) {
        // Renaming replaces an earlier rotated file, so one old generation is kept. On a first run
        // file_size reports an error and this step is skipped.
        std::filesystem::rename(state.file, DataFolder::File(kRotatedName), error);
        if (error) {
            LogWarning(Format("Cannot rotate {0} ({1}); appending to it.", state.file.string(),
                              error.message()));
        }
    }
}

bool Analytics::IsInitialized() {
    return State().initialized;
}

void Analytics::Event(std::string_view name, const nlohmann::json& fields) {
    const AnalyticsState& state = State();
    if (!state.initialized) {
        LogOnce(LogLevel::Warning,
                Format("Analytics event \"{0}\" sent before Analytics::Initialize; "
                       "events before it are dropped.",
                       name));
        return;
    }
    ENG_ASSERT(fields.is_object() || fields.is_null(),
               "pass analytics fields as a JSON object such as {{\"level\", \"L_3\"}}");
    if (state.file.empty()) return;

    nlohmann::ordered_json line;
    line["event"] = name;
    line["time"] = Clock::UtcNow();
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) {
            if (key == "event" || key == "time") continue;
            line[key] = value;
        }
    }
    // Indent -1 keeps the object on one line, since line breaks inside strings are escaped. The
    // replace handler substitutes U+FFFD for invalid UTF-8, where the default handler would throw.
    Append(state.file, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
}

void Analytics::Shutdown() {
    State().initialized = false;
    State().file.clear();
}

}  // namespace eng
