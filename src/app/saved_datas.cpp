#include "app/saved_datas.h"

#include <limits>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/nrbf_string.h"

namespace game {
namespace {

using Member = std::variant<uint32_t SavedDatas::*, int32_t SavedDatas::*, uint64_t SavedDatas::*,
                            bool SavedDatas::*, std::string SavedDatas::*, std::vector<int32_t> SavedDatas::*>;

struct Field {
    std::string_view name;
    Member member;
};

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
    {"selectedNationIndex", &SavedDatas::selectedNationIndex},
    {"recentNationDefeated", &SavedDatas::recentNationDefeated},
    {"nationsDefeated", &SavedDatas::nationsDefeated},
    {"tournamentCooldownRemainingTime", &SavedDatas::tournamentCooldownRemainingTime},
    {"tournamentIsUnlocked", &SavedDatas::tournamentIsUnlocked},
    {"garageIsUnlocked", &SavedDatas::garageIsUnlocked},
    {"lastRndOpponentNationIndex", &SavedDatas::lastRndOpponentNationIndex},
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
    {"levelProgression", &SavedDatas::levelProgression},
    {"postGameLevelDoneCount", &SavedDatas::postGameLevelDoneCount},
    {"totalLevelDoneCount", &SavedDatas::totalLevelDoneCount},
    {"levelGiftProgression", &SavedDatas::levelGiftProgression},
    {"haveCompleteTutorial", &SavedDatas::haveCompleteTutorial},
};

void AppendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20) {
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

template <class T>
bool ReadInteger(const nlohmann::json& value, T& out) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(v);
        return true;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (v < 0) return false;
            if (static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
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

// Assigns one member; false when the value does not fit the field.
bool Assign(const nlohmann::json& value, SavedDatas& record, const Member& member) {
    return std::visit(
        [&](auto pointer) -> bool {
            auto& field = record.*pointer;
            using T = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<T, bool>) {
                if (!value.is_boolean()) return false;
                field = value.get<bool>();
                return true;
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (!value.is_string()) return false;
                field = value.get_ref<const std::string&>();
                return true;
            } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
                if (value.is_null()) {  // an absent list
                    field.clear();
                    return true;
                }
                if (!value.is_array()) return false;
                std::vector<int32_t> list;
                list.reserve(value.size());
                for (const auto& element : value) {
                    int32_t v = 0;
                    if (!ReadInteger(element, v)) return false;
                    list.push_back(v);
                }
                field = std::move(list);
                return true;
            } else {
                return ReadInteger(value, field);
            }
        },
        member);
}

const Field* FindField(std::string_view name) {
    for (const Field& f : kFields)
        if (f.name == name) return &f;
    return nullptr;
}

std::string FileLabel(const std::filesystem::path& file) { return file.filename().string(); }

enum class FileState { Missing, Unreadable, Read };

FileState ReadFile(const std::filesystem::path& file, SavedDatas& out, std::string& why) {
    const eng::FileRead read = eng::AtomicFile::Read(file, eng::NrbfString::kMaxStreamBytes);
    switch (read.status) {
        case eng::ReadStatus::Missing: return FileState::Missing;
        case eng::ReadStatus::TooLarge: why = "larger than 1 MiB"; return FileState::Unreadable;
        case eng::ReadStatus::Failed: why = "it cannot be opened or read"; return FileState::Unreadable;
        case eng::ReadStatus::Ok: break;
    }
    SavedDatas record;
    if (!SavedDatas::FromStream(read.bytes, record, &why)) return FileState::Unreadable;
    out = std::move(record);
    return FileState::Read;
}

}  // namespace

std::filesystem::path SavedDatas::path() { return eng::DataFolder::File(FILENAME); }

std::string SavedDatas::ToJson() const {
    std::string out;
    out.reserve(1024 + playerName.size() +
                8 * (nationsDefeated.size() + unlockedBodies.size() + unlockedWheels.size() +
                     unlockedFlags.size() + unlockedFxs.size() + unlockedCars.size() + carLevels.size()));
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

bool SavedDatas::ReadJson(std::string_view json, SavedDatas& record, std::string* error) {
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
        if (!Assign(value, record, field->member)) {
            if (error) *error = "member \"" + name + "\" has a value of the wrong type or range";
            return false;
        }
    }
    return true;
}

std::string SavedDatas::ToStream() const {
    eng::NrbfResult stream = eng::NrbfString::Write(ToJson());
    return stream.ok() ? std::move(stream.text) : std::string();
}

bool SavedDatas::FromStream(std::string_view stream, SavedDatas& record, std::string* error) {
    const eng::NrbfResult text = eng::NrbfString::Read(stream);
    if (!text.ok()) {
        if (error) *error = std::string(eng::NrbfString::ErrorText(text.error));
        return false;
    }
    return ReadJson(text.text, record, error);
}

void SavedDatas::LoadCloudDatas(const std::function<void(std::optional<SavedDatas>)>& onLoaded) {
    if (onLoaded) onLoaded(std::nullopt);
}

SavedDatas SavedDatas::LoadDatas(std::size_t carCount) {
    SavedDatas record;
    const std::filesystem::path file = path();
    const std::filesystem::path backup = eng::AtomicFile::BackupPath(file);

    std::string why;
    const FileState main = ReadFile(file, record, why);
    if (main == FileState::Read) {
        SaveDatas(record);  // normalises the file to the current fields and order
    } else if (main == FileState::Unreadable) {
        std::string backupWhy;
        SavedDatas restored;
        const FileState fallback = ReadFile(backup, restored, backupWhy);
        eng::AtomicFile::Remove(file);
        if (fallback == FileState::Read) {
            eng::LogWarning(eng::Format("{0} is unreadable ({1}); the player data was restored from {2}",
                                        FileLabel(file), why, FileLabel(backup)));
            record = std::move(restored);
            SaveDatas(record);
        } else {
            if (fallback == FileState::Unreadable) eng::AtomicFile::Remove(backup);
            eng::LogWarning(eng::Format(
                "{0} is unreadable ({1}) and was deleted; {2}; the game starts from new player data",
                FileLabel(file), why,
                fallback == FileState::Missing ? std::string("there is no backup")
                                               : "its backup is unreadable too (" + backupWhy + ")"));
        }
    }
    record.UpdateSaveDatas(carCount);
    return record;
}

bool SavedDatas::SaveDatas(const SavedDatas& record) {
    if (!eng::DataFolder::EnsureReady()) return false;  // reported once by the data folder
    const eng::NrbfResult stream = eng::NrbfString::Write(record.ToJson());
    if (!stream.ok()) {
        eng::LogOnce(eng::LogLevel::Error,
                     eng::Format("Cannot save {0}: {1}; the previous file is kept", std::string(FILENAME),
                                 eng::NrbfString::ErrorText(stream.error)));
        return false;
    }
    return eng::AtomicFile::Write(path(), stream.text, eng::AtomicFile::Backup::Keep);
}

void SavedDatas::UpdateSaveDatas(std::size_t carCount) {
    for (std::vector<int32_t>* owned : {&unlockedBodies, &unlockedWheels, &unlockedFlags, &unlockedFxs, &unlockedCars})
        if (owned->empty()) *owned = {0};
    if (carLevels.size() < carCount) carLevels.resize(carCount, 0);
}

}  // namespace game
