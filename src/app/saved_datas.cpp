/*
 * Turns the player's progress record into the save file and back. One table of field names and
 * member pointers drives both directions: writing walks it to build JSON text, and reading looks
 * each JSON member up in it and checks type and range before assigning. The JSON text travels
 * inside an NRBF string stream. Loading tries the main file, then the backup, fills in starting
 * items, repairs selections against the catalogues and then writes the result back if data was
 * read or repaired. Saving goes through the atomic file writer, which is asked to keep a backup.
 */
#include "app/saved_datas.h"

#include <algorithm>
#include <limits>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/nrbf_string.h"

namespace game {
namespace {

using Member =
    std::variant<uint32_t SavedDatas::*, int32_t SavedDatas::*, uint64_t SavedDatas::*,
                 bool SavedDatas::*, std::string SavedDatas::*, std::vector<int32_t> SavedDatas::*>;

// Pairs a JSON key with the member it fills. The name is part of the file format: after a rename
// the stored value is unknown to the reader, which skips it, and the field keeps its default.
struct Field {
    std::string_view name;
    Member member;
    int64_t lowest = std::numeric_limits<int64_t>::min();  ///< least value of a signed field
};

// Counts never go below 0, nation indices below -1 ("none").
constexpr int64_t kCount = 0;
constexpr int64_t kIndexOrNone = -1;

// The one list of persisted fields, in file order.
const Field kFields[] = {
    {"lastApplicationLaunchTime", &SavedDatas::lastApplicationLaunchTime},
    {"consecutiveDaysLaunches", &SavedDatas::consecutiveDaysLaunches},
    {"lastApplicationQuitTime", &SavedDatas::lastApplicationQuitTime},
    {"firstApplicationLaunchTime", &SavedDatas::firstApplicationLaunchTime},
    {"sessionCount", &SavedDatas::sessionCount},
    {"lifetimeCollect", &SavedDatas::lifetimeCollect},
    {"rateboxShown", &SavedDatas::rateboxShown},
    {"softCurrency", &SavedDatas::softCurrency},
    {"hardCurrency", &SavedDatas::hardCurrency},
    {"playerName", &SavedDatas::playerName},
    {"playerRank", &SavedDatas::playerRank},
    {"selectedNationIndex", &SavedDatas::selectedNationIndex, kIndexOrNone},
    {"recentNationDefeated", &SavedDatas::recentNationDefeated, kIndexOrNone},
    {"nationsDefeated", &SavedDatas::nationsDefeated},
    {"tournamentCooldownRemainingTime", &SavedDatas::tournamentCooldownRemainingTime},
    {"tournamentIsUnlocked", &SavedDatas::tournamentIsUnlocked},
    {"garageIsUnlocked", &SavedDatas::garageIsUnlocked},
    {"lastRndOpponentNationIndex", &SavedDatas::lastRndOpponentNationIndex, kIndexOrNone},
    {"tournamentDoneCount", &SavedDatas::tournamentDoneCount},
    {"lastDailyGiftDate", &SavedDatas::lastDailyGiftDate},
    {"selectedBody", &SavedDatas::selectedBody},
    {"unlockedBodies", &SavedDatas::unlockedBodies},
    {"selectedWheel", &SavedDatas::selectedWheel},
    {"unlockedWheels", &SavedDatas::unlockedWheels},
    {"selectedFlag", &SavedDatas::selectedFlag},
    {"unlockedFlags", &SavedDatas::unlockedFlags},
    {"selectedFx", &SavedDatas::selectedFx},
    {"unlockedFxs", &SavedDatas::unlockedFxs},
    {"selectedCar", &SavedDatas::selectedCar},
    {"unlockedCars", &SavedDatas::unlockedCars},
    {"carLevels", &SavedDatas::carLevels},
    {"levelProgression", &SavedDatas::levelProgression, kCount},
    {"postGameLevelDoneCount", &SavedDatas::postGameLevelDoneCount, kCount},
    {"totalLevelDoneCount", &SavedDatas::totalLevelDoneCount, kCount},
    {"levelGiftProgression", &SavedDatas::levelGiftProgression, kCount},
    {"haveCompleteTutorial", &SavedDatas::haveCompleteTutorial},
};

// Writes the text as a quoted JSON string. Bytes from 0x20 up, other than the quote and the
// backslash, pass unchanged, so the text must already be valid UTF-8 for the save stream to accept
// it.
void AppendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would compare as below
        // 0x20; the unsigned copy prevents that.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    // Two hex digits suffice below 0x20: byte 0x1F ends in 1 from its high half
                    // and f from its low half.
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xF];
                } else {
                    out += c;  // raw UTF-8
                }
        }
    }
    out += '"';
}

