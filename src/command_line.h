#pragma once
// The game's command line: parsed into Options, with a usage text that lists
// every option. Unknown options and bad values are errors (exit status 2).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct Options {
    bool help = false;
    bool headless = false;            ///< no window, no audio device, virtual clock at 60 fps
    bool headlessFull = false;        ///< headless, yet doing the work only seen or heard
    int64_t frames = -1;              ///< quit after this many frames (−1 = run until quit)
    std::optional<uint64_t> seed;     ///< random seed (default: from the clock)
    std::string dataDir;              ///< persistent data folder override
    std::string contentDir;           ///< authored content folder (default: the installed data/)
    bool offline = false;             ///< report no internet connection
    std::string screenshotPath;       ///< PNG written after the last frame (needs a window)
    bool startLevel = false;          ///< start the next level at once
    std::string bot;                  ///< "", "hold" or "smart"
    bool ui = false;                  ///< a UI bot answers the screens (--ui)
    std::string botVideos = "take";   ///< "take" or "decline": the UI bot and rewarded videos
    int recordGuide = -1;             ///< guide clip to record (--record-guide N DIR), -1: none
    std::string recordGuideDir;       ///< folder the clip is written to
    std::string reportPath;           ///< JSON report written at exit
    std::string ads;                  ///< "", "ready", "none" or "abort"
    std::string level;                ///< level template to play first ("" = the next level)
    int levels = 0;                   ///< play this many levels in a row, then quit (0: no limit)
    int startTournament = -1;         ///< race the tournament against this nation index at once
    bool checkContent = false;        ///< check the content folder and exit
    std::string checkContentDir;      ///< folder to check ("" = the content folder)
    struct Press {
        std::string button;     ///< object name of a button
        double atSeconds = 0.0;  ///< game time from which to press it
    };
    std::vector<Press> presses;       ///< --press NAME[@SECONDS], in order
    bool cheats = false;              ///< place the developer menu's button (F10 opens it always)
    std::string recordPath;           ///< --record: the first level run's replay goes here
    std::string replayPath;           ///< --replay: play this replay and exit
    std::string trackCode;            ///< --track: play the generated track of this code first
    std::string editLevelPath;        ///< --edit-level: open this level file in the level editor
};

struct ParseResult {
    Options options;
    std::string error;  ///< empty when the command line is valid
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText(const std::string& program);

}  // namespace game
