#pragma once
// The pool of opponents' nicknames: the text resource "nicknames" (one name
// a line) of the game's content, split at every line feed as it stands, read
// on the first request and kept for the run. Static only; main thread.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class NicknameGenerator {
  public:
    /// The resource name and its file in the content folder.
    static constexpr const char* kResourceName = "nicknames";
    static constexpr const char* kFileName = "nicknames.txt";

    /// Loads the resource and splits its whole text at every line feed;
    /// nothing is trimmed (an empty line or a final line feed is an empty entry).
    static void Init();
    /// A uniformly drawn entry (loads the pool first when it is absent or empty).
    static std::string GetRandomNickname();

    /// The text split as Init splits it.
    static std::vector<std::string> Split(std::string_view text);
    /// Checks the resource file at start-up: false with `error` naming the
    /// file when it is missing or holds no name at all.
    static bool Check(const std::filesystem::path& file, std::string& error);

    static const std::vector<std::string>& nicknames() { return s_nicknames; }
    /// Replaces the pool (tests), or empties it so the next request reloads.
    static void SetNicknames(std::vector<std::string> names) { s_nicknames = std::move(names); }
    /// Where Init reads from: the content folder's file unless set.
    static void SetSource(std::filesystem::path file) { s_source = std::move(file); }

  private:
    static std::filesystem::path SourceFile();
    static inline std::vector<std::string> s_nicknames;
    static inline std::filesystem::path s_source;
};

}  // namespace game