// Reads a JSON integer into T without wrapping and leaves `out` untouched on failure.
// Floating-point values are refused even when whole, so 3.0 does not fit an integer field.
template <class T>
bool ReadInteger(const nlohmann::json& value, T& out) {
    // is_number_integer() is true for unsigned values as well, so this test has to come first:
    // 18446744073709551615 read as int64_t would turn into -1. For a uint32_t field, 4294967295
    // passes and 4294967296 is refused.
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(v);
        return true;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            // Has to precede the cast below: -1 becomes the largest uint64_t, which would pass the
            // upper bound of a uint64_t field.
            if (v < 0) return false;
            if (static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                return false;
        } else {
            if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                v > static_cast<int64_t>(std::numeric_limits<T>::max()))
                return false;
        }
        out = static_cast<T>(v);
        return true;
    }
    return false;
}

// Assigns one member; false (the field untouched) when the value does not fit
// it. A name or list over its cap is cut, with a note in `capped`.
bool Assign(const nlohmann::json& value, SavedDatas& record, const Field& f, std::string& capped) {
    return std::visit(
        [&](auto pointer) -> bool {
            // This body is instantiated once per pointer type in Member, and the if constexpr
            // chain keeps just the branch that compiles for T. A new member type needs a branch of
            // its own unless it is an integer that ReadInteger can handle.
            auto& field = record.*pointer;
            using T = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<T, bool>) {
                if (!value.is_boolean()) return false;
                field = value.get<bool>();
                return true;
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (!value.is_string()) return false;
                const auto& text = value.get_ref<const std::string&>();
                field = SavedDatas::CappedPlayerName(text);
                if (field.size() != text.size())
                    capped =
                        "cut to " + std::to_string(SavedDatas::kMaxPlayerNameChars) + " characters";
                return true;
            } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
                if (value.is_null()) {  // an absent list
                    field.clear();
                    return true;
                }
                if (!value.is_array()) return false;
                // Elements are collected in a local list, so one bad element rejects the whole
                // member and the field keeps its old content.
                std::vector<int32_t> list;
                list.reserve(std::min(value.size(), SavedDatas::kMaxListEntries));
                for (const auto& element : value) {
                    int32_t v = 0;
                    if (!ReadInteger(element, v)) return false;
                    // Elements past the cap are still checked above but not stored, so a bad value
                    // at the far end also rejects the list.
                    if (list.size() < SavedDatas::kMaxListEntries) list.push_back(v);
                }
                if (value.size() > list.size())
                    capped = "cut from " + std::to_string(value.size()) + " to " +
                             std::to_string(list.size()) + " entries";
                field = std::move(list);
                return true;
            } else {
                T v{};
                if (!ReadInteger(value, v)) return false;
                // With kIndexOrNone as the limit, -1 is accepted and -2 refused; with kCount, -1
                // is refused too. Unsigned fields have no use for the limit.
                if constexpr (std::is_signed_v<T>)
                    if (static_cast<int64_t>(v) < f.lowest) return false;
                field = v;
                return true;
            }
        },
        f.member);
}

