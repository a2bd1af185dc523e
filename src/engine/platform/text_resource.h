#pragma once
// Text resources loaded by name: TextResource::Load("nicknames") reads
// text/nicknames.txt in the content folder (Application::contentPath(), the
// data/ folder, set by main from --content-dir). Names are plain identifiers;
// any other name is refused with a logged error, so no outside text can pick
// a path.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class TextResource {
  public:
    static constexpr std::size_t kMaxNameLength = 64;
    static constexpr std::size_t kMaxBytes = 16u << 20;  ///< bytes

    /// The file's text without a leading UTF-8 byte-order mark; nothing (and
    /// an error line) when the name is refused or the file cannot be read.
    static std::optional<std::string> Load(std::string_view name);

    /// <content folder>/text/<name>.txt for a valid name.
    static std::filesystem::path PathOf(std::string_view name);

    /// Non-empty, at most kMaxNameLength letters, digits, '_' and '-'.
    static bool IsValidName(std::string_view name);
};

}  // namespace eng
