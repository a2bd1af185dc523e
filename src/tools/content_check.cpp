/*
 * Checks a content folder in stages and gathers the problems as messages. A folder walk comes
 * first and ends the check with one message when it fails. The readers then run one after another
 * on the separate files. When they have found nothing, the folder is installed as the live
 * content, so that the template names it refers to can be looked up in the template library. That
 * last stage borrows global state (the authored content and the application's content path) and
 * puts both back before it returns, so it must not run beside code that uses them.
 */
#include "tools/content_check.h"

#include <algorithm>
#include <functional>
#include <ostream>

#include <nlohmann/json.hpp>

#include "ads/ads.h"
#include "content/content.h"
#include "content/json_reader.h"
#include "engine/core/core.h"
#include "level/element_templates.h"
#include "level/level_file.h"
#include "level/level_play.h"
#include "level/level_templates.h"
#include "opponents/flag_pictures.h"
#include "opponents/opponents.h"

namespace game {
namespace {

namespace fs = std::filesystem;

/// The one problem that stops the check before any file is read, or "".
std::string FolderProblem(const fs::path& dir) {
    const std::string name = dir.lexically_normal().string();
    std::error_code error;
    // The overloads that take an error code keep file system trouble out of exceptions, so it can
    // be turned into a message here.
    const fs::file_status status = fs::status(dir, error);
    if (!fs::exists(status)) return name + ": expected a content folder (there is none)";
    if (!fs::is_directory(status)) return name + ": expected a content folder (it is a file)";
    fs::recursive_directory_iterator it(dir, error), end;
    if (error) return name + ": expected a readable content folder (" + error.message() + ")";
    // A failed increment turns the iterator into the end iterator, which leaves the loop at once;
    // the test after the loop is what reports that failure.
    for (; it != end; it.increment(error)) {
        if (error) return name + ": expected a readable content folder (" + error.message() + ")";
        std::error_code sizeError;
        // Directories and other non-regular entries have no content size to compare, so the walk
        // passes over them.
        if (!it->is_regular_file(sizeError)) continue;
        const std::uintmax_t size = it->file_size(sizeError);
        if (!sizeError && size > content::kMaxContentFileBytes)
            return it->path().lexically_normal().string() +
                   ": expected a content file of at most 16 MiB, found " + std::to_string(size) +
                   " bytes";
    }
    if (error) return name + ": expected a readable content folder (" + error.message() + ")";
    return {};
}

/// One reference token of a JSON pointer.
std::string EscapeToken(const std::string& key) {
    // Both characters are replaced in one pass, so the "~" that an escaped slash brings in is not
    // escaped again: "a/b~c" becomes "a~1b~0c".
    std::string out;
    for (const char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return out;
}

/// "<file>: <pointer>" of every string value `text` in the loader's files.
std::vector<std::string> WhereNamed(const fs::path& dir, const std::string& text) {
    std::vector<std::string> places;
    // The walk is held in a std::function because the lambda has to call itself by name for nested
    // arrays and objects.
    std::function<void(const nlohmann::json&, const std::string&, const std::string&)> walk =
        [&](const nlohmann::json& value, const std::string& file, const std::string& pointer) {
            // Only string values are compared, not object keys. The pointer grows by one token per
            // level, so a hit reads like "/list/3/name"; a match at the root is shown as "/".
            if (value.is_string() && value.get_ref<const std::string&>() == text)
                places.push_back(file + ": " + (pointer.empty() ? "/" : pointer));
            if (value.is_array())
                for (size_t i = 0; i < value.size(); ++i)
                    walk(value[i], file, pointer + "/" + std::to_string(i));
            if (value.is_object())
                for (const auto& [key, child] : value.items())
                    walk(child, file, pointer + "/" + EscapeToken(key));
        };
    // These are the files searched for a name; a name found in none of them gives an empty list,
    // for which the caller has a fallback.
    for (const char* name :
         {ContentFiles::kCatalogue, ContentFiles::kLevels, ContentFiles::kEnvironments,
          ContentFiles::kNations, ContentFiles::kObstacles}) {
        const fs::path file = dir / name;
        try {
            const nlohmann::json json =
                nlohmann::json::parse(content::ReadContentText(file, file.string()));
            walk(json, file.lexically_normal().string(), "");
        } catch (const std::exception&) {
            // Already reported by the file's own check.
        }
    }
    return places;
}

}  // namespace

std::vector<std::string> CheckContentFolder(const fs::path& dir) {
    if (std::string problem = FolderProblem(dir); !problem.empty()) return {problem};

    // Created before any reader runs: the code below takes collector.errors() as the record of
    // problems met while reading, including those of ReadLevelFolder, whose result is not looked
    // at.
    content::ErrorCollector collector;
    // Adds a message unless it is empty or already listed, so a problem that is both collected and
    // returned as an error appears once.
    auto note = [&](const std::string& message) {
        const auto& seen = collector.errors();
        if (!message.empty() && std::find(seen.begin(), seen.end(), message) == seen.end())
            collector.Add(message);
    };

    AuthoredContent content;
    const ContentLoadResult loaded = LoadContentInto(dir, content);
    // Taken before the loader's own error is added; the reference stage needs both a successful
    // load and an empty collector.
    const bool contentClean = loaded.ok && collector.errors().empty();
    if (!loaded.ok) note(loaded.error);

    // The files read after the content: each on its own.
    ReadLevelFolder(dir / kLevelFolder);
    if (const LooksLoadResult looks = ReadEnvironmentLooks(dir / kEnvironmentLooksFile); !looks.ok)
        note(looks.error);
    if (const ElementLooksResult looks = ReadElementLooks(dir / kElementLooksFile); !looks.ok)
        note(looks.error);
    if (std::string error; !FlagPictures::Load(dir / kFlagDesignsFile, error)) note(error);
    // Template lookups on half-read content would only produce follow-on errors, so any problem so
    // far ends the check here.
    if (!collector.errors().empty() || !contentClean) return collector.errors();

    // References between the files: set the game up on this content as
    // start-up does, then look every template the content names up.
    const fs::path previousContent = eng::Application::contentPath();
    // The content in use is moved aside and moved back at the end; between the two, Authored()
    // holds the folder under check.
    AuthoredContent previous = std::move(Authored());
    Authored() = std::move(content);
    eng::Application::SetContentPath(dir.string());
    // Templates registered earlier would otherwise satisfy a lookup that this folder's content
    // cannot satisfy itself.
    eng::TemplateLibrary::Clear();
    std::string error;
    if (!InstallLevelPlay({}, error)) note(error);
    OpponentsSetup opponents;
    // The error string is shared with the install above, so it is emptied before it is used again.
    if (error.clear(); !InstallOpponents(opponents, error)) note(error);
    // When an install reported a problem, templates may be absent for that reason alone, so names
    // are looked up only after clean installs.
    if (collector.errors().empty()) {
        for (const std::string& name : ReferencedTemplateNames(Authored()))
            if (!eng::TemplateLibrary::Has(name)) {
                // One missing name gives one message per place that uses it; when no place is
                // found, the folder itself stands in as the location.
                std::vector<std::string> places = WhereNamed(dir, name);
                if (places.empty()) places.push_back(dir.lexically_normal().string());
                for (const std::string& place : places)
                    note(place +
                         ": expected the name of a template the game builds (none is named \"" +
                         name + "\")");
            }
    }
    Authored() = std::move(previous);
    eng::Application::SetContentPath(previousContent.string());
    return collector.errors();
}

int RunContentCheck(const fs::path& dir, std::ostream& out) {
    // The result of the check decides both the summary and the exit status; the problems are
    // printed first, in the order they were found.
    const std::vector<std::string> problems = CheckContentFolder(dir);
    for (const std::string& problem : problems) out << problem << '\n';
    if (problems.empty()) {
        out << dir.lexically_normal().string() << ": the content is complete (no problems found)\n";
        return 0;
    }
    out << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " found in "
        << dir.lexically_normal().string() << '\n';
    return 1;
}

}  // namespace game
