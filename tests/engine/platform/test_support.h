/*
 * Ties each change a test makes outside the process or to its environment to an object whose
 * destructor undoes it, even when a fatal check leaves the test early. Neither class can be
 * copied, since two owners would clean up the same thing twice. The free functions treat files as
 * raw bytes, so tests can plant and compare exact contents.
 */
#pragma once
// Helpers shared by the platform tests: a temporary folder removed at the end
// of the test, and an environment variable set for one scope.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <gtest/gtest.h>

namespace eng::test {

class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crestline-platform-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string and holds the real path only afterwards.
        const char* made = ::mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr) << "mkdtemp failed";
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code error;
        // The error_code overload does not throw on a file system error, which matters in a
        // destructor; a failed removal is ignored.
        std::filesystem::remove_all(m_path, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

  private:
    std::filesystem::path m_path;
};

class ScopedEnv {
  public:
    /// Sets `name` to `value`, or unsets it for std::nullopt; restores on exit.
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        // Copied before the variable is changed, because the pointer from getenv may not survive
        // setenv. If there was no old value, m_old stays empty and the destructor unsets the
        // variable.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive this object; a string literal does.
    const char* m_name;
    std::optional<std::string> m_old;
};

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, not as an error.
inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts direct children only, subfolders included as one each, and throws if the folder cannot be
// opened.
inline int CountEntries(const std::filesystem::path& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

}  // namespace eng::test
