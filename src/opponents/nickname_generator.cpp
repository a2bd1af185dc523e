/*
 * Keeps a shared pool of nicknames, filled from a text file, and draws random entries from it.
 * GetRandomNickname calls Init when the pool is empty, and Init reads SourceFile and splits it.
 * Check reads the file it is given and leaves the pool alone.
 */
#include "opponents/nickname_generator.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game {

namespace {

// Leaves text untouched when the file cannot be opened.
bool ReadAll(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

}  // namespace

std::filesystem::path NicknameGenerator::SourceFile() {
    return s_source.empty() ? std::filesystem::path(eng::Application::contentPath()) / kFileName
                            : s_source;
}

// The result has one entry more than the text has line feeds: "a\nb\n" gives "a", "b" and "", and
// an empty text gives one empty entry. A carriage return stays part of its name.
std::vector<std::string> NicknameGenerator::Split(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void NicknameGenerator::Init() {
    std::string text;
    if (!ReadAll(SourceFile(), text)) {
        eng::LogOnce(eng::LogLevel::Error, "The nickname list " + SourceFile().string() +
                                               " cannot be read; opponents race without names");
        s_nicknames.clear();
        return;
    }
    s_nicknames = Split(text);
}

std::string NicknameGenerator::GetRandomNickname() {
    if (s_nicknames.empty()) Init();
    // Still empty means the read failed. Leaving here avoids drawing from an empty range, and the
    // next request tries the file again.
    if (s_nicknames.empty()) return {};
    const int index = eng::Random::Range(0, static_cast<int>(s_nicknames.size()));
    return s_nicknames[static_cast<size_t>(index)];
}

bool NicknameGenerator::Check(const std::filesystem::path& file, std::string& error) {
    const std::string name = file.lexically_normal().string();
    std::string text;
    if (!ReadAll(file, text)) {
        error = name + ": the opponents' nickname list (one name a line) is missing";
        return false;
    }
    const std::vector<std::string> names = Split(text);
    // One line with something other than blanks, tabs or carriage returns is enough; blank lines
    // beside it are accepted.
    const bool anyName = std::any_of(names.begin(), names.end(), [](const std::string& n) {
        return n.find_first_not_of(" \t\r") != std::string::npos;
    });
    if (!anyName) {
        error = name + ": the opponents' nickname list holds no name; write one name a line";
        return false;
    }
    return true;
}

}  // namespace game
