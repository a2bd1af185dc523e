/*
 * Holds settings of three types in one map in memory and keeps them in a JSON file. The
 * constructor fills the map through Reload, the getters read only the map, and the setters go
 * through Assign, which marks the store dirty when something really changed. Changes reach the
 * disk only through Save, which does nothing while the store is not dirty. A key has one value of
 * one type at a time, so setting it with another type replaces the old value.
 */
#include "engine/platform/preferences.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"

namespace eng {
namespace {

// File layout: {"ints":{...},"floats":{...},"strings":{...}}. Floats that JSON
// cannot hold as numbers are written as the strings "nan", "inf" and "-inf".
constexpr const char* kInts = "ints";
constexpr const char* kFloats = "floats";
constexpr const char* kStrings = "strings";
constexpr std::size_t kMaxFileBytes = 4u << 20;

// The JSON library would write NaN and infinities as null, which FloatFromJson refuses, so they
// travel as text. Widening to double is exact, so a finite float reads back unchanged.
nlohmann::json FloatToJson(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return static_cast<double>(value);
}

// Takes any JSON number, so a hand-edited 1 works as well as 1.0. `out` is left untouched when the
// result is false.
bool FloatFromJson(const nlohmann::json& json, float& out) {
    if (json.is_number()) {
        out = static_cast<float>(json.get<double>());
        return true;
    }
    if (json.is_string()) {
        const auto& text = json.get_ref<const std::string&>();
        if (text == "nan")
            out = std::numeric_limits<float>::quiet_NaN();
        else if (text == "inf")
            out = std::numeric_limits<float>::infinity();
        else if (text == "-inf")
            out = -std::numeric_limits<float>::infinity();
        else
            return false;
        return true;
    }
    return false;
}

bool IntFromJson(const nlohmann::json& json, int32_t& out) {
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // Must come first, because is_number_integer is also true for unsigned values, and a huge one
    // would wrap when read as int64_t. 3000000000 is refused here and does not turn into a
    // negative number.
    if (json.is_number_unsigned()) {
        if (json.get<uint64_t>() > static_cast<uint64_t>(kMax)) return false;
    } else if (json.is_number_integer()) {
        const auto value = json.get<int64_t>();
        if (value < kMin || value > kMax) return false;
    } else {
        return false;
    }
    out = json.get<int32_t>();
    return true;
}

// Decides for both Save and Reload whether a file counts as readable. Sections may be missing, but
// one that is present must be an object. Text that failed to parse arrives as a discarded value,
// which is not an object, and so gives false.
bool IsPrefsObject(const nlohmann::json& json) {
    if (!json.is_object()) return false;
    for (const char* section : {kInts, kFloats, kStrings}) {
        if (json.contains(section) && !json[section].is_object()) return false;
    }
    return true;
}

}  // namespace

Preferences::Preferences(std::filesystem::path file) : Preferences(std::move(file), false) {}

Preferences::Preferences(std::filesystem::path file, bool inDataFolder)
    : m_file(std::move(file)), m_inDataFolder(inDataFolder) {
    Reload();
}

Preferences& Preferences::Shared() {
    static std::unique_ptr<Preferences> shared;
    static uint32_t generation = 0;
    if (!shared || generation != DataFolder::Generation()) {
        generation = DataFolder::Generation();
        // Replacing the object destroys the previous one, so callers should call Shared() each
        // time and not keep its reference across a DataFolder::SetRoot.
        shared.reset(new Preferences(DataFolder::File(kFileName), true));
    }
    return *shared;
}

bool Preferences::HasKey(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

// No conversion between types: a key stored with SetFloat gives the default here, just as a
// missing key does. GetFloat and GetString follow the same rule.
int32_t Preferences::GetInt(std::string_view key, int32_t defaultValue) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const auto* value = std::get_if<int32_t>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const auto* value = std::get_if<float>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return std::string(defaultValue);
    const auto* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int32_t value) {
    Assign(key, Value(value));
}

void Preferences::SetFloat(std::string_view key, float value) {
    Assign(key, Value(value));
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Assign(key, Value(std::string(value)));
}

// Setting a key to the value it holds changes nothing, so the next Save has
// nothing to write (the player data sets every key at each save).
void Preferences::Assign(std::string_view key, Value value) {
    const auto it = m_values.find(key);
    if (it != m_values.end()) {
        // Floats are compared by their bytes. With == a NaN would never match itself and would
        // dirty the store at each set, while a change from 0.0 to -0.0 would be missed. Values of
        // different types compare unequal, so a change of type is stored.
        const auto* f = std::get_if<float>(&value);
        const auto* old = std::get_if<float>(&it->second);
        const bool same =
            (f && old) ? std::memcmp(f, old, sizeof(float)) == 0 : it->second == value;
        if (same) return;
        it->second = std::move(value);
    } else {
        m_values.emplace(std::string(key), std::move(value));
    }
    m_dirty = true;
}

void Preferences::DeleteKey(std::string_view key) {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return;
    m_values.erase(it);
    m_dirty = true;
}

void Preferences::DeleteAll() {
    // Clearing an empty store is no change, so it does not cause a write.
    if (m_values.empty()) return;
    m_values.clear();
    m_dirty = true;
}

bool Preferences::Save() {
    if (!m_dirty) return true;
    // Creates the folder if needed and stops before any JSON is built when it is unusable. The
    // store stays dirty, and a store opened on an explicit file skips this check.
    if (m_inDataFolder && !DataFolder::EnsureReady()) return false;
    nlohmann::json ints = nlohmann::json::object();
    nlohmann::json floats = nlohmann::json::object();
    nlohmann::json strings = nlohmann::json::object();
    for (const auto& [key, value] : m_values) {
        if (const auto* i = std::get_if<int32_t>(&value))
            ints[key] = *i;
        else if (const auto* f = std::get_if<float>(&value))
            floats[key] = FloatToJson(*f);
        else
            strings[key] = std::get<std::string>(value);
    }
    // The library turns this list of pairs with string keys into an object. Sections without
    // entries are still written, as {}.
    const nlohmann::json root = {{kInts, ints}, {kFloats, floats}, {kStrings, strings}};
    // Keys or strings that are not valid UTF-8 are written with U+FFFD rather
    // than making the whole save fail.
    const std::string text =
        root.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + '\n';
    // Only a file that reads becomes the backup: an unreadable one must not
    // push out the good copy it was loaded from.
    const auto reads = [](std::string_view bytes) {
        // The last argument turns exceptions off, so damaged text yields a discarded value and the
        // check simply returns false.
        return IsPrefsObject(nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false));
    };
    if (!AtomicFile::Write(m_file, text, AtomicFile::Backup::Keep, reads)) return false;
    // Cleared only after the write succeeded, so a failed Save is tried again by the next call.
    m_dirty = false;
    return true;
}

