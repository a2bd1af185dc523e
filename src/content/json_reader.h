#pragma once
// A typed reader over parsed JSON that knows where it is: every value carries
// its file and JSON pointer, and every failed expectation throws ContentError
// with one message "<file>: <pointer>: expected <what>". Object readers note
// the members they were asked for, so Finish() can refuse members nobody
// reads (typos). Only the content loader uses it; nothing here is kept after
// loading.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace game::content {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonObject;

class JsonValue {
public:
    JsonValue(const nlohmann::json& value, std::shared_ptr<const std::string> file, std::string pointer)
        : m_value(&value), m_file(std::move(file)), m_pointer(std::move(pointer)) {}

    const nlohmann::json& raw() const { return *m_value; }
    const std::string& file() const { return *m_file; }
    /// The JSON pointer of this value; "/" for the document root.
    std::string pointer() const { return m_pointer.empty() ? std::string("/") : m_pointer; }

    /// Throws ContentError "<file>: <pointer>: expected <expectation>".
    [[noreturn]] void Fail(std::string_view expectation) const;

    bool IsNull() const { return m_value->is_null(); }
    bool Bool() const;
    int32_t Int32() const;
    /// An integer within [lo, hi].
    int32_t Int32In(int32_t lo, int32_t hi) const;
    uint32_t UInt32() const;
    uint64_t UInt64() const;
    float Float() const;
    std::string String() const;
    std::string NonEmptyString() const;
    eng::Vec2 Vec2() const;
    eng::Vec3 Vec3() const;
    /// [x, y, z, w].
    eng::Quat Quat() const;

    /// One of `names` (the enumeration's value names, in value order).
    template <class E, size_t N>
    E Enum(const std::array<std::string_view, N>& names) const {
        if (m_value->is_string()) {
            const auto& text = m_value->get_ref<const std::string&>();
            for (size_t i = 0; i < N; ++i)
                if (names[i] == text) return static_cast<E>(i);
        }
        std::string list;
        for (size_t i = 0; i < N; ++i) list += (i ? ", " : "") + std::string(names[i]);
        Fail("one of " + list);
    }

    /// The elements of an array holding at least `minSize` of them.
    std::vector<JsonValue> Array(size_t minSize = 0) const;
    JsonObject Object() const;

    /// A child value at `key` or `index` (for messages about the child).
    JsonValue Child(const nlohmann::json& value, std::string_view keyOrIndex) const;

private:
    const nlohmann::json* m_value;
    std::shared_ptr<const std::string> m_file;
    std::string m_pointer;
};

/// Reads the members of one object; each member must be asked for at most once.
class JsonObject {
public:
    explicit JsonObject(JsonValue value);

    const JsonValue& value() const { return m_value; }
    bool Has(std::string_view key) const;
    /// A member that must be present.
    JsonValue operator[](std::string_view key);
    /// A member that may be left out.
    std::optional<JsonValue> Optional(std::string_view key);
    /// Refuses members that were never asked for.
    void Finish() const;

private:
    JsonValue m_value;
    std::vector<std::string> m_asked;
};

/// The largest content file the readers accept (16 MiB).
inline constexpr std::uintmax_t kMaxContentFileBytes = 16u << 20;

/// The whole text of `file`; throws ContentError (named by `label`) when it is
/// missing, not a regular file, larger than kMaxContentFileBytes or unreadable.
std::string ReadContentText(const std::filesystem::path& file, const std::string& label);

/// While one exists, readers that go through Collect() keep going after a
/// ContentError: the message is kept and the failed part is skipped. The
/// content checker uses it to report every problem of the content at once;
/// normal loading stops at the first.
class ErrorCollector {
public:
    ErrorCollector();
    ~ErrorCollector();
    ErrorCollector(const ErrorCollector&) = delete;
    ErrorCollector& operator=(const ErrorCollector&) = delete;

    const std::vector<std::string>& errors() const { return m_errors; }
    void Add(std::string message) { m_errors.push_back(std::move(message)); }
    /// The collector of this thread, or nullptr.
    static ErrorCollector* Active();

private:
    std::vector<std::string> m_errors;
    ErrorCollector* m_previous;
};

/// Runs `read`; with an active collector a ContentError is noted and false
/// returned, without one it propagates.
template <class F>
bool Collect(F&& read) {
    ErrorCollector* collector = ErrorCollector::Active();
    if (!collector) {
        read();
        return true;
    }
    try {
        read();
        return true;
    } catch (const ContentError& error) {
        collector->Add(error.what());
        return false;
    }
}

/// A parsed content file.
class JsonDocument {
public:
    /// Reads and parses `file`; `label` is how messages name it. Throws
    /// ContentError when the file cannot be read or is not valid JSON.
    static JsonDocument Load(const std::filesystem::path& file, std::string label);
    static JsonDocument Parse(std::string_view text, std::string label);

    JsonValue root() const { return JsonValue(*m_json, m_label, ""); }

private:
    std::shared_ptr<nlohmann::json> m_json;
    std::shared_ptr<const std::string> m_label;
};

}  // namespace game::content
