// The save record's JSON (what the save stream carries, and the cloud copy):
// any text either reads or is refused with a reason, and a record that was
// read survives being written and read again unchanged.

#include "app/saved_datas.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    game::SavedDatas record;
    std::string error;
    std::vector<std::string> warnings;
    if (!game::SavedDatas::ReadJson(fuzz::Bytes(data, size), record, &error, &warnings)) {
        fuzz::Expect(!error.empty(), "refused text says why");
        return 0;
    }
    const std::string json = record.ToJson();
    game::SavedDatas again;
    fuzz::Expect(game::SavedDatas::ReadJson(json, again, &error), "a written record reads back");
    fuzz::Expect(again.ToJson() == json, "a written record reads back unchanged");
    return 0;
}
