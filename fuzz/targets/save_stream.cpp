// The save file's bytes (product.sav, an MS-NRBF stream holding the record's
// JSON): any bytes either read or are refused with a reason, and a record
// that was read survives being written and read again unchanged.

#include "app/saved_datas.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    game::SavedDatas record;
    std::string error;
    std::vector<std::string> warnings;
    if (!game::SavedDatas::FromStream(fuzz::Bytes(data, size), record, &error, &warnings)) {
        fuzz::Expect(!error.empty(), "a refused stream says why");
        return 0;
    }
    game::SavedDatas again;
    fuzz::Expect(game::SavedDatas::FromStream(record.ToStream(), again, &error),
                 "a written stream reads back");
    fuzz::Expect(again.ToJson() == record.ToJson(), "a written stream reads back unchanged");
    return 0;
}