// A short rendering of a rejected value for the warning.
std::string Shown(const nlohmann::json& value) {
    // The replace handler substitutes U+FFFD for invalid UTF-8, where the default handler would
    // throw.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // 37 bytes plus three dots make exactly 40, so the shortened form stays within the limit
    // tested here.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// The result points into the static table and so stays valid; null means that no persisted field
// has this name.
const Field* FindField(std::string_view name) {
    for (const Field& f : kFields)
        if (f.name == name) return &f;
    return nullptr;
}

std::string FileLabel(const std::filesystem::path& file) {
    return file.filename().string();
}

// What an attempt to read a save file found. LoadDatas acts on the difference: an Unreadable file
// is moved aside to keep its bytes, something that is NotAFile is left in place, and Missing
// leaves nothing to keep.
enum class FileState { Missing, NotAFile, Unreadable, Read };

// Changes `out` and `warnings` only when the whole read succeeds, so a caller may pass the record
// it means to use. `why` gets a text only with Unreadable.
FileState ReadFile(const std::filesystem::path& file, SavedDatas& out, std::string& why,
                   std::vector<std::string>& warnings) {
    if (eng::AtomicFile::IsBlockedByNonFile(file)) return FileState::NotAFile;
    const eng::FileRead read = eng::AtomicFile::Read(file, eng::NrbfString::kMaxStreamBytes);
    switch (read.status) {
        case eng::ReadStatus::Missing:
            return FileState::Missing;
        case eng::ReadStatus::TooLarge:
            // Spells out the limit passed to the read above, so the text must follow if
            // kMaxStreamBytes changes.
            why = "larger than 1 MiB";
            return FileState::Unreadable;
        case eng::ReadStatus::Failed:
            why = "it cannot be opened or read";
            return FileState::Unreadable;
        case eng::ReadStatus::Ok:
            break;
    }
    // A fresh record supplies the default for each member that the file lacks or that is rejected.
    SavedDatas record;
    std::vector<std::string> notes;
    if (!SavedDatas::FromStream(read.bytes, record, &why, &notes)) return FileState::Unreadable;
    out = std::move(record);
    // The main file and the backup share one warning list, so each note gets its file name here.
    for (std::string& note : notes) warnings.push_back(FileLabel(file) + ": " + std::move(note));
    return FileState::Read;
}

// Moves an unreadable copy aside and says where its bytes went.
void KeepAside(const std::filesystem::path& file, const std::string& why) {
    const std::filesystem::path aside = eng::AtomicFile::MoveAside(file);
    if (aside.empty()) {
        eng::LogWarning(
            eng::Format("{0} is unreadable ({1}) and could not be moved aside; it stays as it is",
                        FileLabel(file), why));
    } else {
        eng::LogWarning(eng::Format("{0} is unreadable ({1}); its bytes were kept as {2}",
                                    FileLabel(file), why, aside.string()));
    }
}

// The check that SaveDatas hands to the atomic writer. It decodes into a throwaway record and
// judges only the stream and the JSON as a whole; a single member of the wrong type does not make
// it fail.
bool IsReadableStream(std::string_view bytes) {
    SavedDatas scratch;
    return SavedDatas::FromStream(bytes, scratch);
}

}  // namespace

std::filesystem::path SavedDatas::path() {
    return eng::DataFolder::File(FILENAME);
}

