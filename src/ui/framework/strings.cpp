#include "ui/framework/strings.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_set>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace game {

namespace {

struct Table {
    bool loaded = false;
    std::unordered_map<std::string, std::string> texts;
    std::unordered_set<std::string> reportedMissing;
    std::unordered_map<std::string, std::string> missing;  // key → the key, kept for references
};

Table& T() {
    static Table table;
    return table;
}

}  // namespace

bool Strings::LoadFromText(std::string_view text, std::string_view source, std::string& error) {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = std::string(source) + ": not a JSON object of key → text";
        return false;
    }
    std::unordered_map<std::string, std::string> texts;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) {
            error = std::string(source) + ": the text of \"" + key + "\" is not a string";
            return false;
        }
        texts.emplace(key, value.get<std::string>());
    }
    T().texts = std::move(texts);
    T().loaded = true;
    return true;
}

bool Strings::Load(std::string_view language) {
    T().loaded = true;  // one attempt: a broken file is reported once
    const std::filesystem::path path = std::filesystem::path(eng::Application::contentPath()) /
                                       "strings" / (std::string(language) + ".json");
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        eng::LogError("Strings: cannot read " + path.string() + "; screens show text keys instead");
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string error;
    if (!LoadFromText(buffer.str(), path.string(), error)) {
        eng::LogError("Strings: " + error + "; screens show text keys instead");
        return false;
    }
    return true;
}

void Strings::Reset() {
    T().loaded = false;
    T().texts.clear();
    T().reportedMissing.clear();
}

bool Strings::Has(std::string_view key) {
    if (!T().loaded) Load();
    return T().texts.count(std::string(key)) > 0;
}

const std::string& Strings::Get(std::string_view key) {
    Table& table = T();
    if (!table.loaded) Load();
    const std::string k(key);
    if (const auto it = table.texts.find(k); it != table.texts.end()) return it->second;
    if (table.reportedMissing.insert(k).second)
        eng::LogWarning("Strings: no text for key \"" + k + "\"");
    return table.missing.try_emplace(k, k).first->second;
}

}  // namespace game
