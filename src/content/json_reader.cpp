/*
 * Turns content text into typed values and reports each failure as a ContentError naming the file
 * and the JSON pointer. A file is checked for type and size, read whole and parsed; typed readers
 * then walk down from the root, each child extending its parent's pointer. Values point into the
 * parsed tree, so a JsonDocument holding that tree must outlive them. Object readers record the
 * keys asked for, which is why the check for unknown members has to come after all reads. A
 * per-thread collector can gather errors in place of stopping at the first.
 */
#include "content/json_reader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace game::content {
namespace {

// JSON pointer escaping of one reference token.
std::string Escape(std::string_view token) {
    // One pass over the input, so the '~' of an escape just written is not escaped again: "a/b~c"
    // becomes "a~1b~0c".
    std::string out;
    for (const char c : token) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Walks a text that failed to parse and keeps the JSON pointer of the value
// the parser stopped at, so errors the parser raises mid-value (a number
// beyond the range of a double) name where they are.
class PointerOfFailure final : public nlohmann::json_sax<nlohmann::json> {
  public:
    // Stays empty when the failing value is the document root, since no frame is open then.
    std::string pointer;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override {
        m_stack.push_back({false, 0, {}});
        return true;
    }
    bool key(string_t& key) override {
        // Overwrites the previous member's key, so the frame names the member now being read.
        m_stack.back().key = key;
        return true;
    }
    bool end_object() override {
        // The frame goes first, so that the closed container counts as one finished element of its
        // parent array, not of itself.
        m_stack.pop_back();
        return Value();
    }
    bool start_array(std::size_t) override {
        m_stack.push_back({true, 0, {}});
        return true;
    }
    bool end_array() override {
        m_stack.pop_back();
        return Value();
    }
    // The open frames, outermost first, spell the path. For {"a": [1, 1e400]} the object frame
    // holds key "a" and the array frame has counted one finished element, giving "/a/1".
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        for (const Frame& f : m_stack)
            pointer += "/" + (f.array ? std::to_string(f.index) : Escape(f.key));
        return false;
    }

  private:
    struct Frame {
        bool array;
        std::size_t index;
        std::string key;
    };
    // Called once a value is complete. In an array the index thus equals the number of finished
    // elements, which is the position of the next one; in an object the key alone marks the place.
    bool Value() {
        if (!m_stack.empty() && m_stack.back().array) ++m_stack.back().index;
        return true;
    }
    std::vector<Frame> m_stack;
};

}  // namespace

void JsonValue::Fail(std::string_view expectation) const {
    throw ContentError(*m_file + ": " + pointer() + ": expected " + std::string(expectation));
}

// Builds on the stored pointer, which is empty at the root, and not on pointer(), whose "/" would
// make a root member "//a". The new value keeps the address of the given JSON node, so a temporary
// must not be passed.
JsonValue JsonValue::Child(const nlohmann::json& value, std::string_view keyOrIndex) const {
    return JsonValue(value, m_file, m_pointer + "/" + Escape(keyOrIndex));
}

bool JsonValue::Bool() const {
    if (!m_value->is_boolean()) Fail("true or false");
    return m_value->get<bool>();
}

int32_t JsonValue::Int32() const {
    return Int32In(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

int32_t JsonValue::Int32In(int32_t lo, int32_t hi) const {
    const std::string range = "an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (m_value->is_number_unsigned()) {
        // Non-negative literals parse as unsigned: both bounds still apply.
        const auto v = m_value->get<uint64_t>();
        // Must precede the signed casts: 18446744073709551615 would turn into -1 and pass a range
        // that includes -1.
        if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) Fail(range);
        if (static_cast<int64_t>(v) > hi || static_cast<int64_t>(v) < lo) Fail(range);
        return static_cast<int32_t>(v);
    }
    // Numbers written with a fraction or exponent are stored as floating point and refused here,
    // even 3.0.
    if (!m_value->is_number_integer()) Fail(range);
    const auto v = m_value->get<int64_t>();
    if (v < lo || v > hi) Fail(range);
    return static_cast<int32_t>(v);
}

