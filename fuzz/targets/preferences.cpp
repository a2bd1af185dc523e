// The preferences file (prefs.json): any bytes give a usable store (garbage
// starts empty), and what the store holds survives a save and a reload.

#include "engine/platform/preferences.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const auto file = fuzz::ScratchFile("prefs.json", fuzz::Bytes(data, size));
    eng::Preferences prefs(file);
    const int32_t level = prefs.GetInt("level", -7);
    const std::string name = prefs.GetString("name", "none");
    prefs.SetString("fuzz", "written");
    fuzz::Expect(prefs.Save(), "a store saves over any file");
    eng::Preferences reread(file);
    fuzz::Expect(reread.GetString("fuzz") == "written", "a saved key reads back");
    fuzz::Expect(reread.GetInt("level", -7) == level, "a saved integer reads back");
    fuzz::Expect(reread.GetString("name", "none") == name, "a saved string reads back");
    return 0;
}
