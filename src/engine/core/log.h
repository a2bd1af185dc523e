#pragma once
// Logging for the whole program: levels information, warning and error, to
// stderr and, once the data folder is known, to a log file in it. Tests attach
// a LogCapture to read the exact lines a Part specifies.
// Also home of ENG_ASSERT, the programmer-error tier: in debug builds it logs
// and aborts with a message that says what to do; in release it logs once.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

void Log(LogLevel level, std::string_view text);
inline void LogInfo(std::string_view text) { Log(LogLevel::Info, text); }
inline void LogWarning(std::string_view text) { Log(LogLevel::Warning, text); }
inline void LogError(std::string_view text) { Log(LogLevel::Error, text); }

/// Logs `text` at `level` only the first time this exact text is seen.
void LogOnce(LogLevel level, std::string_view text);

/// Also writes every line to `path` (appending). Empty path closes the file.
void SetLogFile(const std::string& path);
/// Lines at Info level are not printed to stderr when quiet (still captured).
void SetLogQuiet(bool quiet);

/// Records every line logged while it lives. Captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return m_lines; }
    /// Number of lines equal to `text` (any level, or the given level).
    int Count(std::string_view text) const;
    int Count(LogLevel level, std::string_view text) const;
    /// Number of lines containing `fragment`.
    int CountContaining(std::string_view fragment) const;
    bool Contains(std::string_view fragment) const { return CountContaining(fragment) > 0; }
    void Clear() { m_lines.clear(); }

private:
    friend void Log(LogLevel, std::string_view);
    std::vector<LogLine> m_lines;
};

namespace detail {
template <class T>
std::string ToText(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}
std::string FormatImpl(std::string_view pattern, const std::vector<std::string>& args);
[[noreturn]] void AssertFailed(const char* expr, const char* file, int line, const std::string& message);
void AssertFailedRelease(const char* expr, const char* file, int line, const std::string& message);
}  // namespace detail

/// C#-style positional formatting: Format("{0} of {1}", a, b). "{{" and "}}"
/// are literal braces. An index without an argument stays as written.
template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return detail::FormatImpl(pattern, {detail::ToText(args)...});
}

/// Concatenates the text forms of its arguments.
template <class... Args>
std::string Str(const Args&... args) {
    std::string out;
    ((out += detail::ToText(args)), ...);
    return out;
}

}  // namespace eng

#ifndef NDEBUG
#define ENG_ASSERT(cond, message)                                                    \
    do {                                                                             \
        if (!(cond)) ::eng::detail::AssertFailed(#cond, __FILE__, __LINE__, (message)); \
    } while (false)
#else
#define ENG_ASSERT(cond, message)                                                           \
    do {                                                                                    \
        if (!(cond)) ::eng::detail::AssertFailedRelease(#cond, __FILE__, __LINE__, (message)); \
    } while (false)
#endif
