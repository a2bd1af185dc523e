// A level file (levels/*.json): any bytes either make a level or are refused
// with one message naming the file.

#include "level/level_file.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const game::LevelFileResult result =
        game::ParseLevelFile(fuzz::Bytes(data, size), "level.json");
    if (!result.ok) {
        fuzz::Expect(result.error.rfind("level.json: ", 0) == 0, "a refused file is named");
        return 0;
    }
    fuzz::Expect(result.levels.size() == 1, "a level file defines one level");
    const game::LevelFileDef& level = result.levels.front();
    fuzz::Expect(!level.name.empty(), "a level has a name");
    (void)level.GroundY(level.finishX);
    return 0;
}