void Preferences::Reload() {
    // Changes not yet saved are dropped, and the store stays empty if nothing readable is found.
    m_values.clear();
    m_dirty = false;
    const auto parse = [](std::string_view bytes) {
        return nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    };
    const FileLoad load = AtomicFile::ReadWithFallback(
        m_file, [&](std::string_view bytes) { return IsPrefsObject(parse(bytes)); }, kMaxFileBytes);
    if (load.source == FileSource::None) {
        // Tells a damaged file from a missing one: a first run has no file and starts empty
        // without a warning.
        if (load.mainExists) {
            LogWarning(
                Format("Preferences file {0} is unreadable; starting with empty preferences.",
                       m_file.string()));
        }
        return;
    }

    // The check above keeps only a yes or no, so the accepted bytes are parsed again here.
    const nlohmann::json root = parse(load.bytes);
    // One bad entry costs only itself, and the rest still loads. Skipping does not mark the store
    // dirty, so the entry stays in the file until a later change is saved.
    const auto skip = [&](const std::string& key, const char* section) {
        LogWarning(Format(
            "Preferences file {0}: ignoring \"{1}\" in \"{2}\", its value is not of that type.",
            m_file.string(), key, section));
    };
    if (root.contains(kInts)) {
        for (const auto& [key, json] : root[kInts].items()) {
            int32_t value = 0;
            if (IntFromJson(json, value))
                m_values.insert_or_assign(key, Value(value));
            else
                skip(key, kInts);
        }
    }
    if (root.contains(kFloats)) {
        for (const auto& [key, json] : root[kFloats].items()) {
            float value = 0.0f;
            if (FloatFromJson(json, value))
                m_values.insert_or_assign(key, Value(value));
            else
                skip(key, kFloats);
        }
    }
    // Read last, so a key listed in several sections ends up with its string value; likewise a
    // float replaces an int.
    if (root.contains(kStrings)) {
        for (const auto& [key, json] : root[kStrings].items()) {
            if (json.is_string())
                m_values.insert_or_assign(key, Value(json.get<std::string>()));
            else
                skip(key, kStrings);
        }
    }
}

}  // namespace eng