// Negative and fractional input already fails in UInt64(); only the upper bound is left, so
// 4294967296 is refused here.
uint32_t JsonValue::UInt32() const {
    const auto v = UInt64();
    if (v > std::numeric_limits<uint32_t>::max()) Fail("an integer from 0 to 4294967295");
    return static_cast<uint32_t>(v);
}

uint64_t JsonValue::UInt64() const {
    if (m_value->is_number_unsigned()) return m_value->get<uint64_t>();
    if (m_value->is_number_integer() && m_value->get<int64_t>() >= 0)
        return m_value->get<uint64_t>();
    Fail("a whole number of 0 or more");
}

float JsonValue::Float() const {
    if (!m_value->is_number()) Fail("a number");
    const double v = m_value->get<double>();
    // Checked as a double before narrowing, because converting an out-of-range double to float is
    // undefined: 1e39 is refused. Whole-number literals are accepted too.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        Fail("a number within the float range");
    return static_cast<float>(v);
}

std::string JsonValue::String() const {
    if (!m_value->is_string()) Fail("a string");
    return m_value->get<std::string>();
}

std::string JsonValue::NonEmptyString() const {
    // The type test must come first: get_ref throws the library's own exception on a non-string,
    // which would carry no file or pointer.
    if (!m_value->is_string() || m_value->get_ref<const std::string&>().empty())
        Fail("a non-empty string");
    return m_value->get<std::string>();
}

eng::Vec2 JsonValue::Vec2() const {
    // The exact length is checked here, while a bad element fails in Float() with its own index in
    // the pointer, such as "/pos/1".
    if (!m_value->is_array() || m_value->size() != 2) Fail("an array of 2 numbers [x, y]");
    const auto items = Array();
    return {items[0].Float(), items[1].Float()};
}

eng::Vec3 JsonValue::Vec3() const {
    if (!m_value->is_array() || m_value->size() != 3) Fail("an array of 3 numbers [x, y, z]");
    const auto items = Array();
    return {items[0].Float(), items[1].Float(), items[2].Float()};
}

eng::Quat JsonValue::Quat() const {
    if (!m_value->is_array() || m_value->size() != 4)
        Fail("an array of 4 numbers [x, y, z, w] (a rotation quaternion)");
    const auto items = Array();
    // The file puts w last but the constructor takes it first: [0, 0, 0, 1] becomes Quat(1, 0, 0,
    // 0), no rotation.
    return eng::Quat(items[3].Float(), items[0].Float(), items[1].Float(), items[2].Float());
}

// With the default minimum of 0 an empty array passes and gives an empty list. Elements are not
// type-checked until the caller reads them.
std::vector<JsonValue> JsonValue::Array(size_t minSize) const {
    if (!m_value->is_array())
        Fail(minSize > 0 ? "an array of at least " + std::to_string(minSize) + " entries"
                         : "an array");
    if (m_value->size() < minSize)
        Fail("at least " + std::to_string(minSize) + (minSize == 1 ? " entry" : " entries") +
             ", found " + std::to_string(m_value->size()));
    std::vector<JsonValue> out;
    out.reserve(m_value->size());
    for (size_t i = 0; i < m_value->size(); ++i)
        out.push_back(Child((*m_value)[i], std::to_string(i)));
    return out;
}

JsonObject JsonValue::Object() const {
    return JsonObject(*this);
}

JsonObject::JsonObject(JsonValue value) : m_value(std::move(value)) {
    if (!m_value.raw().is_object()) m_value.Fail("an object");
}

// Does not record the key, so a member that is only tested here is still refused by Finish().
bool JsonObject::Has(std::string_view key) const {
    return m_value.raw().contains(key);
}

JsonValue JsonObject::operator[](std::string_view key) {
    auto found = Optional(key);
    if (!found) m_value.Fail("a member " + Quoted(key));
    return *found;
}

std::optional<JsonValue> JsonObject::Optional(std::string_view key) {
    // Recorded before the lookup, so an absent optional member still shows up among the known
    // members in Finish()'s message. A member present as null is returned as a value, not as
    // nullopt.
    m_asked.emplace_back(key);
    const auto it = m_value.raw().find(key);
    if (it == m_value.raw().end()) return std::nullopt;
    return m_value.Child(*it, key);
}