// Builds the text by hand in the order of kFields, whereas the default nlohmann::json object would
// sort the members by name. There is no white space between the tokens.
std::string SavedDatas::ToJson() const {
    std::string out;
    // An estimate that saves reallocations, not a limit: 1024 bytes for names and scalars and 8
    // per list entry. A 10-byte name with 50 entries in all reserves 1024 + 10 + 400 = 1434 bytes.
    out.reserve(1024 + playerName.size() +
                8 * (nationsDefeated.size() + unlockedBodies.size() + unlockedWheels.size() +
                     unlockedFlags.size() + unlockedFxs.size() + unlockedCars.size() +
                     carLevels.size()));
    out += '{';
    bool first = true;
    for (const Field& f : kFields) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += f.name;
        out += "\":";
        std::visit(
            [&](auto pointer) {
                const auto& field = this->*pointer;
                using T = std::decay_t<decltype(field)>;
                // bool needs its own branch because std::to_string would print 1 or 0, which
                // Assign refuses for a boolean member.
                if constexpr (std::is_same_v<T, bool>) {
                    out += field ? "true" : "false";
                } else if constexpr (std::is_same_v<T, std::string>) {
                    AppendString(out, field);
                } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
                    out += '[';
                    for (size_t i = 0; i < field.size(); ++i) {
                        if (i) out += ',';
                        out += std::to_string(field[i]);
                    }
                    out += ']';
                } else {
                    out += std::to_string(field);
                }
            },
            f.member);
    }
    out += '}';
    return out;
}

// Fails only when the text does not parse or its root is not an object, and then before `record`
// is touched. A member that does not fit keeps the value `record` already holds, so pass a default
// record if defaults are wanted.
bool SavedDatas::ReadJson(std::string_view json, SavedDatas& record, std::string* error,
                          std::vector<std::string>* warnings) {
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        if (error) *error = "the JSON text cannot be parsed";
        return false;
    }
    if (!root.is_object()) {
        if (error) *error = "the JSON text is not an object";
        return false;
    }
    for (const auto& [name, value] : root.items()) {
        const Field* field = FindField(name);
        if (!field) continue;  // a member of another version: ignored
        std::string capped;
        if (!Assign(value, record, *field, capped)) {
            if (warnings)
                warnings->push_back("member \"" + name +
                                    "\" has a value of the wrong type or range (" + Shown(value) +
                                    "); it keeps its default");
        } else if (!capped.empty() && warnings) {
            warnings->push_back("member \"" + name + "\" was " + capped);
        }
    }
    return true;
}

// An empty string means that the stream writer refused the text; the reason is not passed on.
std::string SavedDatas::ToStream() const {
    eng::NrbfResult stream = eng::NrbfString::Write(ToJson());
    return stream.ok() ? std::move(stream.text) : std::string();
}

// Undoes ToStream in two steps, first the stream wrapper and then the JSON inside it. When it
// returns false, `record` is unchanged and `error`, if given, says which step failed.
bool SavedDatas::FromStream(std::string_view stream, SavedDatas& record, std::string* error,
                            std::vector<std::string>* warnings) {
    const eng::NrbfResult text = eng::NrbfString::Read(stream);
    if (!text.ok()) {
        if (error) *error = std::string(eng::NrbfString::ErrorText(text.error));
        return false;
    }
    if (text.trailingBytes > 0 && warnings)
        warnings->push_back(std::to_string(text.trailingBytes) +
                            " extra bytes after the record were ignored");
    return ReadJson(text.text, record, error, warnings);
}

// Calls back before returning, with nullopt for "no cloud record"; an empty callback is allowed.
void SavedDatas::LoadCloudDatas(const std::function<void(std::optional<SavedDatas>)>& onLoaded) {
    if (onLoaded) onLoaded(std::nullopt);
}

