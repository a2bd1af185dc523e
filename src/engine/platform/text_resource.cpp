/*
 * Turns a plain name into a file under the content folder's text directory and returns its
 * contents as one string. Load checks the name before it builds the path, reads through AtomicFile
 * with kMaxBytes as the limit, and turns each failure into one logged error and an empty optional.
 */
#include "engine/platform/text_resource.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"

namespace eng {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

std::filesystem::path TextResource::PathOf(std::string_view name) {
    // A bad name is a caller's mistake here, not a reported failure, so check text from outside
    // with IsValidName first, as Load does.
    ENG_ASSERT(IsValidName(name), "check TextResource::IsValidName before building a path");
    return std::filesystem::path(Application::contentPath()) / "text" /
           (std::string(name) + ".txt");
}

bool TextResource::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    // Dots and slashes fail the test, so a name such as "../x" cannot lead out of the text folder.
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> TextResource::Load(std::string_view name) {
    if (!IsValidName(name)) {
        LogError(
            Format("Text resource name \"{0}\" is refused: a name uses only letters, digits, "
                   "'_' and '-' (at most {1} characters).",
                   name, kMaxNameLength));
        return std::nullopt;
    }
    const std::filesystem::path path = PathOf(name);
    FileRead read = AtomicFile::Read(path, kMaxBytes);
    switch (read.status) {
        case ReadStatus::Ok:
            break;
        case ReadStatus::Missing:
            LogError(Format("Text resource \"{0}\" not found: {1}", name, path.string()));
            return std::nullopt;
        case ReadStatus::TooLarge:
            LogError(Format("Text resource \"{0}\" is larger than {1} bytes: {2}", name, kMaxBytes,
                            path.string()));
            return std::nullopt;
        case ReadStatus::Failed:
            LogError(Format("Text resource \"{0}\" cannot be read: {1}", name, path.string()));
            return std::nullopt;
    }
    // The mark would otherwise become the first three bytes of the text. A file holding nothing
    // else yields an empty string, which still counts as loaded.
    if (read.bytes.starts_with(kUtf8Bom)) read.bytes.erase(0, kUtf8Bom.size());
    return std::move(read.bytes);
}

}  // namespace eng