// Call it after the last read, since members not yet asked for count as unknown. It throws at the
// first such member, with the pointer set to that member and not to the object.
void JsonObject::Finish() const {
    for (const auto& [key, member] : m_value.raw().items()) {
        if (std::find(m_asked.begin(), m_asked.end(), key) != m_asked.end()) continue;
        std::string known;
        for (const auto& k : m_asked) known += (known.empty() ? "" : ", ") + k;
        m_value.Child(member, key)
            .Fail("no member " + Quoted(key) + " here (known members: " + known + ")");
    }
}

std::string ReadContentText(const std::filesystem::path& file, const std::string& label) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (error || !std::filesystem::exists(status))
        throw ContentError(label + ": expected a readable file (it is missing or cannot be opened)");
    if (!std::filesystem::is_regular_file(status))
        throw ContentError(label + ": expected a readable file (it is not a regular file)");
    // The size is tested before the buffer is allocated, so an oversized file costs no memory.
    // Exactly 16777216 bytes still passes.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) throw ContentError(label + ": expected a readable file (" + error.message() + ")");
    if (size > kMaxContentFileBytes)
        throw ContentError(label + ": expected a content file of at most 16 MiB, found " +
                           std::to_string(size) + " bytes");
    // Binary mode keeps the byte count equal to the file size; newline translation could make the
    // comparison after the read fail.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(label + ": expected a readable file (it is missing or cannot be opened)");
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // A short count means the file shrank or the read broke off, so a half-filled buffer is never
    // returned.
    if (in.bad() || static_cast<std::uintmax_t>(in.gcount()) != size)
        throw ContentError(label + ": expected a readable file (reading it failed)");
    return text;
}

namespace {
// Separate for each thread: a collector on one thread does not catch errors raised on another.
thread_local ErrorCollector* t_collector = nullptr;
}

// Collectors nest: the new one takes over and the destructor puts the earlier one back. They must
// therefore be destroyed in reverse order, on the thread that created them.
ErrorCollector::ErrorCollector() : m_previous(t_collector) {
    t_collector = this;
}
ErrorCollector::~ErrorCollector() {
    t_collector = m_previous;
}
ErrorCollector* ErrorCollector::Active() {
    return t_collector;
}

JsonDocument JsonDocument::Load(const std::filesystem::path& file, std::string label) {
    const std::string text = ReadContentText(file, label);
    return Parse(text, std::move(label));
}

JsonDocument JsonDocument::Parse(std::string_view text, std::string label) {
    JsonDocument doc;
    doc.m_label = std::make_shared<const std::string>(std::move(label));
    try {
        // The more specific parse_error has to be caught first, as it derives from the general
        // exception handled below.
        doc.m_json = std::make_shared<nlohmann::json>(nlohmann::json::parse(text));
    } catch (const nlohmann::json::parse_error& error) {
        // The library's text starts with "[json.exception.parse_error.101] parse error at ...".
        std::string what = error.what();
        if (const auto cut = what.find("] "); cut != std::string::npos) what = what.substr(cut + 2);
        throw ContentError(*doc.m_label + ": byte " + std::to_string(error.byte) +
                           ": expected valid JSON (" + what + ")");
    } catch (const nlohmann::json::exception& error) {
        // Raised for a number beyond the range of a double ("1e400"): report
        // it like any other bad value, at its JSON pointer.
        PointerOfFailure walk;
        // Parses the text a second time, only to learn where it stopped, since the first exception
        // carries no JSON pointer. The return value is not needed: the text is already known to
        // fail.
        nlohmann::json::sax_parse(text, &walk);
        std::string what = error.what();
        if (const auto cut = what.find("] "); cut != std::string::npos) what = what.substr(cut + 2);
        throw ContentError(*doc.m_label + ": " +
                           (walk.pointer.empty() ? std::string("/") : walk.pointer) +
                           ": expected a number within the range of a double (" + what + ")");
    }
    return doc;
}

}  // namespace game::content