// The order of the steps matters: read, then UpdateSaveDatas, then RepairSelections, then the
// write-back. The repair picks its replacement from the owned lists, which UpdateSaveDatas has
// just made non-empty.
SavedDatas SavedDatas::LoadDatas(const CatalogueSizes& catalogues) {
    SavedDatas record;
    const std::filesystem::path file = path();
    const std::filesystem::path backup = eng::AtomicFile::BackupPath(file);
    std::vector<std::string> warnings;

    // The backup stands in when the main file is missing or unreadable; an
    // unreadable backup is moved aside as well.
    const auto fromBackup = [&](const std::string& mainState) {
        std::string why;
        SavedDatas restored;
        switch (ReadFile(backup, restored, why, warnings)) {
            case FileState::Read:
                eng::LogWarning(eng::Format("{0} {1}; the player data was restored from {2}",
                                            FileLabel(file), mainState, FileLabel(backup)));
                record = std::move(restored);
                return true;
            case FileState::Unreadable:
                KeepAside(backup, why);
                break;
            case FileState::NotAFile:
            case FileState::Missing:
                break;
        }
        // `record` still holds its defaults here, so the caller can go on with new player data.
        return false;
    };

    std::string why;
    bool read = false;
    // On every result but Read, `record` keeps its defaults for the backup to replace.
    switch (ReadFile(file, record, why, warnings)) {
        case FileState::Read:
            read = true;
            break;
        case FileState::Missing:
            read = fromBackup("is missing");
            break;
        case FileState::NotAFile:
            eng::AtomicFile::ReportBlockedByNonFile(file);
            // The result is ignored: restored data serves this session, but `read` stays false, so
            // the restore by itself starts no write to the occupied path.
            fromBackup("is not a file");
            break;  // nothing can be written back
        case FileState::Unreadable:
            // Moved aside before the backup is tried, because a successful restore leads to a
            // write-back to this same path.
            KeepAside(file, why);
            read = fromBackup("is unreadable");
            if (!read) eng::LogWarning("The game starts from new player data");
            break;
    }

    // Entry 4 is the car catalogue, matching the position of selectedCar in the kKinds table of
    // RepairSelections.
    record.UpdateSaveDatas(catalogues[static_cast<std::size_t>(4)]);
    // A new record whose selections are all in range gives false, so a first start writes no file
    // at this point.
    const bool repaired = record.RepairSelections(catalogues, &warnings);
    for (const std::string& warning : warnings) eng::LogWarning(warning);
    // The write-back normalises the file to the current fields and order and
    // keeps the repairs.
    if (read || repaired) SaveDatas(record);
    return record;
}

// Calls the stream writer itself rather than ToStream because the log text needs the error code. A
// refused stream returns before the file is touched.
bool SavedDatas::SaveDatas(const SavedDatas& record) {
    if (!eng::DataFolder::EnsureReady()) return false;  // reported once by the data folder
    const eng::NrbfResult stream = eng::NrbfString::Write(record.ToJson());
    if (!stream.ok()) {
        eng::LogOnce(eng::LogLevel::Error,
                     eng::Format("Cannot save {0}: {1}; the previous file is kept",
                                 std::string(FILENAME), eng::NrbfString::ErrorText(stream.error)));
        return false;
    }
    // Keep asks for the backup that LoadDatas falls back on, and IsReadableStream lets the writer
    // test that the bytes decode with the loader's own code.
    return eng::AtomicFile::Write(path(), stream.text, eng::AtomicFile::Backup::Keep,
                                  IsReadableStream);
}

// Gives a new or older record its starting content: item 0 of a kind is owned when that list is
// empty. carLevels only grows, so {3, 1} with 4 cars becomes {3, 1, 0, 0}, and a list longer than
// the catalogue is kept. Running it twice changes nothing more.
void SavedDatas::UpdateSaveDatas(std::size_t carCount) {
    for (std::vector<int32_t>* owned :
         {&unlockedBodies, &unlockedWheels, &unlockedFlags, &unlockedFxs, &unlockedCars})
        if (owned->empty()) *owned = {0};
    if (carLevels.size() < carCount) carLevels.resize(carCount, 0);
}

