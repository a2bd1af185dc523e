// One kind of content file (FUZZ_CONTENT_FILE: config.json, catalogue.json, economy.json,
// levels.json, environments.json, nations.json, obstacles.json or
// sounds/sounds.json) read by the content loader over the shipped content:
// any bytes either load or are refused with one message naming the file.

#include <filesystem>
#include <string>

#include "content/content.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    static const std::filesystem::path root = CRESTLINE_DEFAULT_CONTENT_DIR;
    static const game::AuthoredContent shipped = [] {
        game::AuthoredContent content;
        fuzz::Expect(game::LoadContentInto(root, content).ok, "the shipped content loads");
        return content;
    }();
    game::AuthoredContent content = shipped;
    const game::ContentLoadResult result =
        game::ReadContentFile(FUZZ_CONTENT_FILE, fuzz::Bytes(data, size), root, content);
    const std::string label = (root / FUZZ_CONTENT_FILE).lexically_normal().string();
    if (!result.ok)
        fuzz::Expect(result.error.rfind(label, 0) == 0, "a refused file is named first");
    return 0;
}
