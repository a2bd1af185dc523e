/*
 * Sends each log line to the living captures, to stderr and to an optional file, and builds the
 * texts for formatting and failed assertions. All functions share one state object without a lock.
 * Captures enter it in their constructor and leave in their destructor, and Log copies the line
 * into each of them. The assertion functions end in Log as well, one aborting afterwards and the
 * other going on.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

namespace eng {
namespace {

struct LogState {
    // Not owned: each capture removes its own pointer when it dies.
    std::vector<LogCapture*> captures;
    std::ofstream file;
    // Texts already logged by LogOnce. The transparent comparator allows a lookup by string_view
    // without building a string.
    std::set<std::string, std::less<>> once;
    bool quiet = false;
};

LogState& State() {
    // Built on first use, so logging also works from the initializers of other static objects.
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

}  // namespace

void Log(LogLevel level, std::string_view text) {
    LogState& state = State();
    // Comes before the quiet test, so captures also receive information lines that stderr does not
    // show.
    for (LogCapture* capture : state.captures) capture->m_lines.push_back({level, std::string(text)});
    if (!state.quiet || level != LogLevel::Info) {
        // A string_view need not end in a null character, so the length is passed along.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (state.file.is_open()) {
        state.file << '[' << LevelName(level) << "] " << text << '\n';
        // Flushed line by line because abort() does not flush streams, and the last line before it
        // matters most.
        state.file.flush();
    }
}

// The text alone is the key: the same text logged first as a warning is dropped when it comes back
// as an error. A text with a changing number counts as new each time.
void LogOnce(LogLevel level, std::string_view text) {
    LogState& state = State();
    if (state.once.find(text) != state.once.end()) return;
    state.once.emplace(text);
    Log(level, text);
}

void SetLogFile(const std::string& path) {
    LogState& state = State();
    if (state.file.is_open()) state.file.close();
    if (path.empty()) return;
    state.file.open(path, std::ios::app);
    // The file is closed at this point, so the warning reaches the captures and stderr only.
    if (!state.file.is_open()) Log(LogLevel::Warning, "Cannot open the log file " + path + "; logging to stderr only");
}

void SetLogQuiet(bool quiet) { State().quiet = quiet; }

LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() {
    auto& captures = State().captures;
    // Looks for its own pointer instead of popping the last one, so captures may end in any order.
    for (auto it = captures.begin(); it != captures.end(); ++it) {
        if (*it == this) {
            captures.erase(it);
            break;
        }
    }
}

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const LogLine& line : m_lines) n += line.text == text ? 1 : 0;
    return n;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    int n = 0;
    for (const LogLine& line : m_lines) n += (line.level == level && line.text == text) ? 1 : 0;
    return n;
}

// An empty fragment is found in every line, so it gives the total number of lines.
int LogCapture::CountContaining(std::string_view fragment) const {
    int n = 0;
    for (const LogLine& line : m_lines) n += line.text.find(fragment) != std::string::npos ? 1 : 0;
    return n;
}

namespace detail {

// One pass over the pattern, with doubled braces tested first: "{{0}}" gives "{0}" and not an
// argument. "{0} of {1}" with 3 and 10 gives "3 of 10".
std::string FormatImpl(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c == '{') {
            size_t close = pattern.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view inner = pattern.substr(i + 1, close - i - 1);
                size_t index = 0;
                bool digits = !inner.empty();
                for (char d : inner) {
                    if (d < '0' || d > '9') {
                        digits = false;
                        break;
                    }
                    // Builds the number digit by digit: "12" gives 1, then 1 * 10 + 2 = 12.
                    index = index * 10 + static_cast<size_t>(d - '0');
                }
                if (digits && index < args.size()) {
                    out += args[index];
                    // Stops on the closing brace; the loop's own step moves past it.
                    i = close;
                    continue;
                }
            }
        }
        // Also reached by a brace that opens no valid index: "{x}" has its "{" copied here and the
        // rest follows as plain characters.
        out += c;
    }
    return out;
}

void AssertFailed(const char* expr, const char* file, int line, const std::string& message) {
    Log(LogLevel::Error, Str("Assertion failed: ", expr, " at ", file, ":", line, ": ", message));
    std::abort();
}

// Returns to the caller, so code after an assert must still handle the bad value. The expression,
// place and message together form the LogOnce key.
void AssertFailedRelease(const char* expr, const char* file, int line, const std::string& message) {
    LogOnce(LogLevel::Error, Str("Assertion failed: ", expr, " at ", file, ":", line, ": ", message));
}

}  // namespace detail
}  // namespace eng