// Brings each selected index back into its catalogue and returns whether one changed. The
// replacement is the first owned item that the catalogue contains, or item 0 if there is none.
// With 5 bodies, selected 9 and owned {7, 3, 0}, item 7 is out of range too, so 3 is equipped.
bool SavedDatas::RepairSelections(const CatalogueSizes& catalogues,
                                  std::vector<std::string>* warnings) {
    // Ties a selection to the owned list it is repaired from. kKinds and `catalogues` share the
    // index k, so a new catalogue needs an entry here at the same position.
    struct Kind {
        const char* name;
        int32_t SavedDatas::*selected;
        std::vector<int32_t> SavedDatas::*owned;
    };
    // In UnlockableContentType order.
    static constexpr Kind kKinds[] = {
        {"selectedBody", &SavedDatas::selectedBody, &SavedDatas::unlockedBodies},
        {"selectedWheel", &SavedDatas::selectedWheel, &SavedDatas::unlockedWheels},
        {"selectedFlag", &SavedDatas::selectedFlag, &SavedDatas::unlockedFlags},
        {"selectedFx", &SavedDatas::selectedFx, &SavedDatas::unlockedFxs},
        {"selectedCar", &SavedDatas::selectedCar, &SavedDatas::unlockedCars},
    };
    bool changed = false;
    for (std::size_t k = 0; k < catalogues.size(); ++k) {
        const Kind& kind = kKinds[k];
        const auto size = static_cast<int64_t>(catalogues[k]);
        const auto inCatalogue = [&](int32_t index) { return index >= 0 && index < size; };
        int32_t& selected = this->*kind.selected;
        // An empty catalogue has nothing to equip, so its selection is left as it is, without a
        // warning.
        if (inCatalogue(selected) || size == 0) continue;
        const std::vector<int32_t>& owned = this->*kind.owned;
        const auto first = std::find_if(owned.begin(), owned.end(), inCatalogue);
        const int32_t repaired = first != owned.end() ? *first : 0;
        // Built before the assignment below because the text quotes the old index.
        if (warnings)
            warnings->push_back(eng::Format(
                "{0} {1} is not in the catalogue of {2} items; item {3} is equipped instead",
                kind.name, selected, size, repaired));
        selected = repaired;
        changed = true;
    }
    return changed;
}

// Caps the name by code points, not bytes, and counts a replacement as one character. The bytes 41
// FF C3 A9 give A, U+FFFD and é: three characters in 1 + 3 + 2 = 6 bytes.
std::string SavedDatas::CappedPlayerName(std::string_view name) {
    // A byte that starts no valid sequence becomes U+FFFD: the save stream
    // refuses invalid UTF-8, and such a name would stop every save.
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    // UTF-8 needs at most four bytes per code point, so the result cannot exceed the second value;
    // a short name may still outgrow the first, since a bad byte turns into three.
    out.reserve(std::min(name.size(), 4 * kMaxPlayerNameChars));
    std::size_t chars = 0;
    std::size_t i = 0;
    while (i < name.size() && chars < kMaxPlayerNameChars) {
        const auto lead = static_cast<unsigned char>(name[i]);
        // The high bits of the lead byte give the sequence length: 0xE2 & 0xF0 is 0xE0, so 3
        // bytes. A stray continuation byte such as 0x82 matches no pattern and gives 0.
        const std::size_t length = lead < 0x80             ? 1
                                   : (lead & 0xE0) == 0xC0 ? 2
                                   : (lead & 0xF0) == 0xE0 ? 3
                                   : (lead & 0xF8) == 0xF0 ? 4
                                                           : 0;
        // The bounds test comes first because substr would silently shorten a sequence cut off by
        // the end of the name. The validity test then covers the bytes after the lead.
        if (length > 0 && i + length <= name.size() &&
            eng::NrbfString::IsValidUtf8(name.substr(i, length))) {
            out.append(name.substr(i, length));
            i += length;
        } else {
            out.append(kReplacement);
            // Steps over one byte only, so that a good character right behind a bad byte survives:
            // in C3 41 the C3 is replaced and the 41 is kept as A.
            ++i;
        }
        ++chars;
    }
    return out;
}

}  // namespace game
